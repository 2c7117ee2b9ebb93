#pragma once

#include "engine/core/vector3d.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"

namespace viz
{
namespace scene
{

//! The face normal of the triangle p0, p1, p2 in index order:
//! (p2 − p0) × (p1 − p0), normalised; a zero product stays zero.
inline core::vector3d<f32> faceNormal(const core::vector3d<f32>& p0, const core::vector3d<f32>& p1,
                                      const core::vector3d<f32>& p2)
{
    return (p2 - p0).crossProduct(p1 - p0).normalize();
}

//! Index i of the buffer, 16-bit or 32-bit.
inline u32 indexAt(const IMeshBuffer* buffer, u32 i)
{
    const u16* indices = buffer->getIndices();
    if (buffer->getIndexType() == video::EIT_32BIT)
        return reinterpret_cast<const u32*>(indices)[i];
    return indices[i];
}

//! Calls visit(i0, i1, i2) for every whole triangle of the buffer whose
//! three indices name vertices of the buffer; others are skipped.
template <class Visit> void forEachTriangle(const IMeshBuffer* buffer, Visit visit)
{
    const u32 vertexCount = buffer->getVertexCount();
    const u32 indexCount = buffer->getIndexCount() / 3 * 3;
    for (u32 i = 0; i < indexCount; i += 3) {
        const u32 a = indexAt(buffer, i), b = indexAt(buffer, i + 1), c = indexAt(buffer, i + 2);
        if (a < vertexCount && b < vertexCount && c < vertexCount)
            visit(a, b, c);
    }
}

//! The box of the buffer's positions; false, and the box untouched, without vertices.
inline bool boxOfPositions(const IMeshBuffer* buffer, core::aabbox3d<f32>& box)
{
    if (!buffer->getVertexCount())
        return false;
    box.reset(buffer->getPosition(0));
    for (u32 i = 1; i < buffer->getVertexCount(); ++i)
        box.addInternalPoint(buffer->getPosition(i));
    return true;
}

//! Moves the elements of a container's old list into its fresh one, which
//! replaces it; a null fresh list keeps the old one.
template <class List> List* rebuildList(List* old, List* fresh)
{
    if (!fresh)
        return old;
    if (old) {
        fresh->reallocate(old->size());
        for (u32 i = 0; i < old->size(); ++i)
            fresh->push_back((*old)[i]);
        delete old;
    }
    return fresh;
}

//! Writes each triangle's face normal into its three corners; a shared
//! vertex keeps the normal of the last triangle that uses it.
inline void setFlatNormals(IMeshBuffer* buffer)
{
    forEachTriangle(buffer, [buffer](u32 a, u32 b, u32 c) {
        const core::vector3d<f32> n =
            faceNormal(buffer->getPosition(a), buffer->getPosition(b), buffer->getPosition(c));
        buffer->getNormal(a) = n;
        buffer->getNormal(b) = n;
        buffer->getNormal(c) = n;
    });
}

//! The hardware mapping hints and change counters of a buffer drawn from
//! data it does not own: no hardware buffer and both counters 1 at first.
struct SMappingState
{
    E_HARDWARE_MAPPING Vertex = EHM_NEVER;
    E_HARDWARE_MAPPING Index = EHM_NEVER;
    u32 ChangedVertex = 1;
    u32 ChangedIndex = 1;

    void setHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
    {
        if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
            Vertex = hint;
        if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
            Index = hint;
    }
    void setDirty(E_BUFFER_TYPE buffer)
    {
        if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
            ++ChangedVertex;
        if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
            ++ChangedIndex;
    }
};

//! Vertex i of a 32-bit float component at data with stride, when i lies in
//! [first, end) and there is data; otherwise a shared zero value, so that
//! reads through the unchecked accessors of borrowed arrays stay harmless.
template <class V> V& floatComponentAt(u32 type, void* data, u32 stride, u32 i, u32 first, u32 end)
{
    static V zero;
    if (!data || type != video::EVCT_FLOAT || i < first || i >= end) {
        zero = V();
        return zero;
    }
    return *reinterpret_cast<V*>(static_cast<u8*>(data) + static_cast<size_t>(i) * stride);
}

//! The accessors of borrowed component arrays over the vertex range
//! [first, end), through floatComponentAt.
inline core::vector3d<f32>& positionAt(video::S3DVertexComponentArrays& arrays, u32 i, u32 first,
                                       u32 end)
{
    return floatComponentAt<core::vector3d<f32>>(arrays.Position.Type, arrays.Position.Data,
                                                 arrays.Position.Stride, i, first, end);
}

inline core::vector3d<f32>& normalAt(video::S3DVertexComponentArrays& arrays, u32 i, u32 first,
                                     u32 end)
{
    return floatComponentAt<core::vector3d<f32>>(arrays.Normal.Type, arrays.Normal.Data,
                                                 arrays.Normal.Stride, i, first, end);
}

//! Sets past the second read as the zero value.
inline core::vector2d<f32>& tcoordsAt(video::S3DVertexComponentArrays& arrays, u32 i, u32 set,
                                      u32 first, u32 end)
{
    const video::S3DVertexComponentArrays::STexCoordComponent& t =
        arrays.TexCoord[set < 2 ? set : 0];
    return floatComponentAt<core::vector2d<f32>>(t.Type, set < 2 ? t.Data : nullptr, t.Stride, i,
                                                 first, end);
}

} // namespace scene
} // namespace viz
