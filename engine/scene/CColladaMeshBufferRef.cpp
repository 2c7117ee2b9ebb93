/*
 * Presents data kept elsewhere as a drawable mesh buffer. The material, indices and box are held
 * by pointer and the array descriptors are copied, so what they point to must outlive this object
 * or the next setReferences call.
 */
#include "engine/scene/CColladaMeshBufferRef.h"

namespace viz
{
namespace scene
{

CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial& material,
                                             const video::S3DVertexComponentArrays& arrays,
                                             u32 firstVertex, u32 endVertex, u16* indices,
                                             u32 indexCount, const core::aabbox3d<f32>* box)
    : Material(&material), First(firstVertex), End(endVertex), Indices(indices),
      IndexCount(indexCount), Box(box)
{
    Arrays = arrays;
}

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
    // Marked without comparing old and new, since the contents may differ even when the addresses
    // are the same.
    Mapping.setDirty(EBT_VERTEX_AND_INDEX);
}

} // namespace scene
} // namespace viz
