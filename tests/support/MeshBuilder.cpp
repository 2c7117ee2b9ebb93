/*
 * Builds small meshes for tests from positions and indices. The triangle and floor builders only
 * work out these two lists and leave the mesh itself to meshOf. The caller receives the creating
 * reference and has to drop it.
 */
#include "tests/support/MeshBuilder.h"

#include "engine/scene/CMeshBuffer.h"

using namespace viz;

namespace test
{

scene::SMesh* meshOf(const std::vector<core::vector3df>& positions, const std::vector<u16>& indices)
{
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer;
    for (const core::vector3df& p : positions)
        buffer->Vertices.push_back(video::S3DVertex(
            p, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
    for (u16 index : indices)
        buffer->Indices.push_back(index);
    buffer->recalculateBoundingBox();
    scene::SMesh* mesh = new scene::SMesh;
    mesh->addMeshBuffer(buffer);
    // The mesh holds its own reference, so this one is given up.
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

scene::SMesh* meshOfTriangles(std::initializer_list<core::vector3df> corners)
{
    std::vector<u16> indices;
    for (size_t i = 0; i < corners.size(); ++i)
        indices.push_back(static_cast<u16>(i));
    return meshOf(std::vector<core::vector3df>(corners), indices);
}

scene::SMesh* floorMesh(u32 cellsX, u32 cellsZ, f32 cellSize, f32 y)
{
    std::vector<core::vector3df> positions;
    for (u32 z = 0; z <= cellsZ; ++z)
        for (u32 x = 0; x <= cellsX; ++x)
            positions.push_back(core::vector3df(x * cellSize, y, z * cellSize));
    std::vector<u16> indices;
    const u32 row = cellsX + 1;
    for (u32 z = 0; z < cellsZ; ++z) {
        for (u32 x = 0; x < cellsX; ++x) {
            // With cellsX = 2 a row has 3 vertices, and the cell x = 1, z = 0 has a = 1, b = 2, c
            // = 4, d = 5. Indices are 16 bits wide, so 255 × 255 cells, or 65536 vertices, is the
            // largest square floor.
            const u16 a = static_cast<u16>(z * row + x);
            const u16 b = static_cast<u16>(a + 1);
            const u16 c = static_cast<u16>(a + row);
            const u16 d = static_cast<u16>(c + 1);
            // (p1 − p0) × (p2 − p0) points up for a, c, b and b, c, d.
            for (u16 i : {a, c, b, b, c, d})
                indices.push_back(i);
        }
    }
    return meshOf(positions, indices);
}

} // namespace test
