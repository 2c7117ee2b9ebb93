#include "engine/scene/CColladaMeshBufferRef.h"

#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial& material,
                                             const video::S3DVertexComponentArrays& arrays,
                                             u32 firstVertex, u32 endVertex, u16* indices,
                                             u32 indexCount, const core::aabbox3d<f32>* box)
    : Arrays(arrays), Material(&material), First(firstVertex), End(endVertex), Indices(indices),
      IndexCount(indexCount), Box(box)
{}

void CColladaMeshBufferRef::setReferences(video::SMaterial& material,
                                          const video::S3DVertexComponentArrays& arrays,
                                          u32 firstVertex, u32 endVertex, u16* indices,
                                          u32 indexCount, const core::aabbox3d<f32>* box)
{
    Material = &material;
    Arrays = arrays;
    First = firstVertex;
    End = endVertex;
    Indices = indices;
    IndexCount = indexCount;
    Box = box;
    Mapping.setDirty(EBT_VERTEX_AND_INDEX);
}

const core::vector3d<f32>& CColladaMeshBufferRef::getPosition(u32 i) const
{
    return const_cast<CColladaMeshBufferRef*>(this)->getPosition(i);
}

core::vector3d<f32>& CColladaMeshBufferRef::getPosition(u32 i)
{
    return positionAt(Arrays, i, First, End);
}

const core::vector3d<f32>& CColladaMeshBufferRef::getNormal(u32 i) const
{
    return const_cast<CColladaMeshBufferRef*>(this)->getNormal(i);
}

core::vector3d<f32>& CColladaMeshBufferRef::getNormal(u32 i)
{
    return normalAt(Arrays, i, First, End);
}

const core::vector2d<f32>& CColladaMeshBufferRef::getTCoords(u32 i, u32 set) const
{
    return const_cast<CColladaMeshBufferRef*>(this)->getTCoords(i, set);
}

core::vector2d<f32>& CColladaMeshBufferRef::getTCoords(u32 i, u32 set)
{
    return tcoordsAt(Arrays, i, set, First, End);
}

} // namespace scene
} // namespace viz
