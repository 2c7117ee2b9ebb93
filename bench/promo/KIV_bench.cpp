// A carousel frame of 100 covers through KIV::PaintKiv beside the same 200
// triangle strips (a cover and its reflection each) and the frame picture
// drawn raw with the same textures and matrices.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/support/CountingAllocations.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivGame.h"
#include "promo/KivTexture.h"
#include "tests/support/BenchContext.h"
#include "tests/support/PromoFiles.h"
#include "tests/support/PromoGui.h"

namespace
{

using platform::gl;

//! CPU time of every thread of the process (the rasterizer's too), in µs:
//! steadier than the wall clock on a loaded machine.
double processMicroseconds()
{
    // User and system time are added, seconds scaled to microseconds: 2 s and 500,000 µs give
    // 2,500,000. Callers use only differences of two readings.
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

//! A promotion browsing 100 covers of the best-sellers carousel, its pages
//! in a GUI environment over the driver.
struct SCarousel
{
    SCarousel()
    {
        std::vector<test::SKivGameSpec> games;
        std::vector<std::pair<std::string, test::Bytes>> entries;
        for (int i = 0; i < 100; ++i) {
            test::SKivGameSpec game;
            // Room for 'G', three digits and the terminator, as in "G007"; enough for numbers up
            // to 999.
            char code[5];
            std::snprintf(code, sizeof code, "G%03d", i);
            game.code = code;
            game.priorities[2] = i + 1;
            games.push_back(game);
            // The entry's name begins with the game's code, "G007_en.KIV" for game 7. The red
            // value differs from cover to cover and ends at 198, within a byte.
            entries.push_back(
                {game.code + "_en.KIV",
                 test::packEntryOf(test::solidPng(160, 254, uint8_t(i * 2), 120, 80), u"game")});
        }
        Folders.bundle("kivdata", test::kivDataOf("COOK", "1.0.0", {"en"}));
        Folders.bundle("KivConfig", test::kivConfigOf(games));
        Folders.bundle("textures", test::texturesOf(entries));
        Folders.bundle("window", test::windowOf(test::solidPng(320, 480, 20, 20, 30), 1));
        Folders.documents("dateI", {'d'});
        // Made only after the folders hold their files, which it reads while it starts up.
        Kiv.reset(new KIV(0));
        Kiv->Push_OpenGL_Game_Vars();
        Kiv->Init_KIV_OpenGL_Vars();
        // Painting also moves the promotion through its states. It is painted until state 6 is
        // reached, at most 20 times, so a start that stalls cannot hang the benchmark.
        for (int i = 0; i < 20 && Kiv->state() != 6; ++i)
            Kiv->PaintKiv();
        // Select the middle cover so that covers fan out on both sides.
        Kiv->m_selectedCover[1] = 50;
        // Works the covers' places out again for the selection just set.
        Kiv->InitCoverStartPositions();
    }
    ~SCarousel()
    {
        // The pop needs the object still alive, so it comes before the reset.
        Kiv->Pop_OpenGL_Game_Vars();
        Kiv.reset();
    }

    // Members are destroyed in reverse order, so the environment and the folders, declared before
    // Kiv, outlast it.
    test::PromoGui Gui;
    test::PromoFolders Folders;
    std::unique_ptr<KIV> Kiv;
};

void BM_PaintKiv(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    SCarousel carousel;
    // One frame painted and finished before the counters are read keeps first-frame work out of
    // the figures.
    carousel.Kiv->PaintKiv();
    gl.glFinish();
    bench::findDriverCode();
    const long before = bench::Allocations.load();
    const long driverBefore = bench::DriverAllocations.load();
    const double cpuBefore = processMicroseconds();
    for (auto _ : state) {
        carousel.Kiv->PaintKiv();
        // GL may queue its commands; waiting here puts the drawing itself into the frame that
        // asked for it.
        gl.glFinish();
    }
    const double frames = double(state.iterations());
    // The counters are differences over the whole run divided by its frames: 600 allocations in
    // 200 frames report 3.
    state.counters["process_us_per_frame"] = (processMicroseconds() - cpuBefore) / frames;
    state.counters["allocs_per_frame"] = double(bench::Allocations.load() - before) / frames;
    state.counters["driver_allocs_per_frame"] =
        double(bench::DriverAllocations.load() - driverBefore) / frames;
}
BENCHMARK(BM_PaintKiv)->Unit(benchmark::kMicrosecond);

// Uses the carousel for its textures, cover places and projections, but never calls PaintKiv while
// timing, so the places stay fixed and the cost is that of the GL calls.
void BM_RawStrips(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    SCarousel carousel;
    KIV& kiv = *carousel.Kiv;
    int count = 0;
    KivGame** list = kiv.GetGameList(&count);
    // A cover of 160 by 254 about its centre, with corners in strip order. The mirror strip begins
    // at 125, two units inside the cover's edge at 127, and is 129 high.
    const GLfloat quad[] = {-80, -127, 80, -127, -80, 127, 80, 127};
    const GLfloat mirror[] = {-80, 125, 80, 125, -80, 254, 80, 254};
    const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    const GLfloat colours[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    GLuint textures[100], frame = 0;
    // The texture's name is not asked of the object: painting leaves it bound, and the binding is
    // then read back from GL. The covers below are handled the same way.
    kiv.m_backgroundTexture->paint(0, 0, 1, 1, 0, 1, 1, false);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, reinterpret_cast<GLint*>(&frame));
    const GLfloat page[] = {-160, -215, 160, -215, -160, 265, 160, 265};
    for (int i = 0; i < count; ++i) {
        // Each cover's texture, bound by painting it once.
        list[i]->GetSplash()->paint(0, 0, 1, 1, 0, 1, 1, false);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, reinterpret_cast<GLint*>(&textures[i]));
    }
    const double cpuBefore = processMicroseconds();
    for (auto _ : state) {
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kiv.setOrientationOrtho();
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glEnableClientState(GL_COLOR_ARRAY);
        gl.glEnable(GL_TEXTURE_2D);
        // The page's corners, 320 by 480. The coordinate and colour arrays set next serve the
        // covers as well, so later only the vertex pointer changes.
        gl.glVertexPointer(2, GL_FLOAT, 0, page);
        gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
        gl.glColorPointer(4, GL_FLOAT, 0, colours);
        gl.glPushMatrix();
        gl.glTranslatef(0, 0, -609);
        gl.glBindTexture(GL_TEXTURE_2D, frame);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glPopMatrix();
        // The page was drawn under the other projection, and this switches to the one for the
        // covers; the page comes first so that they are drawn over it.
        kiv.setOrientation();
        for (int i = 0; i < count; ++i) {
            const size_t at = size_t(i);
            gl.glPushMatrix();
            // Two floats are kept for each cover and the first is its x, so cover 3 reads element
            // 6. The calls act on a corner in reverse: turned about the y axis, scaled, then moved
            // into place.
            gl.glTranslatef(kiv.m_coverPositions[2 * at], 0, -609);
            gl.glScalef(kiv.m_coverScales[at], kiv.m_coverScales[at], kiv.m_coverScales[at]);
            gl.glRotatef(kiv.m_coverAngles[at], 0, 1, 0);
            // One binding serves the cover and its mirror strip, which share the texture and the
            // matrix.
            gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
            gl.glVertexPointer(2, GL_FLOAT, 0, quad);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            gl.glVertexPointer(2, GL_FLOAT, 0, mirror);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            gl.glPopMatrix();
        }
        // As in the PaintKiv loop, the frame ends only when its drawing has, so the two CPU
        // figures cover the same work.
        gl.glFinish();
    }
    state.counters["process_us_per_frame"] =
        (processMicroseconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_RawStrips)->Unit(benchmark::kMicrosecond);

} // namespace
