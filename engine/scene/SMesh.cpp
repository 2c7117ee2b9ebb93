/*
 * Holds counted references to mesh buffers, finds them by index or material, and passes material
 * flags on to each one. addMeshBuffer doesn't touch the box, so recalculate it once the buffers
 * are in.
 */
#include "engine/scene/SMesh.h"

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

SMesh::SMesh()
{}

SMesh::~SMesh()
{
    for (u32 i = 0; i < MeshBuffers.size(); ++i)
        MeshBuffers[i]->drop();
}

IMeshBuffer* SMesh::getMeshBuffer(u32 nr) const
{
    return nr < MeshBuffers.size() ? MeshBuffers[nr] : nullptr;
}

IMeshBuffer* SMesh::getMeshBuffer(const video::SMaterial& material) const
{
    // Runs from the last buffer down, so among equal materials the one added last wins. The index
    // is compared before it is decremented: 3 buffers give 2, 1, 0, and none gives no pass.
    for (u32 i = MeshBuffers.size(); i-- > 0;)
        if (material == MeshBuffers[i]->getMaterial())
            return MeshBuffers[i];
    return nullptr;
}

void SMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
    for (u32 i = 0; i < MeshBuffers.size(); ++i)
        MeshBuffers[i]->getMaterial().setFlag(flag, newvalue);
}

void SMesh::addMeshBuffer(IMeshBuffer* buf)
{
    if (!buf)
        return;
    buf->grab();
    MeshBuffers.push_back(buf);
}

void SMesh::recalculateBoundingBox()
{
    if (MeshBuffers.empty()) {
        BoundingBox.reset(0, 0, 0);
        return;
    }
    BoundingBox = MeshBuffers[0]->getBoundingBox();
    for (u32 i = 1; i < MeshBuffers.size(); ++i)
        BoundingBox.addInternalBox(MeshBuffers[i]->getBoundingBox());
}

} // namespace scene
} // namespace viz
