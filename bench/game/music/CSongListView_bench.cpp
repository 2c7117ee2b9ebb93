// The song list redrawn while a finger drags it (the touch followed, the
// nine rows named again by the music library, laid out in the list's font
// and drawn turned and clipped through the driver) beside the same glyph
// quads, moved by the same drag, drawn straight through OpenGL ES with the
// same atlas and scissor. Both draw into the headless framebuffer and wait
// for the GL work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/RawQuads2D.h"
#include "bench/support/WarmRun.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/music/CSongListFont.h"
#include "game/music/CSongListView.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "tests/support/BenchContext.h"
#include "tests/support/DeviceGLDriver.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/MovieFiles.h"

namespace
{

// The list box is 217 high: seven full rows of 28 and 21 over. The raw benchmark rounds this down
// to whole rows before placing its box.
const int Left = 60, Top = 62, Width = 300, Row = 28, Height = 7 * Row + 21;

// The library is handed out by address in setUp, so it must live as long as the media player can
// ask it for names.
struct SBench
{
    test::FakeMusicLibrary Library = test::FakeMusicLibrary::sample(30, 4, 5);
    test::MovieFiles Files;
};

// Builds the bench on the first call and returns the same one afterwards. It is never deleted,
// because the media player and touch screen put into the Application outlive each benchmark run.
SBench& setUp()
{
    static SBench* bench = nullptr;
    if (bench)
        return *bench;
    bench = new SBench();
    bench->Files.useSans();
    MP_SetLibrary(&bench->Library);
    cMediaPlayer::Initialize();
    Application* hub = Application::GetInstance();
    hub->m_MediaPlayer = new cMediaPlayer(2, 3);
    hub->m_TouchScreen = new TouchScreenBase();
    return *bench;
}

//! The finger's y in a sweep of the given frame.
int fingerY(long step)
{
    // A triangle wave of 120 frames, 4 pixels a frame: step 0 gives 200, step 30 gives 80, step 60
    // gives -40, and step 119 is back at 196. No frame jumps, even where the sweep starts again.
    const int phase = static_cast<int>(step % 120);
    return 200 - (phase < 60 ? phase : 120 - phase) * 4;
}

void BM_SongListRedrawWhileDragged(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    setUp();
    test::DeviceGLDriver device;
    viz::video::IVideoDriver* driver = device.Driver;
    Application* hub = Application::GetInstance();
    CSongListView list(Left, Top, Width, Height, Row, 16, 60, 28, 300, 24);
    list.SetContent(0, hub->m_MediaPlayer->GetNumberOfGroups());
    list.SetVisible(true);
    // Phase 0 puts the finger down, 2 moves it and 1 lifts it. The press is at y 200, the same as
    // fingerY(0), so the first move adds no jump to the drag.
    STTouch touch;
    touch.touchId = 1;
    touch.phase = 0;
    touch.x = 200;
    touch.y = 200;
    hub->m_TouchScreen->consume(&touch, 0);
    touch.phase = 2;
    long step = 0;
    const auto frame = [&] {
        // Two move events a frame: the list uses every second one.
        touch.y = fingerY(step++);
        // The step has already been advanced, so the first frame's events carry time 16, later
        // than the press at 0. Both events share one time and place.
        hub->m_TouchScreen->consume(&touch, step * 16);
        hub->m_TouchScreen->consume(&touch, step * 16);
        list.Update();
        driver->beginScene();
        list.draw(driver);
        driver->endScene();
        platform::gl.glFinish();
    };
    bench::runWarm(state, frame, 200);
    // The touch screen is shared and outlives the list, so the finger is lifted here. Otherwise
    // the next run would press touch 1 while it was still down.
    touch.phase = 1;
    hub->m_TouchScreen->consume(&touch, step * 16);
}
BENCHMARK(BM_SongListRedrawWhileDragged);

void BM_SongListGlyphQuadsRaw(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    setUp();
    // The nine rows' quads, laid out once in the list's own font.
    CSongListFont font("DejaVuSans");
    // Filled once for all nine rows before timing starts. The frames only read it, so layout costs
    // nothing in the measured loop.
    std::vector<CSongListFont::SQuad> quads;
    cMediaPlayer* player = Application::GetInstance()->m_MediaPlayer;
    player->SetMainQueryType(3);
    player->GetNumberOfGroups();
    for (int row = 0; row < 9; ++row) {
        // Zeroed for each row, so no letters of the previous name can remain, and a row given no
        // name yields an empty text.
        wchar_t buffer[256] = {};
        player->GetGroupName(row, buffer);
        std::u32string text;
        for (const wchar_t* c = buffer; *c; ++c)
            text.push_back(static_cast<char32_t>(*c));
        // Each row starts 28 below the last, the ninth at 224, which is under the 196 high box.
        // The drag brings it into view: at the full -240 its top is at -16.
        font.layout(text, 16, 0.f, static_cast<float>(row * Row), static_cast<float>(Row), quads);
    }
    const auto& gl = platform::gl;
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete, so a plain linear one must be set.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, CSongListFont::kAtlasSize,
                    CSongListFont::kAtlasSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, font.atlas().data());
    // Integer division rounds the height to whole rows: 217 / 28 is 7, so the box is 196 high.
    const CSongListView::SContainer box =
        CSongListView::placeContainer(Left, Top, Width, (Height / Row) * Row);
    // Four corners and six indices a quad. The indices are 16-bit, which limits one draw to 16,384
    // quads. They don't depend on the drag, so they are written once, while the vertices are
    // rewritten each frame.
    std::vector<bench::SQuadVertex> vertices(quads.size() * 4);
    std::vector<viz::u16> indices(quads.size() * 6);
    for (size_t i = 0; i < quads.size(); ++i)
        bench::writeQuadIndices(&indices[i * 6], static_cast<int>(i));
    long step = 0;
    const auto frame = [&] {
        const float drag = static_cast<float>(fingerY(step++) - 200);
        for (size_t i = 0; i < quads.size(); ++i) {
            const CSongListFont::SQuad& q = quads[i];
            // The corners go round the quad, each with its own texture coordinates; their order
            // has to suit the indices written above.
            const float corners[4][4] = {{q.x0, q.y0, q.u0, q.v0},
                                         {q.x1, q.y0, q.u1, q.v0},
                                         {q.x1, q.y1, q.u1, q.v1},
                                         {q.x0, q.y1, q.u0, q.v1}};
            for (int k = 0; k < 4; ++k) {
                bench::SQuadVertex& v = vertices[i * 4 + static_cast<size_t>(k)];
                // The drag is added before the turn, so it moves the text along the list's own y
                // axis and not the screen's.
                CSongListView::toView(box, corners[k][0], corners[k][1] + drag, v.X, v.Y);
                v.Z = 0;
                v.U = corners[k][2];
                v.V = corners[k][3];
                v.Color = 0xFF00084Fu;
            }
        }
        gl.glViewport(0, 0, 320, 480);
        bench::beginRawQuads2D(320, 480);
        gl.glEnable(GL_TEXTURE_2D);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glEnable(GL_SCISSOR_TEST);
        const int cx = box.originX + box.width / 2;
        const int cy = box.originY + box.height / 2;
        // The box is drawn turned by a quarter, so width and height change places about the same
        // centre: 300 by 196 covers 196 by 300 on the screen. GL counts scissor rows from the
        // bottom, hence 480 minus the lower edge.
        gl.glScissor(cx - box.height / 2, 480 - (cy + box.width / 2), box.height, box.width);
        bench::setRawQuadArrays(vertices.data());
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                          indices.data());
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glDisable(GL_TEXTURE_2D);
        bench::endRawQuads2D();
        gl.glFinish();
    };
    // Warm frames outside the timing. The step runs on, so the first timed frame is step 200:
    // phase 80, finger at y 40.
    for (int i = 0; i < 200; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["quads"] = static_cast<double>(quads.size());
    gl.glDeleteTextures(1, &name);
}
BENCHMARK(BM_SongListGlyphQuadsRaw);

} // namespace
