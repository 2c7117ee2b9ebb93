#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/viz.h"
#include "game/core/GameRunner.h"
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
    const std::vector<uint8_t> expected = sharedView()->readLandscape();
    device->drop();

    test::PngImage image;
    ASSERT_TRUE(image.read(shot));
    std::remove(shot.c_str());
    const std::vector<uint8_t>& rgba = image.RGBA;
    ASSERT_EQ(image.Width, unsigned(Height));
    ASSERT_EQ(image.Height, unsigned(Width));
    ASSERT_EQ(rgba.size(), expected.size());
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
        EXPECT_EQ(GameRunner::parseOptions(static_cast<int>(c.args.size()),
                                           const_cast<char**>(c.args.data()), options),
                  c.ok);
        if (c.ok) {
            EXPECT_EQ(options.Music, c.music);
            EXPECT_EQ(options.Seed, c.seed);
        }
    }
}
