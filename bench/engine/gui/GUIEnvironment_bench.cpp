// drawAll of a screen of 200 elements (100 buttons and 100 static texts with
// 10-character captions in the built-in font) on the OpenGL ES driver, beside
// a raw loop that issues the same 2-D rectangles and glyph quads: the quads a
// recording driver saw the same GUI draw, written into one array each frame
// and drawn a run of equal texture state at a time. Times are microseconds a
// frame, GL work finished; allocations are counted at the C heap (Mesa's
// software driver allocates on each draw call, in both loops alike; a third
// run over a recording driver shows the GUI's own).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/RawQuads2D.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;

namespace
{

const int Elements = 200;

//! Buttons and static texts alternate over a 10 × 20 grid of the turned screen.
void buildScreen(gui::IGUIEnvironment* env)
{
    for (int i = 0; i < Elements; ++i) {
        const s32 x = (i % 10) * 41;
        const s32 y = (i / 10) * 16;
        const core::rect<s32> r(x, y, x + 64, y + 14);
        wchar_t caption[11];
        for (int k = 0; k < 10; ++k)
            caption[k] = static_cast<wchar_t>(L'A' + (i + k) % 26);
        caption[10] = 0;
        if (i % 2)
            env->addStaticText(caption, r, false, false);
        else
            env->addButton(r, nullptr, -1, caption);
    }
}

void BM_GUIDrawAll_Driver(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::DeviceGLDriver d;
    d.Driver->setOrthoOrientation(video::EOO_270);
    test::Ref<io::IFileSystem> fs(new io::CFileSystem);
    test::Ref<gui::CGUIEnvironment> env(new gui::CGUIEnvironment(fs.get(), d.Driver, nullptr));
    buildScreen(env.get());
    for (int warm = 0; warm < 3; ++warm) {
        d.Driver->beginScene();
        d.Driver->beginScene2D();
        env->drawAll();
        d.Driver->endScene2D();
        d.Driver->endScene();
    }
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        d.Driver->beginScene();
        d.Driver->beginScene2D();
        env->drawAll();
        d.Driver->endScene2D();
        d.Driver->endScene();
        platform::gl.glFinish();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["draws"] = d.Driver->getDrawCall2DCount();
}

// The GUI alone over a driver that only records the draws (its list kept
// between frames): what our code allocates, without GL's own allocations.
void BM_GUIDrawAll_Recorder(benchmark::State& state)
{
    test::Ref<io::IFileSystem> fs(new io::CFileSystem);
    test::Ref<test::GUIDrawRecorder> recorder(
        new test::GUIDrawRecorder(core::dimension2d<s32>(320, 480), fs.get()));
    recorder->setOrthoOrientation(video::EOO_270);
    test::Ref<gui::CGUIEnvironment> env(
        new gui::CGUIEnvironment(fs.get(), recorder.get(), nullptr));
    buildScreen(env.get());
    for (int warm = 0; warm < 3; ++warm) {
        recorder->Draws.clear();
        env->drawAll();
    }
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        recorder->Draws.clear();
        env->drawAll();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(recorder->Draws.size());
}

//! GL's byte order of a colour: red, green, blue, alpha in memory.
u32 glColor(video::SColor c)
{
    return c.getRed() | (c.getGreen() << 8) | (c.getBlue() << 16) | (c.getAlpha() << 24);
}

void BM_GUIDrawAll_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    // What the GUI draws, from a recording driver.
    test::Ref<io::IFileSystem> fs(new io::CFileSystem);
    test::Ref<test::GUIDrawRecorder> recorder(
        new test::GUIDrawRecorder(core::dimension2d<s32>(320, 480), fs.get()));
    recorder->setOrthoOrientation(video::EOO_270);
    std::vector<test::GUIDrawRecorder::SDraw> quads;
    {
        test::Ref<gui::CGUIEnvironment> env(
            new gui::CGUIEnvironment(fs.get(), recorder.get(), nullptr));
        buildScreen(env.get());
        env->drawAll();
        quads = recorder->Draws;
    }
    if (quads.size() < static_cast<size_t>(Elements) * 10)
        std::abort();

    // A texture of the built-in font's size stands for it.
    const auto& gl = platform::gl;
    GLuint texture = 0;
    std::vector<u32> pixels(128 * 128, 0xFFFFFFFF);
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());

    std::vector<bench::SQuadVertex> vertices(quads.size() * 4);
    std::vector<u16> indices(quads.size() * 6);
    bench::beginRawQuads2D();
    const long before = bench::Allocations.load();
    long draws = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < quads.size(); ++i) {
            const test::GUIDrawRecorder::SDraw& q = quads[i];
            const f32 x1 = static_cast<f32>(q.Rect.UpperLeftCorner.X);
            const f32 y1 = static_cast<f32>(q.Rect.UpperLeftCorner.Y);
            const f32 x2 = static_cast<f32>(q.Rect.LowerRightCorner.X);
            const f32 y2 = static_cast<f32>(q.Rect.LowerRightCorner.Y);
            const f32 u1 = static_cast<f32>(q.Source.UpperLeftCorner.X) / 128.f;
            const f32 v1 = static_cast<f32>(q.Source.UpperLeftCorner.Y) / 128.f;
            const f32 u2 = static_cast<f32>(q.Source.LowerRightCorner.X) / 128.f;
            const f32 v2 = static_cast<f32>(q.Source.LowerRightCorner.Y) / 128.f;
            bench::SQuadVertex* v = &vertices[i * 4];
            v[0] = {x1, y1, 0, u1, v1, glColor(q.Colors[0])};
            v[1] = {x1, y2, 0, u1, v2, glColor(q.Colors[1])};
            v[2] = {x2, y1, 0, u2, v1, glColor(q.Colors[2])};
            v[3] = {x2, y2, 0, u2, v2, glColor(q.Colors[3])};
            bench::writeQuadIndices(&indices[i * 6], static_cast<int>(i));
        }
        bench::setRawQuadArrays(vertices.data());
        // One call per run of textured or untextured quads.
        size_t start = 0;
        while (start < quads.size()) {
            const bool textured = quads[start].Texture != nullptr;
            size_t end = start + 1;
            while (end < quads.size() && (quads[end].Texture != nullptr) == textured)
                ++end;
            if (textured)
                gl.glEnable(GL_TEXTURE_2D);
            else
                gl.glDisable(GL_TEXTURE_2D);
            gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6),
                              GL_UNSIGNED_SHORT, &indices[start * 6]);
            ++draws;
            start = end;
        }
        gl.glFinish();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(quads.size());
    gl.glDisable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(1, &texture);
    bench::endRawQuads2D();
}
BENCHMARK(BM_GUIDrawAll_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIDrawAll_Driver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIDrawAll_Recorder)->Unit(benchmark::kMicrosecond);

} // namespace
