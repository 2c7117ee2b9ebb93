#pragma once

#include "engine/collada/CLentStorageMeshBuffer.h"

namespace viz
{
namespace scene
{

/*! A mesh buffer over data it does not own: a material, vertex arrays, a vertex range, 16-bit
    indices and a box, all kept by whoever made it. Drawn as a triangle list. */
class CColladaMeshBufferRef : public collada::CLentStorageMeshBuffer
{
public:
    CColladaMeshBufferRef(video::SMaterial& material, const video::S3DVertexComponentArrays& arrays,
                          u32 firstVertex, u32 endVertex, u16* indices, u32 indexCount,
                          const core::aabbox3d<f32>* box);

    //! Stores the arguments and moves both change counters.
    void setReferences(video::SMaterial& material, const video::S3DVertexComponentArrays& arrays,
                       u32 firstVertex, u32 endVertex, u16* indices, u32 indexCount,
                       const core::aabbox3d<f32>* box);

    E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
    video::SMaterial& getMaterial() override { return *Material; }
    const video::SMaterial& getMaterial() const override { return *Material; }
    u32 getVertexCount() const override { return End - First; }
    u32 getVertexIndexStart() const override { return First; }
    u32 getVertexIndexEnd() const override { return End; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return IndexCount; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return *Box; }

    //! The arrays the driver points at lent storage for a draw.
    using CLentStorageMeshBuffer::Arrays;

private:
    video::SMaterial* Material;
    u32 First;
    u32 End;
    u16* Indices;
    u32 IndexCount;
    const core::aabbox3d<f32>* Box;
};

} // namespace scene
} // namespace viz
