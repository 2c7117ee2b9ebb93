// 1,000 ray picks (the collision manager's nearest triangle on a segment) against a hilly
// 50,000-triangle mesh, through an octree selector and through the plain mesh selector
// that hands out every triangle. Arg 0: vertical rays through the terrain; arg 1: rays
// from an eye above one edge down through the terrain, as a camera picks.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/IMesh.h"

using namespace viz;
using namespace viz::scene;

namespace
{

const u32 Picks = 1000;

// 125 × 200 tiles, two triangles each.
IMesh* terrain()
{
    return CGeometryCreator::createHillPlaneMesh(
        core::dimension2d<f32>(4, 4), core::dimension2d<u32>(125, 200), nullptr, 20.0f,
        core::dimension2d<f32>(5, 7), core::dimension2d<f32>(1, 1));
}

std::vector<core::line3df> rays(const core::aabbox3df& box, bool fromEye)
{
    std::vector<core::line3df> out;
    u32 seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<f32>(seed >> 8) / 16777216.0f;
    };
    const core::vector3df extent = box.getExtent();
    const core::vector3df eye(box.getCenter().X, box.MaxEdge.Y + 100.0f, box.MinEdge.Z);
    for (u32 i = 0; i < Picks; ++i) {
        const f32 x = box.MinEdge.X + extent.X * next();
        const f32 z = box.MinEdge.Z + extent.Z * next();
        const core::vector3df below(x, box.MinEdge.Y - 10.0f, z);
        out.push_back(fromEye ? core::line3df(eye, eye + (below - eye) * 1.5f)
                              : core::line3df(core::vector3df(x, box.MaxEdge.Y + 10.0f, z), below));
    }
    return out;
}

void pick(benchmark::State& state, ITriangleSelector* selector, const core::aabbox3df& box)
{
    CSceneCollisionManager collision(nullptr, nullptr);
    const std::vector<core::line3df> lines = rays(box, state.range(0) != 0);
    u32 hits = 0;
    for (auto _ : state) {
        hits = 0;
        core::vector3df point;
        core::triangle3df triangle;
        for (const core::line3df& line : lines)
            if (collision.getCollisionPoint(line, selector, point, triangle))
                ++hits;
        benchmark::DoNotOptimize(hits);
    }
    // How many triangles the selector hands out for a ray, on average.
    std::vector<core::triangle3df> scratch(selector->getTriangleCount());
    double handedOut = 0;
    for (const core::line3df& line : lines) {
        s32 count = 0;
        selector->getTriangles(scratch.data(), selector->getTriangleCount(), count, line);
        handedOut += count;
    }
    state.counters["triangles"] = selector->getTriangleCount();
    state.counters["per_ray"] = handedOut / lines.size();
    state.counters["hits"] = hits;
    state.counters["us_per_pick"] = benchmark::Counter(
        static_cast<double>(Picks) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PickOctTree(benchmark::State& state)
{
    IMesh* mesh = terrain();
    COctTreeTriangleSelector* selector = new COctTreeTriangleSelector(mesh, nullptr, 32);
    pick(state, selector, mesh->getBoundingBox());
    selector->drop();
    mesh->drop();
}
BENCHMARK(BM_PickOctTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PickMeshSelector(benchmark::State& state)
{
    IMesh* mesh = terrain();
    CTriangleSelector* selector = new CTriangleSelector(mesh, nullptr);
    pick(state, selector, mesh->getBoundingBox());
    selector->drop();
    mesh->drop();
}
BENCHMARK(BM_PickMeshSelector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
