/*
 * Serves vertices and indices from plain vectors, with IndexType deciding which of the two index
 * vectors is seen. Hints and change counters are kept apart for vertices and indices, and a
 * request naming both buffers updates both.
 */
#include "tests/support/TestMeshBuffer.h"

namespace test
{

using namespace viz;

// The buffer is made with new and handed to the caller, with its bounding box left at the default.
TestMeshBuffer* TestMeshBuffer::quad(float x1, float y1, float x2, float y2, float z,
                                     video::SColor color)
{
    auto* mb = new TestMeshBuffer;
    // The second texture coordinate runs against y: it is 1 along y1 and 0 along y2.
    mb->Vertices = {video::S3DVertex(x1, y1, z, 0, 0, 1, color, 0, 1),
                    video::S3DVertex(x2, y1, z, 0, 0, 1, color, 1, 1),
                    video::S3DVertex(x2, y2, z, 0, 0, 1, color, 1, 0),
                    video::S3DVertex(x1, y2, z, 0, 0, 1, color, 0, 0)};
    mb->Indices = {0, 1, 2, 0, 2, 3};
    return mb;
}

const u16* TestMeshBuffer::getIndices() const
{
    // The interface's return type is 16-bit, so with wide indices the caller has to check
    // getIndexType and cast the pointer back to 32-bit.
    return IndexType == video::EIT_32BIT ? reinterpret_cast<const u16*>(WideIndices.data())
                                         : Indices.data();
}

u16* TestMeshBuffer::getIndices()
{
    return IndexType == video::EIT_32BIT ? reinterpret_cast<u16*>(WideIndices.data())
                                         : Indices.data();
}

u32 TestMeshBuffer::getIndexCount() const
{
    // Counts indices of the current width, not 16-bit units.
    return static_cast<u32>(IndexType == video::EIT_32BIT ? WideIndices.size() : Indices.size());
}

const core::vector3d<f32>& TestMeshBuffer::getPosition(u32 i) const
{
    return Vertices[i].Pos;
}

core::vector3d<f32>& TestMeshBuffer::getPosition(u32 i)
{
    return Vertices[i].Pos;
}

const core::vector3d<f32>& TestMeshBuffer::getNormal(u32 i) const
{
    return Vertices[i].Normal;
}

core::vector3d<f32>& TestMeshBuffer::getNormal(u32 i)
{
    return Vertices[i].Normal;
}

// The vertices have one set of texture coordinates, so the set number is ignored.
const core::vector2d<f32>& TestMeshBuffer::getTCoords(u32 i, u32) const
{
    return Vertices[i].TCoords;
}

core::vector2d<f32>& TestMeshBuffer::getTCoords(u32 i, u32)
{
    return Vertices[i].TCoords;
}

void TestMeshBuffer::setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint,
                                            scene::E_BUFFER_TYPE buffer)
{
    if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
        VertexHint = hint;
    if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
        IndexHint = hint;
}

void TestMeshBuffer::setDirty(scene::E_BUFFER_TYPE buffer)
{
    if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
        ++VertexChanges;
    if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
        ++IndexChanges;
}

void TestMeshBuffer::useWideIndices()
{
    // The 16-bit list stays as it was, but later edits to it are no longer seen. The change
    // counters do not move either; that takes a call to setDirty.
    WideIndices.assign(Indices.begin(), Indices.end());
    IndexType = video::EIT_32BIT;
}

} // namespace test
