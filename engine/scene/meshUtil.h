#pragma once

#include "engine/core/vector3d.h"
#include "engine/scene/IMeshBuffer.h"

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

} // namespace scene
} // namespace viz
