#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/viz.h"
#include "game/core/GameRunner.h"
#include "tests/support/GLTest.h"

namespace
{

bool readPNG(const std::string& path, unsigned& width, unsigned& height, std::vector<uint8_t>& rgba)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    width = png.width;
    height = png.height;
    rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0;
}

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

    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(readPNG(shot, width, height, rgba));
    std::remove(shot.c_str());
    ASSERT_EQ(width, unsigned(Height));
    ASSERT_EQ(height, unsigned(Width));
    ASSERT_EQ(rgba.size(), expected.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(rgba[i + c], expected[i + c]) << "pixel " << i / 4 << " channel " << c;
}

TEST(GameRunner, ScreenshotWithoutDriverFails)
{
    EXPECT_FALSE(GameRunner::writeScreenshot(nullptr, ::testing::TempDir() + "none.png"));
}
