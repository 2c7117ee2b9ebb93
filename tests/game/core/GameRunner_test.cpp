/*
 * Checks GameRunner's static helpers: saving a screenshot, parsing command-line options and
 * holding scripted frames for requests. The screenshot test paints a framebuffer, writes it
 * through the device's video driver and compares the PNG with the landscape view's own reading.
 * The wait test registers fake requests that advance by counted steps, so the step count shows how
 * long each frame was held.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/viz.h"
#include "game/core/GameRunner.h"
#include "game/core/InFlight.h"
#include "platform/CScriptedInput.h"
#include "tests/support/GLTest.h"
#include "tests/support/PngImage.h"

namespace
{

class GameRunnerScreenshot : public test::GLTest
{
protected:
    // A colour over a rectangle given from the framebuffer's top-left corner.
    static void fill(int x, int y, int w, int h, float r, float g, float b)
    {
        using platform::gl;
        // GL counts scissor rows from the bottom, so y is flipped: a 5-high strip at Height - 5
        // gets GL y 0, the bottom edge. The rectangle limits the clear only while GL_SCISSOR_TEST
        // is enabled.
        gl.glScissor(x, Height - y - h, w, h);
        gl.glClearColor(r, g, b, 1.f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace

TEST_F(GameRunnerScreenshot, DriverPictureIsTurnedAsTheLandscapeViewShowsIt)
{
    viz::ViriroreDevice* device = viz::createDeviceEx(viz::SViriroreCreationParameters());
    ASSERT_NE(device, nullptr);

    // Three unlike corners, so any flip or wrong turn shows.
    using platform::gl;
    gl.glEnable(GL_SCISSOR_TEST);
    fill(0, 0, Width, Height, 0.f, 0.f, 1.f);
    fill(0, 0, 10, 20, 1.f, 0.f, 0.f);
    fill(Width - 30, Height - 5, 30, 5, 0.f, 1.f, 0.f);
    fill(Width - 7, 0, 7, 3, 1.f, 1.f, 0.f);
    gl.glDisable(GL_SCISSOR_TEST);

    const std::string shot = ::testing::TempDir() + "runner-shot.png";
    ASSERT_TRUE(GameRunner::writeScreenshot(device->getVideoDriver(), shot));
    // Read while the device is still held, from the same painted picture the screenshot was taken
    // of.
    const std::vector<uint8_t> expected = sharedView()->readLandscape();
    device->drop();

    test::PngImage image;
    ASSERT_TRUE(image.read(shot));
    std::remove(shot.c_str());
    const std::vector<uint8_t>& rgba = image.RGBA;
    // The quarter turn swaps the sides. These size checks also keep the loop below within both
    // buffers.
    ASSERT_EQ(image.Width, unsigned(Height));
    ASSERT_EQ(image.Height, unsigned(Width));
    ASSERT_EQ(rgba.size(), expected.size());
    // Four bytes a pixel; alpha is left out of the comparison.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(rgba[i + c], expected[i + c]) << "pixel " << i / 4 << " channel " << c;
}

TEST(GameRunner, ScreenshotWithoutDriverFails)
{
    EXPECT_FALSE(GameRunner::writeScreenshot(nullptr, ::testing::TempDir() + "none.png"));
}

TEST(GameRunner, OptionsNameAMusicFolderAndASeedOrFail)
{
    struct Case
    {
        std::vector<const char*> args;
        bool ok;
        std::string music;
        // Expected when no seed is given. A typed "-1" has to fail, so it can't be mistaken for
        // that.
        long seed = -1;
    } cases[] = {
        {{"cookgame", "--headless", "--music", "/tmp/songs"}, true, "/tmp/songs"},
        {{"cookgame", "--headless"}, true, ""},
        {{"cookgame", "--music"}, false, ""},
        {{"cookgame", "--seed", "7"}, true, "", 7},
        {{"cookgame", "--seed", "0"}, true, "", 0},
        {{"cookgame", "--seed", "-1"}, false, ""},
        {{"cookgame", "--seed", "7x"}, false, ""},
        {{"cookgame", "--seed", "4294967296"}, false, ""},
        {{"cookgame", "--seed"}, false, ""},
    };
    for (Case& c : cases) {
        GameRunner::SOptions options;
        // The vector has no closing null pointer, so the count alone marks the end, as when
        // "--music" comes last without a value.
        EXPECT_EQ(GameRunner::parseOptions(static_cast<int>(c.args.size()),
                                           const_cast<char**>(c.args.data()), options),
                  c.ok);
        if (c.ok) {
            EXPECT_EQ(options.Music, c.music);
            EXPECT_EQ(options.Seed, c.seed);
        }
    }
}

namespace
{

//! A request of the game, sent after a number of steps and answered after
//! more.
class CStepsRequest : public IInFlight
{
public:
    CStepsRequest(int toSend, int toAnswer) : ToSend(toSend), ToAnswer(toAnswer)
    {
        registerInFlight(this);
    }
    ~CStepsRequest() override { unregisterInFlight(this); }
    // True from construction, even before sending: with (2, 5) it is unsent at steps 0 and 1, sent
    // from 2 and answered at 5.
    bool inFlight() const override { return Steps < ToAnswer; }
    bool sent() const override { return Steps >= ToSend; }
    void progress(int) override { ++Steps; }

    int Steps = 0;
    const int ToSend, ToAnswer;
};

} // namespace

// A wait line holds its frame until the game's requests are answered,
// moving them on meanwhile; a sent wait goes on to the first frame that finds
// a request out and holds it only until the request has gone out.
TEST(GameRunner, WaitLinesHoldTheirFramesForTheGamesRequests)
{
    platform::CScriptedInput script;
    const std::string text = "3f wait\n5f wait sent\n";
    ASSERT_EQ(script.parse(text.data(), text.size()), 0u);
    CStepsRequest first(2, 5);
    // The times fit 60 frames a second, rounded down: frame 2 is 33 ms, frame 7 is 116.
    EXPECT_TRUE(GameRunner::waitForInFlight(script, 33, 2));
    EXPECT_EQ(first.Steps, 0) << "no wait before its frame";
    EXPECT_TRUE(GameRunner::waitForInFlight(script, 50, 3));
    EXPECT_EQ(first.Steps, 5) << "answered before frame 3";
    // The first request is already answered, so the sent wait due here finds nothing out and stays
    // pending.
    EXPECT_TRUE(GameRunner::waitForInFlight(script, 83, 5));
    CStepsRequest second(2, 100);
    EXPECT_TRUE(GameRunner::waitForInFlight(script, 100, 6));
    EXPECT_EQ(second.Steps, 2) << "frame 6 found it out and waited until it was sent";
    // The second request is still unanswered at 2 of 100 steps, so an unchanged count proves the
    // wait was used up.
    EXPECT_TRUE(GameRunner::waitForInFlight(script, 116, 7));
    EXPECT_EQ(second.Steps, 2) << "the sent wait is over";
}
