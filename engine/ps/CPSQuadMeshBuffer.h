/*
 * Presents one fixed quad through the general mesh buffer interface. The getters hand out a
 * descriptor of component arrays, six 16-bit indices and either the assigned material or a
 * built-in one. Calls that would alter the geometry, its bounds or its mapping hints are accepted
 * and do nothing.
 */
#pragma once

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace ps
{

/*! The prototype of a particle's billboard: one unit quad (four corners, two triangles) with
    the material the particles are drawn with. Its geometry is fixed; only the material is
    set. */
class CPSQuadMeshBuffer : public scene::IMeshBuffer
{
public:
    CPSQuadMeshBuffer();

    //! The material (not owned); null answers an opaque white default.
    void setMaterial(video::SMaterial* material) { Material = material; }

    scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return scene::EPT_TRIANGLES; }
    // Chosen at each call, so a later setMaterial takes effect at once. The reference may be to
    // the caller's material, and writes through it then reach that object.
    video::SMaterial& getMaterial() override { return Material ? *Material : Default; }
    const video::SMaterial& getMaterial() const override { return Material ? *Material : Default; }
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    // Answers the address of the array descriptor, not of vertex data; getVertexType tells the
    // reader to expect this.
    const void* getVertices() const override { return &Arrays; }
    void* getVertices() override { return &Arrays; }
    u32 getVertexCount() const override { return 4; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return 6; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    void setBoundingBox(const core::aabbox3d<f32>&) override {}
    void recalculateBoundingBox() override {}
    // The index is ignored, as a single zero vector stands for positions and normals alike.
    const core::vector3d<f32>& getPosition(u32) const override { return Zero; }
    core::vector3d<f32>& getPosition(u32) override { return Zero; }
    const core::vector3d<f32>& getNormal(u32) const override { return Zero; }
    core::vector3d<f32>& getNormal(u32) override { return Zero; }
    const core::vector2d<f32>& getTCoords(u32, u32) const override { return TCoords[0]; }
    core::vector2d<f32>& getTCoords(u32, u32) override { return TCoords[0]; }
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        return scene::EHM_STREAM;
    }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return scene::EHM_STREAM;
    }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING, scene::E_BUFFER_TYPE) override {}
    void setDirty(scene::E_BUFFER_TYPE) override {}
    // A constant id means a reader that compares ids never sees a change, in keeping with setDirty
    // doing nothing.
    u32 getChangedID_Vertex() const override { return 0; }
    u32 getChangedID_Index() const override { return 0; }

private:
    video::SMaterial* Material;
    // Holds addresses of Zero, TCoords and Color below, set by the constructor.
    video::S3DVertexComponentArrays Arrays;
    u16 Indices[6];
    core::aabbox3d<f32> Box;
    core::vector3d<f32> Zero;
    core::vector2d<f32> TCoords[4];
    video::SColor Color;
    video::SMaterial Default;
};

} // namespace ps
} // namespace viz
