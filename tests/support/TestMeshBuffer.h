/*
 * Gives drawing code a mesh buffer whose whole state is open to the test: the accessors read the
 * public fields at the moment of the call. A test fills or edits the fields directly and then
 * calls setDirty to make the change visible through the counters. Nothing is derived from the
 * vertices, so the bounding box is only what was last stored.
 */
#pragma once

#include <vector>

#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace test
{

//! A mesh buffer over standard vertices and 16- or 32-bit indices, with
//! settable hints and change counters, for tests of drawing, uploading and
//! batching.
class TestMeshBuffer : public viz::scene::IMeshBuffer
{
public:
    TestMeshBuffer() = default;

    //! A quad of two triangles covering (x1, y1) to (x2, y2) at depth z.
    static TestMeshBuffer* quad(float x1, float y1, float x2, float y2, float z,
                                viz::video::SColor color);

    viz::scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return PrimitiveType; }
    viz::video::SMaterial& getMaterial() override { return Material; }
    const viz::video::SMaterial& getMaterial() const override { return Material; }
    // Fixed, because getVertices hands out raw memory laid out as S3DVertex; another element type
    // in Vertices would need another answer here.
    viz::video::E_VERTEX_TYPE getVertexType() const override { return viz::video::EVT_STANDARD; }
    // The pointer holds only until Vertices is resized or assigned anew.
    const void* getVertices() const override { return Vertices.data(); }
    void* getVertices() override { return Vertices.data(); }
    viz::u32 getVertexCount() const override { return static_cast<viz::u32>(Vertices.size()); }
    viz::video::E_INDEX_TYPE getIndexType() const override { return IndexType; }
    const viz::u16* getIndices() const override;
    viz::u16* getIndices() override;
    viz::u32 getIndexCount() const override;
    const viz::core::aabbox3d<viz::f32>& getBoundingBox() const override { return Box; }
    void setBoundingBox(const viz::core::aabbox3d<viz::f32>& box) override { Box = box; }
    // Does nothing, so a box given through setBoundingBox survives, and moving vertices leaves it
    // unchanged.
    void recalculateBoundingBox() override {}
    const viz::core::vector3d<viz::f32>& getPosition(viz::u32 i) const override;
    viz::core::vector3d<viz::f32>& getPosition(viz::u32 i) override;
    const viz::core::vector3d<viz::f32>& getNormal(viz::u32 i) const override;
    viz::core::vector3d<viz::f32>& getNormal(viz::u32 i) override;
    const viz::core::vector2d<viz::f32>& getTCoords(viz::u32 i, viz::u32) const override;
    viz::core::vector2d<viz::f32>& getTCoords(viz::u32 i, viz::u32) override;
    // Both forms of append leave the buffer as it is; geometry is added through the vectors.
    void append(const void*, viz::u32, const viz::u16*, viz::u32) override {}
    void append(const IMeshBuffer*) override {}
    viz::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        return VertexHint;
    }
    viz::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return IndexHint;
    }
    void setHardwareMappingHint(viz::scene::E_HARDWARE_MAPPING hint,
                                viz::scene::E_BUFFER_TYPE buffer) override;
    void setDirty(viz::scene::E_BUFFER_TYPE buffer) override;
    // The counters go up only in setDirty, by one a call, so a reader can compare the value with
    // the one it last saw to detect a change.
    viz::u32 getChangedID_Vertex() const override { return VertexChanges; }
    viz::u32 getChangedID_Index() const override { return IndexChanges; }

    //! Switches to 32-bit indices holding the same values.
    void useWideIndices();

    viz::scene::E_PRIMITIVE_TYPE PrimitiveType = viz::scene::EPT_TRIANGLES;
    viz::video::SMaterial Material;
    std::vector<viz::video::S3DVertex> Vertices;
    std::vector<viz::u16> Indices;
    // Empty until useWideIndices fills it. Setting IndexType to 32-bit by hand without filling
    // this gives an index count of 0.
    std::vector<viz::u32> WideIndices;
    viz::video::E_INDEX_TYPE IndexType = viz::video::EIT_16BIT;
    // Both hints start at never, also for a buffer made by quad; a test that wants hardware
    // mapping has to set them.
    viz::scene::E_HARDWARE_MAPPING VertexHint = viz::scene::EHM_NEVER;
    viz::scene::E_HARDWARE_MAPPING IndexHint = viz::scene::EHM_NEVER;
    viz::u32 VertexChanges = 0;
    viz::u32 IndexChanges = 0;
    viz::core::aabbox3d<viz::f32> Box;
};

} // namespace test
