/*
 * Checks the ground the rendering tests stand on: the GL context and framebuffer of the shared
 * view, the way its pixels read back, and the frame clock. The view is a portrait of 320 by 480,
 * which can also be read turned into a 480 by 320 landscape. The clock tests need no GL and run on
 * virtual time that moves when a frame ends.
 */
#include <cstring>
#include <string>

#include "platform/CFrameClock.h"
#include "tests/support/GLTest.h"

using platform::gl;
using test::GLTest;
using test::SPixel;

class HeadlessView : public GLTest
{
};

TEST_F(HeadlessView, ContextIsOpenGLES11)
{
    const std::string version = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES-CM 1.1", 0), 0u) << version;
}

TEST_F(HeadlessView, FramebufferIsCompletePortraitWithStencil)
{
    EXPECT_EQ(gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES),
              GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_EQ(sharedView()->width(), 320);
    EXPECT_EQ(sharedView()->height(), 480);
    GLint stencilBits = 0, depthBits = 0;
    gl.glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    gl.glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_GE(depthBits, 16);
}

TEST_F(HeadlessView, ClearedFrameReadsBackItsClearColour)
{
    // Channels round to the nearest byte: 0.5 * 255 = 127.5 reads as 128 and 0.25 * 255 = 63.75 as
    // 64.
    gl.glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 479}, {319, 479}, {160, 240}})
        EXPECT_EQ(readPixel(x, y), (SPixel{255, 128, 64, 255})) << x << "," << y;
}

// Landscape (x, y) shows portrait (W - 1 - y, x): mark the portrait's
// top-right pixel and find it at the landscape's top-left.
TEST_F(HeadlessView, LandscapeReadTurnsThePortraitFrame)
{
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // glClear keeps to the scissor box, so a clear of one by one marks a single pixel.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(319, 479, 1, 1); // portrait top-right, in GL's bottom-up rows
    gl.glClearColor(1, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glScissor(0, 479, 1, 1); // portrait top-left
    gl.glClearColor(0, 1, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);

    const std::vector<uint8_t> landscape = sharedView()->readLandscape();
    ASSERT_EQ(landscape.size(), size_t(480 * 320 * 4));
    auto at = [&](int x, int y) {
        // Rows run from the top, 480 pixels of four bytes.
        const uint8_t* p = &landscape[(size_t(y) * 480 + x) * 4];
        return SPixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (SPixel{255, 0, 0, 255}));
    // Landscape (0, 319) is portrait (320 - 1 - 319, 0), the top-left pixel.
    EXPECT_EQ(at(0, 319), (SPixel{0, 255, 0, 255}));
    EXPECT_EQ(at(479, 0), (SPixel{0, 0, 0, 255}));
}

TEST(FrameClock, VirtualClockStepsOneSixtiethPerFrame)
{
    platform::CFrameClock clock(true, 60);
    EXPECT_EQ(clock.milliseconds(), 0u);
    clock.endFrame();
    // 16.67 ms is cut to 16, but the fraction is carried: sixty frames make 1000, not 60 * 16 =
    // 960.
    EXPECT_EQ(clock.milliseconds(), 16u);
    for (int i = 1; i < 60; ++i)
        clock.endFrame();
    EXPECT_EQ(clock.milliseconds(), 1000u);
    EXPECT_EQ(clock.frameCount(), 60u);
}

TEST(FrameClock, IntervalChangesTakeTheNextFrame)
{
    platform::CFrameClock clock(true, 60);
    clock.endFrame();
    EXPECT_EQ(clock.nextMilliseconds(), 33u);
    clock.setInterval(0.2);
    // The next frame's time follows the interval set, as ending the frame does.
    EXPECT_EQ(clock.nextMilliseconds(), 216u);
    clock.endFrame();
    clock.endFrame();
    // 16.67 + 2 * 200 = 416.67, cut to 416.
    EXPECT_EQ(clock.milliseconds(), 416u);
    clock.setInterval(1.0 / 60);
    for (int i = 0; i < 60; ++i)
        clock.endFrame();
    EXPECT_EQ(clock.milliseconds(), 1416u);
}
