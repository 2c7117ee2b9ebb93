#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct SImage
{
    unsigned Width = 0, Height = 0;
    std::vector<uint8_t> RGBA;
};

bool readPNG(const std::string& path, SImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.Width = png.width;
    image.Height = png.height;
    image.RGBA.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.RGBA.data(), 0, nullptr) != 0;
}

} // namespace

// The engine device's frame clears to the driver's clear colour, which the
// OpenGL ES driver starts with all zero.
TEST(Cookgame, HeadlessRunWritesTheDriversLandscapeScreenshot)
{
    const std::string shot = ::testing::TempDir() + "cookgame-shot.png";
    std::remove(shot.c_str());
    const std::string command =
        std::string(COOKGAME_EXE) + " --headless --frames 120 --screenshot " + shot;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    SImage image;
    ASSERT_TRUE(readPNG(shot, image));
    EXPECT_EQ(image.Width, 480u);
    EXPECT_EQ(image.Height, 320u);
    for (size_t i = 0; i < image.RGBA.size(); i += 4) {
        ASSERT_EQ(image.RGBA[i], 0) << "pixel " << i / 4;
        ASSERT_EQ(image.RGBA[i + 1], 0) << "pixel " << i / 4;
        ASSERT_EQ(image.RGBA[i + 2], 0) << "pixel " << i / 4;
        ASSERT_EQ(image.RGBA[i + 3], 255) << "pixel " << i / 4;
    }
    std::remove(shot.c_str());
}

TEST(Cookgame, RefusesUnknownOptions)
{
    const std::string command = std::string(COOKGAME_EXE) + " --bogus 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
