#pragma once

#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/meshUtil.h"

namespace viz
{
namespace collada
{

/*! The read-only frame of a mesh buffer drawn from separate component arrays whose storage
    belongs to others: edits that change nothing, a hardware-mapping hint and change counters
    of its own, and vertex accessors over the arrays within [getVertexIndexStart(),
    getVertexIndexEnd()), where vertices without float data read as a shared zero vector. */
class CLentStorageMeshBuffer : public scene::IMeshBuffer
{
public:
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    const void* getVertices() const override { return &Arrays; }
    void* getVertices() override { return &Arrays; }
    void setBoundingBox(const core::aabbox3d<f32>&) override {}
    void recalculateBoundingBox() override {}
    void append(const void*, u32, const u16*, u32) override {}
    void append(const scene::IMeshBuffer*) override {}

    const core::vector3d<f32>& getPosition(u32 i) const override;
    core::vector3d<f32>& getPosition(u32 i) override;
    const core::vector3d<f32>& getNormal(u32 i) const override;
    core::vector3d<f32>& getNormal(u32 i) override;
    const core::vector2d<f32>& getTCoords(u32 i, u32 set) const override;
    core::vector2d<f32>& getTCoords(u32 i, u32 set) override;

    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        return Mapping.Vertex;
    }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return Mapping.Index;
    }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint,
                                scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override
    {
        Mapping.setHint(hint, buffer);
    }
    void setDirty(scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override
    {
        Mapping.setDirty(buffer);
    }
    u32 getChangedID_Vertex() const override { return Mapping.ChangedVertex; }
    u32 getChangedID_Index() const override { return Mapping.ChangedIndex; }

protected:
    CLentStorageMeshBuffer() = default;

    video::S3DVertexComponentArrays Arrays{};
    scene::SMappingState Mapping;
};

} // namespace collada
} // namespace viz
