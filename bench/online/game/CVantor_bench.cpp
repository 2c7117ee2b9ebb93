// The online section's frame on the sample content written next to
// cookgame: a screen of 9 menu items, 300 glyphs and 20 sprite frames
// through CVantor::Update, beside the same quads (recorded from one such
// frame) issued straight through the GL dispatch, one draw call each as the
// section draws them. Frames report the C heap allocations each makes once
// warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/OnlineSection.h"
#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/BenchContext.h"

namespace
{

using platform::gl;

const std::string GameDir = COOKGAME_DIR;

//! One quad the section drew: where, from which texture and coordinates (none
//! for a fill), in which colour.
struct SQuad
{
    // Two triangles of three corners, each corner an x, y and z in 16.16 fixed point, the layout
    // the replay hands to glVertexPointer as GL_FIXED.
    GLfixed Vertices[18];
    // One u, v pair for each of the six corners, in the order of Vertices; left zero for a fill.
    GLfloat TexCoords[12];
    GLuint Texture;
    // Alpha in the top byte, then red, green and blue.
    uint32_t Color;
};
// Filled by RecordingGL and read by the raw replay. The texture names in it are those of the
// section that drew them, so that section is kept until the replay ends.
std::vector<SQuad> Recorded;
bool Recording = false;

//! The section's graphics, noting each quad while recording.
class RecordingGL : public vantor::CVantorGraphicsGL
{
public:
    void DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage* image, int sx, int sy, int width,
                                      int height, int transform, int x, int y,
                                      unsigned value) override
    {
        // The image's size divides the texture coordinates below, so an image without width or
        // height is not noted.
        if (Recording && image && image->m_iWidth && image->m_iHeight) {
            SQuad q{};
            // Rows count down from the image's top while v counts up from the bottom, hence the H
            // - sy. In an image 64 high, a region from row 16 that is 32 high gets vT = 48 / 64 =
            // 0.75 and vB = 16 / 64 = 0.25.
            const float W = image->m_iWidth, H = image->m_iHeight;
            const float uL = sx / W, uR = (sx + width) / W, vT = (H - sy) / H,
                        vB = (H - (sy + height)) / H;
            // Whole pixels to 16.16 fixed point: x = 10 becomes 655360.
            const GLfixed X0 = x << 16, Y0 = y << 16, X1 = (x + width) << 16,
                          Y1 = (y + height) << 16;
            const GLfixed v[18] = {X0, Y0, 0, X1, Y0, 0, X1, Y1, 0,
                                   X0, Y0, 0, X1, Y1, 0, X0, Y1, 0};
            const GLfloat t[12] = {uL, vT, uR, vT, uR, vB, uL, vT, uR, vB, uL, vB};
            std::copy(v, v + 18, q.Vertices);
            std::copy(t, t + 12, q.TexCoords);
            q.Texture = static_cast<const vantor::CGLImage*>(image)->m_iTexture;
            // Without modulation the colour must not tint the picture. The replay multiplies
            // texture by colour, so opaque white stands for "unchanged".
            q.Color = m_bModulate ? m_color : 0xFFFFFFFF;
            Recorded.push_back(q);
        }
        // The real drawing goes on whether or not the quad was noted, so the recorded frame also
        // reaches the screen.
        CVantorGraphicsGL::DrawRegion_NoClip_NoTranslat(image, sx, sy, width, height, transform, x,
                                                        y, value);
    }
    void FillRect(int x, int y, int width, int height) override
    {
        if (Recording) {
            SQuad q{};
            // Zero is never a bound texture's name here: it tells the replay to draw a plain fill.
            q.Texture = 0;
            q.Color = m_color;
            const GLfixed X0 = x << 16, Y0 = y << 16, X1 = (x + width) << 16,
                          Y1 = (y + height) << 16;
            const GLfixed v[18] = {X0, Y0, 0, X1, Y0, 0, X1, Y1, 0,
                                   X0, Y0, 0, X1, Y1, 0, X0, Y1, 0};
            std::copy(v, v + 18, q.Vertices);
            Recorded.push_back(q);
        }
        CVantorGraphicsGL::FillRect(x, y, width, height);
    }
};

//! The benchmark's screen.
class BusyScreen : public VantorState
{
public:
    explicit BusyScreen(VantorStateHandler* handler) : VantorState(handler, false)
    {
        m_pMenu = new VantorMenu(0, 0);
        // A grid of three columns and three rows, with ids 10 to 18. Item 5 has column 2 and row
        // 1, so it sits at x = 10 + 2 * 150 = 310, y = 170 + 50 = 220.
        for (int i = 0; i < 9; ++i) {
            m_pMenu->AddMenuItem(
                this, 10 + i, nullptr,
                {int16_t(10 + (i % 3) * 150), int16_t(170 + (i / 3) * 50), 56, 40});
            m_pMenu->GetItem(i)->SetPic(0, i % 2 ? 8 : 10, 0, 0);
        }
    }
    void SwitchState() override {}
    void Paint() override
    {
        m_pHandler->ClearScreen();
        CVantorFont* font = m_pHandler->GetFont(3);
        // Ten lines of 30 letters give the 300 glyphs. The text has no spaces, so no character
        // goes without a picture to draw.
        for (int line = 0; line < 10; ++line)
            font->DrawString(m_pHandler->GetGraphics(), "TheQuickBrownFoxJumpsOverLazyD", 10,
                             10 + line * 15, 20);
        CVantorASprite* sprite = m_pHandler->GetASprite(0);
        // Frames 40 to 59, four to a row: f = 7 lands at x = 300 + 3 * 42 = 426, y = 10 + 30 = 40.
        for (int f = 0; f < 20; ++f)
            sprite->PaintFrame(m_pHandler->GetGraphics(), 40 + f, 300 + (f % 4) * 42,
                               10 + (f / 4) * 30, 0);
        VantorState::Paint();
    }
    int State() override { return 3; }
    bool IsProcess() override { return false; }
};

struct SSection : bench::SOnlineSection
{
    SSection() : SOnlineSection(GameDir, new RecordingGL())
    {
        Main->PushVantorState(new BusyScreen(Main.get()));
        // One frame runs before recording or timing starts, so that work done only on the first
        // frame falls outside both.
        Main->Update();
    }
};

//! The section on the bench context with one frame of its quads recorded;
//! null, with the benchmark skipped, without a context.
std::unique_ptr<SSection> recordedSection(benchmark::State& state)
{
    // The context has to be current before the section is built, as its graphics make GL calls.
    if (!test::makeBenchContextCurrent(state))
        return nullptr;
    auto section = std::make_unique<SSection>();
    // The list outlives a run, and the library may call a benchmark several times to settle its
    // iteration count. Without clearing, the quads of an earlier section would be replayed too.
    Recorded.clear();
    Recording = true;
    section->Main->Update();
    Recording = false;
    state.counters["quads"] = static_cast<double>(Recorded.size());
    return section;
}

void BM_OnlineFrameThroughUpdate(benchmark::State& state)
{
    const std::unique_ptr<SSection> section = recordedSection(state);
    if (section)
        bench::timeFrames(state, [&] { section->Main->Update(); });
}
BENCHMARK(BM_OnlineFrameThroughUpdate)->Unit(benchmark::kMicrosecond);

// Replays the recorded quads with the state set up anew in each frame. The section is not updated
// here, but it stays alive to the end of the function because the quads name its textures.
void BM_OnlineFrameQuadsRaw(benchmark::State& state)
{
    const std::unique_ptr<SSection> section = recordedSection(state);
    if (!section)
        return;
    bench::timeFrames(state, [&] {
        vantor::CVantorGlRenderer::Init();
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        // The projection is upright, 320 by 480 with y downwards, while the quads are laid out for
        // a screen on its side. The move and quarter turn below send a point (x, y) to (320 - y,
        // x): (0, 0) goes to (320, 0) and (480, 320) to (0, 480).
        gl.glOrthof(0, 320, 480, 0, -100, 100);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glTranslatef(320, 0, 0);
        gl.glRotatef(90, 0, 0, 1);
        gl.glDisable(GL_CULL_FACE);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        // Texture times colour, which is what makes the opaque white of unmodulated quads neutral.
        gl.glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (const SQuad& q : Recorded) {
            const uint32_t c = q.Color;
            // Unpacks the colour into GL's order, alpha last: 0x80FF0000 becomes red 1, green 0,
            // blue 0 and alpha 128 / 255, about 0.5.
            gl.glColor4f(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                         (c & 0xFF) / 255.0f, (c >> 24) / 255.0f);
            // GL reads the corners from the quad itself when glDrawArrays is called, so Recorded
            // must not change during the loop.
            gl.glVertexPointer(3, GL_FIXED, 0, q.Vertices);
            // Texturing and its coordinate array are set for both kinds of quad, since either may
            // follow the other; a fill would otherwise take on the texture bound last.
            if (q.Texture) {
                gl.glEnable(GL_TEXTURE_2D);
                gl.glBindTexture(GL_TEXTURE_2D, q.Texture);
                gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                gl.glTexCoordPointer(2, GL_FLOAT, 0, q.TexCoords);
            } else {
                gl.glDisable(GL_TEXTURE_2D);
                gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            gl.glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    });
}
BENCHMARK(BM_OnlineFrameQuadsRaw)->Unit(benchmark::kMicrosecond);

} // namespace
