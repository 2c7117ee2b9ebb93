/*
 * Keeps at most one hardware copy per mesh buffer and decides when it goes. A link is looked up or
 * requested when a buffer is drawn, ages once per updateAllHardwareBuffers call, and leaves
 * through deleteHardwareBuffer whether it is removed by request or for idleness. Creating,
 * updating and drawing a copy do nothing here and are left to derived drivers.
 */
#include "engine/video/CNullDriver.h"

#include "engine/scene/IMeshBuffer.h"

namespace viz
{
namespace video
{

namespace
{

// A hardware copy not drawn for more frames than this is deleted.
const u32 MAX_IDLE_FRAMES = 20000;

} // namespace

CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer)
    : MeshBuffer(meshBuffer), ChangedID_Vertex(0), ChangedID_Index(0), LastUsed(0),
      Mapped_Vertex(scene::EHM_NEVER), Mapped_Index(scene::EHM_NEVER)
{
    if (MeshBuffer)
        MeshBuffer->grab();
}

CNullDriver::SHWBufferLink::~SHWBufferLink()
{
    if (MeshBuffer)
        MeshBuffer->drop();
}

// Hardware buffers ---------------------------------------------------------

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* mb)
{
    auto found = HWBufferMap.find(mb);
    if (found != HWBufferMap.end())
        deleteHardwareBuffer(found->second);
}

void CNullDriver::removeAllHardwareBuffers()
{
    // begin() is taken afresh each round, because the erase ends the old iterator.
    while (!HWBufferMap.empty())
        deleteHardwareBuffer(HWBufferMap.begin()->second);
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* mb)
{
    if (!mb || !isHardwareBufferRecommend(mb))
        return nullptr;
    auto found = HWBufferMap.find(mb);
    if (found != HWBufferMap.end())
        return found->second;
    return createHardwareBuffer(mb);
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink* hwBuffer)
{
    return false;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
    return nullptr;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink* hwBuffer)
{}

void CNullDriver::updateAllHardwareBuffers()
{
    // Collect first: deleting a link changes the map.
    core::array<SHWBufferLink*> idle;
    // With no reset in between, the count passes 20000 on the 20001st call, and the link goes
    // then.
    for (auto& entry : HWBufferMap)
        if (++entry.second->LastUsed > MAX_IDLE_FRAMES)
            idle.push_back(entry.second);
    for (u32 i = 0; i < idle.size(); ++i)
        deleteHardwareBuffer(idle[i]);
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* hwBuffer)
{
    if (!hwBuffer)
        return;
    auto found = HWBufferMap.find(hwBuffer->MeshBuffer);
    // Erased before the delete, while MeshBuffer can still be read; the comparison keeps a link
    // that is not in the map from removing another link's entry.
    if (found != HWBufferMap.end() && found->second == hwBuffer)
        HWBufferMap.erase(found);
    delete hwBuffer;
}

bool CNullDriver::isHardwareBufferRecommend(const scene::IMeshBuffer* mb)
{
    if (!mb)
        return false;
    return mb->getHardwareMappingHint_Index() != scene::EHM_NEVER ||
           mb->getHardwareMappingHint_Vertex() != scene::EHM_NEVER;
}

} // namespace video
} // namespace viz
