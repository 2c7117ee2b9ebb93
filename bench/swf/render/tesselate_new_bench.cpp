// A 2,000-vertex outline (a 1,800-vertex ring with 50 square holes) through
// the path tessellator with ear clipping, beside the trapezoid tessellator on
// the same shape. Both hand their results to accepters that keep nothing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/shape_character_def.h"
#include "swf/render/tesselate.h"
#include "swf/render/tesselate_new.h"

using namespace swfplayer;

namespace
{

//! Fill 1 on the right of every path: the ring runs with positive
//! orientation, the holes the other way.
smart_ptr<shape_character_def> ring_with_holes()
{
    smart_ptr<shape_character_def> s = SWF_NEW shape_character_def;
    s->fill_styles.resize(1);
    // The ring's 1,800 vertices and 50 holes of four corners make up the 2,000.
    const int n = 1800;
    const float r = 20000;
    path ring(r, 0, 0, 1, 0);
    for (int i = 1; i <= n; ++i) {
        const float a = 6.2831853f * i / n;
        const float wave = i % 2 ? 1.01f : 0.99f;
        // The last vertex is set to the start point exactly so that the ring closes; the formula
        // would give 0.99 r, or 19800, instead of 20000.
        const float x = i == n ? r : r * wave * std::cos(a);
        const float y = i == n ? 0 : r * wave * std::sin(a);
        ring.edges.push_back(edge(x, y, x, y));
    }
    s->paths.push_back(ring);
    for (int h = 0; h < 50; ++h) {
        // Holes fill a grid of eight columns, 4000 apart: hole 49 is in column 1 of row 6, at
        // (-10000, 12000). The corner farthest from the centre, (15000, -12000), is about 19200
        // away, inside the ring's smallest vertex radius of 19800, and 3000 units separate
        // neighbours, so no outlines touch.
        const float x = -14000 + 4000 * (h % 8);
        const float y = -12000 + 4000 * (h / 8);
        path hole(x, y, 0, 1, 0);
        // Goes up in y first and then along x, against the ring's direction, which keeps the fill
        // outside the square.
        hole.edges.push_back(edge(x, y + 1000, x, y + 1000));
        hole.edges.push_back(edge(x + 1000, y + 1000, x + 1000, y + 1000));
        hole.edges.push_back(edge(x + 1000, y, x + 1000, y));
        hole.edges.push_back(edge(x, y, x, y));
        s->paths.push_back(hole);
    }
    return s;
}

class CountingMeshes : public tesselate_new::mesh_accepter
{
public:
    // The total comes from the count announced here, so accept_triangles() can ignore its data.
    void begin_triangles(int, int count) override { Triangles += count; }
    void accept_triangles(const point*, int) override {}
    void end_triangles() override {}
    void accept_line_strip(int, const point*, int) override {}
    void finish_shape() override {}
    int Triangles = 0;
};

class CountingTraps : public tesselate::trapezoid_accepter
{
public:
    // Called once per trapezoid, so counting calls is enough.
    void accept_trapezoid(int, const tesselate::trapezoid&) override { ++Trapezoids; }
    void accept_line_strip(int, const point*, int) override {}
    int Trapezoids = 0;
};

void BM_PathTessellatorEarClip(benchmark::State& state)
{
    smart_ptr<shape_character_def> shape = ring_with_holes();
    int triangles = 0;
    for (auto _ : state) {
        // A new accepter starts from zero in each pass, so the reported figure is one pass's count
        // and not a sum over the iterations.
        CountingMeshes meshes;
        shape->tesselate_new(10, &meshes);
        triangles = meshes.Triangles;
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_PathTessellatorEarClip)->Unit(benchmark::kMicrosecond);

void BM_TrapezoidTessellator(benchmark::State& state)
{
    smart_ptr<shape_character_def> shape = ring_with_holes();
    int trapezoids = 0;
    for (auto _ : state) {
        CountingTraps traps;
        // The first argument, 10, matches the one given to tesselate_new() above; change both
        // together to keep the comparison even.
        shape->tesselate(10, &traps);
        trapezoids = traps.Trapezoids;
    }
    // Not directly comparable with the triangle counter, since one trapezoid can stand for two
    // triangles.
    state.counters["trapezoids"] = trapezoids;
}
BENCHMARK(BM_TrapezoidTessellator)->Unit(benchmark::kMicrosecond);

} // namespace
