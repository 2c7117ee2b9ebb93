/*
 * Pins down the packed colour type and its floating-point counterpart: channel order, blending and
 * conversion. The packed constructor takes alpha first while the float one takes it last, so
 * arguments cannot be moved between them unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/video/SColor.h"

using namespace viz;
using namespace viz::video;

TEST(SColor, RedIsTheLowByteAndMemoryOrderIsRGBA)
{
    const SColor c(0x40, 0x10, 0x20, 0x30);
    // Alpha sits in the top byte, so on a little-endian machine the bytes in memory run red,
    // green, blue, alpha.
    EXPECT_EQ(c.color, 0x40302010u);
    u8 bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 0x30);
    EXPECT_EQ(bytes[3], 0x40);
    EXPECT_EQ(c.getRed(), 0x10u);
    EXPECT_EQ(c.getGreen(), 0x20u);
    EXPECT_EQ(c.getBlue(), 0x30u);
    EXPECT_EQ(c.getAlpha(), 0x40u);

    SColor d = c;
    // Only the low eight bits are kept; the extra bit must not spill into blue, which stays 0x30.
    d.setGreen(0x1FF);
    EXPECT_EQ(d.color, 0x4030FF10u);
}

TEST(SColor, InterpolationClampsTheFactor)
{
    const SColor white(255, 255, 255, 255);
    const SColor transparentBlack(0, 0, 0, 0);
    struct Case
    {
        f32 d;
        SColor expected;
    };
    // The factor is the weight of the colour the method is called on, so 1 gives white. At 0.25
    // the result is 63.75, cut to 63. NaN counts as 1.
    const Case cases[] = {
        {0.5f, SColor(127, 127, 127, 127)},
        {2.0f, white},
        {1.0f, white},
        {-1.0f, transparentBlack},
        {0.0f, transparentBlack},
        {0.25f, SColor(63, 63, 63, 63)},
        {std::numeric_limits<f32>::quiet_NaN(), white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(white.getInterpolated(transparentBlack, c.d).color, c.expected.color) << c.d;

    // Each channel separately: own + (1 − d) × (other − own), truncated.
    const SColor a(200, 10, 100, 0);
    const SColor b(0, 20, 0, 255);
    // Alpha falls from 200 by 0.7 * 200 to 60, and blue rises to 178.5, cut to 178.
    EXPECT_EQ(a.getInterpolated(b, 0.3f).color, SColor(60, 17, 30, 178).color);
    EXPECT_EQ(transparentBlack.getInterpolated(white, 0.5f).color,
              SColor(127, 127, 127, 127).color);
}

TEST(SColor, QuadraticInterpolationRunsFromThisToTheLast)
{
    const SColor a(0, 0, 0, 0);
    const SColor mid(255, 255, 255, 255);
    const SColor end(100, 100, 100, 100);
    EXPECT_EQ(a.getInterpolated_quadratic(mid, end, 0.0f), a);
    EXPECT_EQ(a.getInterpolated_quadratic(mid, end, 1.0f), end);
    // The weights at 0.5 are 0.25, 0.5 and 0.25: 0 + 127.5 + 25 = 152.5, cut to 152.
    EXPECT_EQ(a.getInterpolated_quadratic(mid, end, 0.5f), SColor(152, 152, 152, 152));
}

TEST(SColor, PackedFormatConversions)
{
    const SColor c(40, 10, 20, 30);
    EXPECT_EQ(c.toA8R8G8B8(), 0x280a141eu);
    EXPECT_EQ(SColor::fromA8R8G8B8(0x280a141eu), c);

    // Five-bit channels widen to the full range, so 31 becomes 255 and not 248.
    const SColor white = SColor::fromA1R5G5B5(0xFFFF);
    EXPECT_EQ(white, SColor(255, 255, 255, 255));
    const SColor red = SColor::fromA1R5G5B5(0x7C00);
    EXPECT_EQ(red, SColor(0, 255, 0, 0));

    // The single alpha bit is set from 128 upwards.
    EXPECT_EQ(SColor(128, 255, 0, 0).toA1R5G5B5(), 0xFC00);
    EXPECT_EQ(SColor(127, 255, 0, 0).toA1R5G5B5(), 0x7C00);
    // Low bits are dropped: 8 becomes 1, 255 becomes 63 in the six green bits, and 16 becomes 2.
    // Alpha is not stored.
    EXPECT_EQ(SColor(255, 8, 255, 16).toR5G6B5(), (1 << 11) | (63 << 5) | 2);
}

TEST(SColorf, ConvertsChannelByChannel)
{
    const SColorf f(SColor(255, 51, 102, 0));
    EXPECT_FLOAT_EQ(f.r, 0.2f);
    EXPECT_FLOAT_EQ(f.g, 0.4f);
    EXPECT_FLOAT_EQ(f.b, 0.0f);
    EXPECT_FLOAT_EQ(f.a, 1.0f);

    // Covers every channel value, since a float rounded slightly low would lose one when cut back
    // to an integer.
    for (u32 v = 0; v < 256; ++v) {
        const SColor c(v, 255 - v, v / 2, v);
        EXPECT_EQ(SColorf(c).toSColor(), c) << v;
    }

    const SColorf outOfRange(2.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), 0.5f);
    // Values are clamped to 0 to 1, NaN becomes 0, and alpha 0.5 gives 127.5, cut to 127.
    EXPECT_EQ(outOfRange.toSColor(), SColor(127, 255, 0, 0));
}

TEST(SColorf, InterpolationWeightsThisColourByD)
{
    const SColorf a(1, 0, 0, 1);
    const SColorf b(0, 1, 0, 0);
    // As with the packed type, 0.75 is the share of a, so red stays at 0.75 and green takes 0.25
    // from b.
    const SColorf m = a.getInterpolated(b, 0.75f);
    EXPECT_FLOAT_EQ(m.r, 0.75f);
    EXPECT_FLOAT_EQ(m.g, 0.25f);
    EXPECT_FLOAT_EQ(m.a, 0.75f);
    const SColorf defaults;
    // A default colour is opaque.
    EXPECT_EQ(defaults.a, 1.0f);
}
