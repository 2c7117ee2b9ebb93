/*
 * Checks row lengths, pixel addressing and size limits of the image types. m_pitch is the distance
 * in bytes between rows and can exceed the bytes the pixels need, so rows are reached through
 * scanline. For sizes that do not fit, the create functions return null, while the constructor
 * leaves an image with no data and width 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "swf/base/image_alpha.h"
#include "swf/base/image_rgb.h"
#include "swf/base/image_rgba.h"

using namespace swfplayer;

TEST(Image, PitchesFollowThePixelLayout)
{
    std::unique_ptr<image_rgb> rgb(create_rgb(5, 2));
    EXPECT_EQ(image_base::RGB, rgb->m_type);
    EXPECT_EQ(16, rgb->m_pitch); // 15 bytes padded to 16
    std::unique_ptr<image_rgba> rgba(create_rgba(5, 2));
    EXPECT_EQ(20, rgba->m_pitch);
    std::unique_ptr<image_alpha> alpha(create_alpha(5, 2));
    EXPECT_EQ(5, alpha->m_pitch);
    EXPECT_EQ(image_base::ALPHA, alpha->m_type);
    EXPECT_EQ(alpha->m_data + 5, scanline(alpha.get(), 1));

    rgba->set_pixel(4, 1, 1, 2, 3, 4);
    // Pixel 4 starts at byte 4 * 4 = 16 of its row.
    const unsigned char* p = scanline(rgba.get(), 1) + 16;
    EXPECT_EQ(1, p[0]);
    EXPECT_EQ(4, p[3]);

    // Two rows of 16 bytes make 32, so 31 is the last index.
    rgb->m_data[31] = 7; // the whole padded block is there (checked by ASan)
    // A width of 0 is not refused; it gives an image with pitch 0.
    std::unique_ptr<image_rgb> empty(create_rgb(0, 3));
    EXPECT_EQ(0, empty->m_pitch);
}

TEST(Image, RefusesSizesThatDoNotFit)
{
    EXPECT_EQ(nullptr, create_rgba(-1, 4));
    EXPECT_EQ(nullptr, create_rgb(4, -1));
    EXPECT_EQ(nullptr, create_rgba(65535, 65535)); // 16 GB
    // 65536 * 32768 is 2^31 bytes, one more than a signed 32-bit int holds.
    EXPECT_EQ(nullptr, create_alpha(1 << 16, 1 << 15));
    image_rgba direct(-3, 2);
    EXPECT_EQ(nullptr, direct.m_data);
    EXPECT_EQ(0, direct.m_width);
}
