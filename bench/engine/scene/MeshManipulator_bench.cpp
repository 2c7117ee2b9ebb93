// The mesh manipulator on a mesh of 100,000 triangles: five buffers of
// 20,000 hilly triangles with one vertex per index (60,000 vertices each).
// Normal recalculation runs beside a plain loop over the same arrays;
// welding runs beside the scan of every earlier vertex that it replaces,
// on one smaller buffer, and alone on the whole mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/scene/SMesh.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// Buffers of tiles × tiles × 2 triangles, one vertex per index.
SMesh* unweldedMesh(u32 buffers, u32 tiles)
{
    CMeshManipulator manipulator;
    SMesh* mesh = new SMesh;
    // Each plane is made with shared vertices and then split so that no two indices share one: 100
    // tiles give 100 × 100 × 6 = 60,000 vertices. Indices are 16 bits wide, so tiles can go up to
    // 104 (64,896 vertices), while 105 would need 66,150.
    for (u32 b = 0; b < buffers; ++b) {
        IMesh* plane = CGeometryCreator::createHillPlaneMesh(
            core::dimension2d<f32>(1, 1), core::dimension2d<u32>(tiles, tiles), nullptr, 3.f,
            core::dimension2d<f32>(4, 3), core::dimension2d<f32>(1, 1));
        IMesh* unique = manipulator.createMeshUniquePrimitives(plane);
        // The mesh holds its own reference to the buffer, so dropping unique does not free it.
        mesh->addMeshBuffer(unique->getMeshBuffer(0));
        unique->drop();
        plane->drop();
    }
    mesh->recalculateBoundingBox();
    return mesh;
}

s64 triangles(IMesh* mesh)
{
    return CMeshManipulator().getPolyCount(mesh);
}

void BM_RecalculateNormals(benchmark::State& state)
{
    SMesh* mesh = unweldedMesh(5, 100);
    CMeshManipulator manipulator;
    // Arg 0 asks for flat normals, 1 for smooth ones and 2 for smooth ones weighted by angle.
    const bool smooth = state.range(0) != 0;
    const bool angleWeighted = state.range(0) == 2;
    for (auto _ : state) {
        manipulator.recalculateNormals(mesh, smooth, angleWeighted);
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(triangles(mesh));
    mesh->drop();
}
BENCHMARK(BM_RecalculateNormals)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The flat face normals written straight into the vertex arrays.
void BM_RecalculateNormals_RawLoop(benchmark::State& state)
{
    SMesh* mesh = unweldedMesh(5, 100);
    for (auto _ : state) {
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
            SMeshBuffer* buffer = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(b));
            video::S3DVertex* v = buffer->Vertices.pointer();
            const u16* idx = buffer->Indices.pointer();
            // Testing i + 2 against the size leaves out an incomplete last triple and, unlike
            // size() - 2, does not wrap around on an empty buffer.
            for (u32 i = 0; i + 2 < buffer->Indices.size(); i += 3) {
                video::S3DVertex& a = v[idx[i]];
                video::S3DVertex& b1 = v[idx[i + 1]];
                video::S3DVertex& c = v[idx[i + 2]];
                // The operand order fixes the side the normal points to: a = (0,0,0), b1 =
                // (1,0,0), c = (0,0,1) gives (0,1,0), and swapping the operands would flip it.
                const core::vector3d<f32> n =
                    (c.Pos - a.Pos).crossProduct(b1.Pos - a.Pos).normalize();
                // With one vertex per index no other triangle writes these three; on shared
                // vertices the last face would win.
                a.Normal = b1.Normal = c.Normal = n;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(triangles(mesh));
    mesh->drop();
}
BENCHMARK(BM_RecalculateNormals_RawLoop)->Unit(benchmark::kMillisecond);

void BM_Weld(benchmark::State& state)
{
    // The args are the buffer count and the tiles per side: {1, 50} is 5,000 triangles, {5, 100}
    // is 100,000.
    SMesh* mesh = unweldedMesh(static_cast<u32>(state.range(0)), static_cast<u32>(state.range(1)));
    CMeshManipulator manipulator;
    u32 vertices = 0;
    for (auto _ : state) {
        // Each pass builds a new mesh from the same source, so the time includes allocating and
        // freeing the result.
        IMesh* welded = manipulator.createMeshWelded(mesh, 0.0001f);
        vertices = 0;
        for (u32 b = 0; b < welded->getMeshBufferCount(); ++b)
            vertices += welded->getMeshBuffer(b)->getVertexCount();
        welded->drop();
    }
    state.counters["triangles"] = static_cast<double>(triangles(mesh));
    state.counters["welded_vertices"] = vertices;
    mesh->drop();
}
BENCHMARK(BM_Weld)->Args({1, 50})->Args({5, 100})->Unit(benchmark::kMillisecond);

// Compares each axis on its own, bounds included, so two points that differ by t on all three axes
// still match.
bool near(const core::vector3d<f32>& a, const core::vector3d<f32>& b, f32 t)
{
    return std::fabs(a.X - b.X) <= t && std::fabs(a.Y - b.Y) <= t && std::fabs(a.Z - b.Z) <= t;
}

// Every vertex against every earlier one, on the same buffer.
void BM_Weld_ScanEveryEarlierVertex(benchmark::State& state)
{
    SMesh* mesh = unweldedMesh(1, 50);
    const SMeshBuffer* buffer = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0));
    const video::S3DVertex* v = buffer->Vertices.const_pointer();
    const u32 count = buffer->Vertices.size();
    const f32 t = 0.0001f;
    std::vector<u32> map(count);
    u32 kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (u32 i = 0; i < count; ++i) {
            u32 j = 0;
            // Stops at the first match; j reaching i means there is none. If nothing matched,
            // 15,000 vertices would take 112,492,500 comparisons.
            for (; j < i; ++j)
                if (near(v[i].Pos, v[j].Pos, t) && near(v[i].Normal, v[j].Normal, t) &&
                    std::fabs(v[i].TCoords.X - v[j].TCoords.X) <= 1e-6f &&
                    std::fabs(v[i].TCoords.Y - v[j].TCoords.Y) <= 1e-6f && v[i].Color == v[j].Color)
                    break;
            // map holds output numbers, not source indices, so a duplicate copies the number of
            // its match. Vertices A, B, A give 0, 1, 0 and kept = 2.
            map[i] = j < i ? map[j] : kept++;
        }
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles(mesh));
    state.counters["welded_vertices"] = kept;
    mesh->drop();
}
BENCHMARK(BM_Weld_ScanEveryEarlierVertex)->Unit(benchmark::kMillisecond);

} // namespace
