/*
 * Records what scene nodes hand to the driver and the scene manager. State passed to setTransform
 * and setMaterial is held until drawMeshBuffer copies it into a draw record, so it must be set
 * before the draw it belongs to. Scratch vertex storage is lent from a pool and matched by address
 * when it comes back. The test fixture joins the recording manager to the recording driver and
 * clears both records before each frame.
 */
#include "tests/support/MeshDrawRecorder.h"

#include <cstdint>

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ProcessBufferLayout.h"
#include "engine/video/SMaterial.h"

namespace test
{

using namespace viz;

void MeshDrawRecorder::setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat)
{
    RecordingVideoDriver::setTransform(state, mat);
    if (state == video::ETS_WORLD)
        World = mat;
}

void MeshDrawRecorder::setMaterial(const video::SMaterial& material)
{
    RecordingVideoDriver::setMaterial(material);
    MaterialType = material.MaterialType;
}

void MeshDrawRecorder::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
    // The record is made before the checks, so a null buffer or one of another vertex type still
    // counts as a draw, with empty Positions.
    Draws.push_back(SDraw{mb, MaterialType, World, {}});
    if (Recording)
        Log.push_back("draw");
    if (!KeepPositions || !mb || mb->getVertexType() != video::EVT_COMPONENT_ARRAYS)
        return;
    const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(mb->getVertices());
    if (!arrays->Position.Data || arrays->Position.Type != video::EVCT_FLOAT)
        return;
    // Positions[0] is the start vertex, not vertex 0: a range of 4 to 7 gives vertices 4, 5 and 6.
    for (u32 v = mb->getVertexIndexStart(); v < mb->getVertexIndexEnd(); ++v)
        Draws.back().Positions.push_back(*reinterpret_cast<const core::vector3df*>(
            static_cast<const u8*>(arrays->Position.Data) +
            static_cast<size_t>(v) * arrays->Position.Stride));
}

u32 MeshDrawRecorder::getProcessBuffer(u32 start, u32 end, u32 components,
                                       video::E_PROCESS_BUFFER_TYPE type,
                                       video::S3DVertexComponentArrays& arrays,
                                       video::IDriverBinding**, bool)
{
    if (type != video::EPBT_TEMPORARY)
        return video::EPBR_REFUSED;
    // Lent counts the loans made so far, not those still out, so a return makes no room under
    // LendLimit.
    if (Lent >= LendLimit || start >= end || components == 0)
        return video::EPBR_NOTHING;
    const u32 stride = video::detail::getStrides(components, arrays);
    const size_t bytes = static_cast<size_t>(end - start) * stride;
    SBlock* block = nullptr;
    // Takes the smallest free block that fits: for 96 bytes with 64, 128 and 256 free, the one of
    // 128.
    for (SBlock& b : Blocks)
        if (!b.Out && b.Bytes.size() >= bytes && (!block || b.Bytes.size() < block->Bytes.size()))
            block = &b;
    if (!block) {
        // Growing Blocks moves the byte vectors, which keep their heap storage, so pointers
        // already lent stay valid.
        Blocks.emplace_back();
        block = &Blocks.back();
        block->Bytes.resize(bytes);
    }
    block->Out = true;
    ++Lent;
    // The storage's start holds vertex start.
    const uintptr_t base =
        reinterpret_cast<uintptr_t>(block->Bytes.data()) - static_cast<uintptr_t>(start) * stride;
    // With start 10 and stride 12 the base lies 120 bytes before the block, so vertex 10 falls on
    // its first byte. releaseProcessBuffer adds the same offset back to find the block.
    video::detail::assignPointers(reinterpret_cast<void*>(base), stride, components, arrays);
    return video::EPBR_PROVIDED;
}

void MeshDrawRecorder::releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE type, void* buffer,
                                            u32 start, u32 stride)
{
    if (type != video::EPBT_TEMPORARY || !buffer)
        return;
    const u8* at = reinterpret_cast<const u8*>(reinterpret_cast<uintptr_t>(buffer) +
                                               static_cast<uintptr_t>(start) * stride);
    for (SBlock& b : Blocks) {
        // The block must be out as well as match, so a second return of the same storage ends in
        // BadReturns.
        if (b.Out && b.Bytes.data() == at) {
            b.Out = false;
            ++Returned;
            return;
        }
    }
    ++BadReturns;
}

size_t MeshDrawRecorder::drawsOf(const scene::IMeshBuffer* mb) const
{
    size_t n = 0;
    for (const SDraw& d : Draws)
        n += d.Buffer == mb;
    return n;
}

bool RegistrationRecorder::registerNodeForRendering(scene::ISceneNode* node,
                                                    video::SMaterial* material, void* renderData,
                                                    scene::E_SCENE_NODE_RENDER_PASS pass,
                                                    const core::vector3df* position, s32 layer)
{
    // Kept before the base class answers, so a registration it turns down is listed too.
    Registrations.push_back(SRegistration{node, material, renderData, pass, layer});
    return CSceneManager::registerNodeForRendering(node, material, renderData, pass, position,
                                                   layer);
}

std::vector<scene::E_SCENE_NODE_RENDER_PASS> RegistrationRecorder::passes() const
{
    std::vector<scene::E_SCENE_NODE_RENDER_PASS> out;
    for (const SRegistration& r : Registrations)
        out.push_back(r.Pass);
    return out;
}

MeshSceneTest::MeshSceneTest()
    : Driver(new MeshDrawRecorder), Smgr(new RegistrationRecorder(Driver)), Scene(Smgr)
{}

MeshSceneTest::~MeshSceneTest()
{
    Smgr->drop();
    Driver->drop();
}

void MeshSceneTest::frame()
{
    // Cleared before drawing, not after, so a test can read this frame's records afterwards; the
    // loan counters run on across frames.
    Smgr->Registrations.clear();
    Driver->Draws.clear();
    Smgr->drawAll();
}

} // namespace test
