/*
 * Holds the geometry of one mesh part in memory, with its material and bounding box. Readers get
 * pointers or references straight into the arrays, while append copies outside geometry in and
 * shifts its indices past the vertices already there. Vertices and indices have separate change
 * counters and mapping hints, so each array can be tracked on its own. Neither append nor a direct
 * edit advances a counter; that takes a call to setDirty.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

//! A static mesh buffer: one material, vertices of the layout T and a
//! triangle list of 16-bit indices.
template <class T> class CMeshBuffer : public IMeshBuffer
{
public:
    // Starting at 1 makes a remembered counter of 0 count as out of date.
    CMeshBuffer()
        : ChangedID_Vertex(1), ChangedID_Index(1), MappingHint_Vertex(EHM_NEVER),
          MappingHint_Index(EHM_NEVER)
    {}

    E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    // Tells readers of the untyped getVertices() which layout to cast to.
    video::E_VERTEX_TYPE getVertexType() const override { return video::vertexTypeOf<T>(); }
    const void* getVertices() const override { return Vertices.const_pointer(); }
    // An append can move the storage, so fetch the pointer again afterwards.
    void* getVertices() override { return Vertices.pointer(); }
    u32 getVertexCount() const override { return Vertices.size(); }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices.const_pointer(); }
    u16* getIndices() override { return Indices.pointer(); }
    u32 getIndexCount() const override { return Indices.size(); }
    const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }

    //! The box of the vertex positions; the zero box without vertices.
    void recalculateBoundingBox() override
    {
        if (Vertices.empty()) {
            BoundingBox.reset(0, 0, 0);
            return;
        }
        // Seeding with the first vertex keeps the origin out of the box: x values of 5 and 8 give
        // 5 to 8, not 0 to 8.
        BoundingBox.reset(Vertices[0].Pos);
        for (u32 i = 1; i < Vertices.size(); ++i)
            BoundingBox.addInternalPoint(Vertices[i].Pos);
    }

    const core::vector3d<f32>& getPosition(u32 i) const override { return Vertices[i].Pos; }
    // Writing through this reference leaves the box as it was; call recalculateBoundingBox after
    // moving vertices.
    core::vector3d<f32>& getPosition(u32 i) override { return Vertices[i].Pos; }
    const core::vector3d<f32>& getNormal(u32 i) const override { return Vertices[i].Normal; }
    core::vector3d<f32>& getNormal(u32 i) override { return Vertices[i].Normal; }
    //! The first texture coordinate, whatever the set.
    const core::vector2d<f32>& getTCoords(u32 i, u32) const override { return Vertices[i].TCoords; }
    core::vector2d<f32>& getTCoords(u32 i, u32) override { return Vertices[i].TCoords; }

    /*! Appends vertices of the layout T and indices counted from the first of
        them; the box grows to hold the new positions. Nothing is appended when
        the vertices are the buffer's own, or when an index would not fit in
        16 bits. */
    void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override
    {
        // Growing the array could release the very memory being read, hence the refusal of the
        // buffer's own vertices. A null pointer passes the other two tests only with a count of
        // zero.
        if (vertices == getVertices() || (!vertices && numVertices) || (!indices && numIndices))
            return;
        // Taken before anything is added, since it is the shift for the new indices: with 4
        // vertices present, 0, 1, 2 become 4, 5, 6.
        const u32 offset = Vertices.size();
        // The sum is made in 64 bits so that it cannot wrap. 65536 vertices are the limit, as the
        // last one then has index 65535.
        bool fits = static_cast<u64>(offset) + numVertices <= 0x10000;
        // Every index is checked before anything is stored, so a refusal leaves the buffer
        // unchanged. At an offset of 65000, index 535 still fits and 536 does not. Indices are not
        // compared with numVertices; keeping them in range is up to the caller.
        for (u32 i = 0; fits && i < numIndices; ++i)
            fits = offset + indices[i] <= 0xFFFF;
        if (!fits) {
            os::Printer::log("Mesh buffer append refused: its indices would pass 16 bits",
                             ELL_WARNING);
            return;
        }

        const T* source = static_cast<const T*>(vertices);
        Vertices.reallocate(offset + numVertices);
        for (u32 i = 0; i < numVertices; ++i) {
            Vertices.push_back(source[i]);
            BoundingBox.addInternalPoint(source[i].Pos);
        }
        Indices.reallocate(getIndexCount() + numIndices);
        // The check above ensures that the sum fits, so the cast loses nothing.
        for (u32 i = 0; i < numIndices; ++i)
            Indices.push_back(static_cast<u16>(indices[i] + offset));
    }

    //! Buffers are not appended to each other.
    void append(const IMeshBuffer*) override {}

    E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint_Vertex; }
    E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return MappingHint_Index; }

    void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
                                E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        if (affectsVertices(buffer))
            MappingHint_Vertex = newMappingHint;
        if (affectsIndices(buffer))
            MappingHint_Index = newMappingHint;
    }

    void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
    {
        // Two separate tests instead of an else, so that a value covering both arrays advances
        // both counters.
        if (affectsVertices(buffer))
            ++ChangedID_Vertex;
        if (affectsIndices(buffer))
            ++ChangedID_Index;
    }

    u32 getChangedID_Vertex() const override { return ChangedID_Vertex; }
    u32 getChangedID_Index() const override { return ChangedID_Index; }

    u32 ChangedID_Vertex;
    u32 ChangedID_Index;
    E_HARDWARE_MAPPING MappingHint_Vertex;
    E_HARDWARE_MAPPING MappingHint_Index;
    video::SMaterial Material;
    core::array<T> Vertices;
    core::array<u16> Indices;
    core::aabbox3d<f32> BoundingBox;
};

// A further layout needs Pos, Normal and TCoords members and a type from vertexTypeOf.
typedef CMeshBuffer<video::S3DVertex> SMeshBuffer;
typedef CMeshBuffer<video::S3DVertex2TCoords> SMeshBufferLightMap;
typedef CMeshBuffer<video::S3DVertexTangents> SMeshBufferTangents;

} // namespace scene
} // namespace viz
