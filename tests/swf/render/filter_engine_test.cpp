/*
 * Tests the blur, copy and dispatch functions of filter_engine on small rasters. Each case fills
 * an Image, passes its raster with a filter in params, and reads back bytes that can be worked out
 * by hand or from an independent kernel sum. Some filters leave their result in the source buffer,
 * so the final destination has to be read from params after the call and not from the raster
 * passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/movie/effect.h"
#include "swf/render/filter_engine.h"

using namespace swfplayer;

namespace
{

//! A w x h raster over its own buffer, optionally inside a margin of border
//! pixels on every side (so writes outside the rectangle show).
struct Image
{
    std::vector<uint8_t> bytes;
    // Points into bytes, so that vector must not be resized while the raster is in use.
    filter_engine::raster r;

    Image(int w, int h, int bpp, uint8_t fill = 0, int border = 0)
    {
        r.m_bpp = bpp;
        r.m_width = w;
        r.m_height = h;
        // The pitch counts the border on both sides. For width 3, one byte per pixel and border 2
        // it is 7, and the first pixel sits at 2 * 7 + 2 = 16.
        r.m_pitch = (w + 2 * border) * bpp;
        r.m_x = border * bpp;
        r.m_y = border;
        bytes.assign(static_cast<size_t>(r.m_pitch) * (h + 2 * border), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * bpp; ++x)
                at(x, y) = fill;
        r.m_data = bytes.data();
    }
    // byteX counts bytes and not pixels, from the rectangle's left side. With a border, row -1 or
    // the byte just past the width reaches the margin.
    uint8_t& at(int byteX, int y) { return bytes[(r.m_y + y) * r.m_pitch + r.m_x + byteX]; }
};

filter blur(float x, float y)
{
    filter f;
    f.m_id = filter::BLUR;
    f.m_blur_x = x;
    f.m_blur_y = y;
    return f;
}

//! The normalised centre weight of radius r, computed independently.
double centreWeight(int r)
{
    // The radius must be above zero, or the exponent divides by zero. Radius 4 gives sigma 2, a
    // sum of about 4.898 and a centre weight of about 0.204.
    const double sigma = r / 2.0;
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += std::exp(-(i * i) / (2 * sigma * sigma));
    return 1.0 / sum;
}

} // namespace

TEST(FilterEngine, VerticalBlurOfOneRowKeepsCentreWeightTimesValue)
{
    Image src(3, 1, 1);
    src.at(0, 0) = 200;
    src.at(1, 0) = 100;
    src.at(2, 0) = 255;
    Image dst(3, 1, 1, 0, 2);
    const filter f = blur(0, 4);
    filter_engine::params p{&f, src.r, dst.r};
    ASSERT_TRUE(filter_engine::apply_blur_v(p));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dst.at(x, 0), static_cast<int>(src.at(x, 0) * centreWeight(4) + 1e-4)) << x;
    // Nothing outside the rectangle is written.
    EXPECT_EQ(dst.at(0, -1), 0);
    EXPECT_EQ(dst.at(3, 0), 0);
}

TEST(FilterEngine, HorizontalBlurSpreadsSymmetricallyAndFadesAtBorders)
{
    Image src(21, 2, 1);
    for (int x = 0; x < 21; ++x)
        src.at(x, 1) = 100;
    // Row 0 holds a single bright pixel that shows the kernel's shape; row 1 is flat and shows the
    // fading at the ends.
    src.at(10, 0) = 255;
    Image dst(21, 2, 1);
    const filter f = blur(6, 0);
    filter_engine::params p{&f, src.r, dst.r};
    ASSERT_TRUE(filter_engine::apply_blur_h(p));
    int total = 0;
    for (int d = 1; d <= 6; ++d)
    {
        EXPECT_EQ(dst.at(10 - d, 0), dst.at(10 + d, 0)) << d;
        EXPECT_GT(dst.at(10 - d + 1, 0), dst.at(10 - d, 0)) << d;
    }
    for (int x = 0; x < 21; ++x)
        total += dst.at(x, 0);
    // Radius 6 has 13 taps and each may lose up to 1.
    EXPECT_NEAR(total, 255, 13); // each tap truncates
    EXPECT_GE(dst.at(10, 1), 99);
    // At x = 0 the taps from -6 to -1 are lost, leaving about 57 of the 100.
    EXPECT_LT(dst.at(0, 1), 70); // half the kernel is outside the rectangle
}

TEST(FilterEngine, RgbaBlurMultipliesColoursByAlpha)
{
    Image src(9, 1, 4);
    for (int x = 0; x < 9; ++x)
    {
        src.at(x * 4 + 0, 0) = 255;
        src.at(x * 4 + 1, 0) = 0;
        src.at(x * 4 + 2, 0) = 100;
        src.at(x * 4 + 3, 0) = 128;
    }
    Image dst(9, 1, 4);
    const filter f = blur(2, 0);
    filter_engine::params p{&f, src.r, dst.r};
    ASSERT_TRUE(filter_engine::apply_blur_h(p));
    // The middle pixel has its whole kernel inside: alpha kept, colours scaled.
    EXPECT_NEAR(dst.at(16 + 3, 0), 128, 1);
    EXPECT_NEAR(dst.at(16 + 0, 0), 128, 1);
    EXPECT_EQ(dst.at(16 + 1, 0), 0);
    EXPECT_NEAR(dst.at(16 + 2, 0), 50, 1);
}

TEST(FilterEngine, RadiiAreClampedAndRadiusZeroCopies)
{
    // Wider than the 255 taps of radius 127, so the full kernel also fits inside the row.
    Image src(300, 1, 1);
    for (int x = 0; x < 300; ++x)
        src.at(x, 0) = static_cast<uint8_t>(x * 7);
    struct Case
    {
        float amount, sameAs;
    };
    // Amounts above 127 act as 127, and fractions below 1 are cut to radius 0, which is a plain
    // copy.
    for (const Case c : {Case{255, 127}, Case{200.5f, 127}, Case{0.5f, 0}, Case{0.9f, 0}})
    {
        Image a(300, 1, 1), b(300, 1, 1);
        const filter fa = blur(c.amount, 0), fb = blur(c.sameAs, 0);
        filter_engine::params pa{&fa, src.r, a.r};
        ASSERT_TRUE(filter_engine::apply_blur_h(pa));
        if (c.sameAs == 0)
        {
            EXPECT_EQ(a.bytes, src.bytes) << c.amount;
            continue;
        }
        filter_engine::params pb{&fb, src.r, b.r};
        ASSERT_TRUE(filter_engine::apply_blur_h(pb));
        EXPECT_EQ(a.bytes, b.bytes) << c.amount;
    }
}

TEST(FilterEngine, ApplyLeavesResultInDestinationByKind)
{
    struct Case
    {
        const char* name;
        filter f;
        bool resultInSource; // the destination ends up naming the source buffer
        int expectAt5;       // the result's byte 5, -1 when not checked
    };
    filter shadow;
    shadow.m_id = filter::DROP_SHADOW;
    filter glow;
    glow.m_id = filter::GLOW;
    filter bevel;
    bevel.m_id = 3;
    const Case cases[] = {
        {"no blur", blur(0, 0), true, 90},
        {"x only", blur(3, 0), false, -1},
        {"x and y", blur(3, 3), true, -1},
        {"drop shadow copies", shadow, false, 90},
        {"glow zeroes the source", glow, true, 0},
        {"other kinds do nothing", bevel, false, 7},
    };
    for (const Case& c : cases)
    {
        // Built afresh for each case, because a filter may overwrite its source.
        Image src(11, 11, 1);
        src.at(5, 5) = 90;
        // The fill of 7 marks a destination that was never written, as the last case expects.
        Image dst(11, 11, 1, 7);
        filter_engine::params p{&c.f, src.r, dst.r};
        ASSERT_TRUE(filter_engine::apply(p)) << c.name;
        EXPECT_EQ(p.m_dst.m_data, c.resultInSource ? src.bytes.data() : dst.bytes.data())
            << c.name;
        // Read through the raster in params, since apply() may have redirected it to the source
        // buffer.
        const uint8_t* out = p.m_dst.m_data + 5 * p.m_dst.m_pitch + 5;
        if (c.expectAt5 >= 0)
            EXPECT_EQ(*out, c.expectAt5) << c.name;
        else
            EXPECT_TRUE(*out > 0 && *out < 90) << c.name;
    }
}

TEST(FilterEngine, CopyOfHeightZeroCopiesNothingAndSmallerDestinationsAreRefused)
{
    Image src(4, 4, 1, 9);
    Image flat(4, 0, 1);
    Image dst(4, 4, 1);
    filter_engine::raster empty = src.r;
    empty.m_height = 0;
    // Having no rows to copy counts as success.
    EXPECT_TRUE(filter_engine::copy(empty, dst.r));
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(16, 0));

    Image narrow(3, 4, 1), rgba(4, 4, 4);
    EXPECT_FALSE(filter_engine::copy(src.r, narrow.r));
    EXPECT_FALSE(filter_engine::copy(src.r, flat.r));
    EXPECT_FALSE(filter_engine::copy(src.r, rgba.r));
    const filter f = blur(4, 4);
    filter_engine::params p{&f, src.r, narrow.r};
    EXPECT_FALSE(filter_engine::apply(p));
    // A refused filter must leave both the destination raster and its pixels as they were.
    EXPECT_EQ(p.m_dst.m_data, narrow.bytes.data());
    EXPECT_EQ(narrow.bytes, std::vector<uint8_t>(12, 0));
}
