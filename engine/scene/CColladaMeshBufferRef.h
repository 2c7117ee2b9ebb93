#pragma once

#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

/*! A mesh buffer over data it does not own: a material, vertex arrays, a vertex range, 16-bit
    indices and a box, all kept by whoever made it. Drawn as a triangle list. */
class CColladaMeshBufferRef : public IMeshBuffer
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
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return &Arrays; }
    void* getVertices() override { return &Arrays; }
    u32 getVertexCount() const override { return End - First; }
    u32 getVertexIndexStart() const override { return First; }
    u32 getVertexIndexEnd() const override { return End; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return IndexCount; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return *Box; }
    void setBoundingBox(const core::aabbox3d<f32>&) override {}
    void recalculateBoundingBox() override {}
    //! Vertices of the range with float data; others, and any while no
    //! storage is lent, read as a shared zero vector.
    const core::vector3d<f32>& getPosition(u32 i) const override;
    core::vector3d<f32>& getPosition(u32 i) override;
    const core::vector3d<f32>& getNormal(u32 i) const override;
    core::vector3d<f32>& getNormal(u32 i) override;
    const core::vector2d<f32>& getTCoords(u32 i, u32 set) const override;
    core::vector2d<f32>& getTCoords(u32 i, u32 set) override;
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return Mapping.Vertex; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return Mapping.Index; }
    void setHardwareMappingHint(E_HARDWARE_MAPPING hint,
                                E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        Mapping.setHint(hint, buffer);
    }
    void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        Mapping.setDirty(buffer);
    }
    u32 getChangedID_Vertex() const override { return Mapping.ChangedVertex; }
    u32 getChangedID_Index() const override { return Mapping.ChangedIndex; }

    //! The arrays the driver points at lent storage for a draw.
    video::S3DVertexComponentArrays Arrays;

private:
    video::SMaterial* Material;
    u32 First;
    u32 End;
    u16* Indices;
    u32 IndexCount;
    const core::aabbox3d<f32>* Box;
    SMappingState Mapping;
};

} // namespace scene
} // namespace viz
