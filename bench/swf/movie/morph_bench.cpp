// A morph shape of 500 edges shown at a new ratio every frame, beside the same
// outline as a plain shape whose mesh cache is dropped before every frame, so
// both tessellate each frame. No render handler is set: the figures are the
// interpolation and tessellation, not the drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "swf/movie/morph2_character_def.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MorphShape.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using namespace tools::swf;

namespace
{

// Odd steps of outline() draw lines and even ones curves, so 500 gives 250 of each and the last
// edge is a curve.
const int Edges = 500;

//! A wavy ring of alternating lines and curves, scaled.
void outline(Shape& s, double scale)
{
    const double r = 4000 * scale;
    s.moveTo(int32_t(r), 0);
    for (int i = 1; i <= Edges; ++i) {
        const double a = 6.283185307 * i / Edges;
        const double wave = i % 2 ? 1.02 : 0.98;
        // The last edge ends on the exact point given to moveTo(), which closes the ring. The
        // formula would miss it: step 500 is even, so at scale 1 it would end near 3920 instead of
        // 4000.
        const int32_t x = i == Edges ? int32_t(r) : int32_t(r * wave * std::cos(a));
        const int32_t y = i == Edges ? 0 : int32_t(r * wave * std::sin(a));
        if (i % 2) {
            s.lineTo(x, y);
        } else {
            // The control point sits half a step back in angle, at 1.03 r. That is beyond both
            // anchor radii, 1.02 r and 0.98 r, so the curves bend outward.
            const double c = 6.283185307 * (i - 0.5) / Edges;
            s.curveTo(int32_t(r * 1.03 * std::cos(c)), int32_t(r * 1.03 * std::sin(c)), x, y);
        }
    }
}

struct Scene
{
    Scene()
    {
        MorphShape m;
        const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
        m.Start.setFill0(f);
        // Start and End must have matching edges for the morph to pair them. One function draws
        // both, so only the scale differs: radius 4000 grows to 6000.
        outline(m.Start, 1);
        outline(m.End, 1.5);
        Shape plain;
        plain.setFill0(plain.solidFill({255, 0, 0}));
        outline(plain, 1);
        MovieWriter movie(Rect::pixels(480, 320));
        const uint16_t morphId = movie.defineMorphShape(m);
        const uint16_t shapeId = movie.defineShape(plain);
        // The offset is half the movie size in twips: 480 * 20 / 2 = 4800 and 320 * 20 / 2 = 3200.
        // The names must match the lookups below.
        movie.place(morphId, 1, Matrix::translate(4800, 3200), "m")
            .place(shapeId, 2, Matrix::translate(4800, 3200), "s")
            .showFrame();
        Runner.play(movie.bytes());
        sprite_instance* top = static_cast<sprite_instance*>(Runner.Movie->get_root_movie());
        MorphInstance = top->get_display_list().get_character_by_name("m");
        ShapeInstance = top->get_display_list().get_character_by_name("s");
        // The casts are unchecked: they hold because "m" was placed from the morph's id and "s"
        // from the plain shape's.
        Morph = static_cast<morph2_character_def*>(MorphInstance->get_character_def());
        Plain = static_cast<shape_character_def*>(ShapeInstance->get_character_def());
    }
    test::MovieRunner Runner;
    // These four are plain pointers into the movie that Runner plays and own nothing, so they must
    // not be used after it.
    character* MorphInstance;
    character* ShapeInstance;
    morph2_character_def* Morph;
    shape_character_def* Plain;
};

void BM_MorphAtANewRatioEveryFrame(benchmark::State& state)
{
    Scene scene;
    int frame = 0;
    for (auto _ : state) {
        // Ratios run 0.001, 0.002 up to 0.999, then 0 at frame 1000, so no two frames in a row
        // share one.
        scene.MorphInstance->set_ratio(float(++frame % 1000) / 1000);
        scene.Morph->display(scene.MorphInstance);
    }
    state.counters["builds"] = scene.Morph->get_mesh_builds();
}
BENCHMARK(BM_MorphAtANewRatioEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainShapeRebuiltEveryFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Plain->flush_cache();
        scene.Plain->display(scene.ShapeInstance);
    }
}
BENCHMARK(BM_PlainShapeRebuiltEveryFrame)->Unit(benchmark::kMicrosecond);

} // namespace
