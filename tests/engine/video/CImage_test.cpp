/*
 * Checks CImage pixel by pixel on very small images, comparing raw bytes so that channel order and
 * rounding show. It goes from single pixels and fills through converting, clipped, blended and
 * scaled copies to construction with impossible sizes or foreign memory. New images start cleared,
 * and many tests rely on this: a zero in the result marks a pixel that was not written. 16-bit and
 * 32-bit pixels are listed as little-endian words, so red in ECF_A1R5G5B5 is the bytes 0x00, 0x7C.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/CImage.h"
#include "tests/support/ImageBuilder.h"

using namespace viz;
using namespace viz::video;
using test::Bytes;
using test::imageOf;
using test::Ref;
using test::words;

namespace
{

typedef core::dimension2d<s32> Size;
typedef core::position2d<s32> Pos;
typedef core::rect<s32> Rect;

::testing::AssertionResult sameColor(SColor actual, u32 a, u32 r, u32 g, u32 b)
{
    // On a mismatch the four channels are printed one by one, which a bare comparison of SColor
    // values would not offer.
    if (actual == SColor(a, r, g, b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got a" << actual.getAlpha() << " r" << actual.getRed()
                                         << " g" << actual.getGreen() << " b" << actual.getBlue();
}

} // namespace

TEST(Image, PixelsAreReadByFormat)
{
    struct SCase
    {
        ECOLOR_FORMAT Format;
        Bytes Pixel;
        u32 A, R, G, B;
    };
    // Five-bit channels of ECF_A1R5G5B5 are widened by repeating their top bits: 16 becomes 16 * 8
    // + 4 = 132 and 31 becomes 255. ECF_R5G6B5 is only shifted, so 31 gives 0xF8. ECF_R8G8B8A8 is
    // not read and gives zero in each channel.
    const SCase cases[] = {
        {ECF_A1R5G5B5, {0xFF, 0xFF}, 255, 255, 255, 255},
        {ECF_A1R5G5B5, {0x00, 0x7C}, 0, 255, 0, 0},
        {ECF_A1R5G5B5, {0x10, 0x82}, 255, 0, 132, 132},
        {ECF_R5G6B5, {0x1F, 0xF8}, 255, 0xF8, 0, 0xF8},
        {ECF_R8G8B8, {10, 20, 30}, 255, 10, 20, 30},
        {ECF_A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, 0x80, 0x11, 0x22, 0x33},
        {ECF_R8G8B8A8, {0x33, 0x22, 0x11, 0x80}, 0, 0, 0, 0},
        {ECF_A8, {0x7F}, 0x7F, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Format);
        Ref<CImage> image = imageOf(c.Format, 1, 1, c.Pixel);
        EXPECT_TRUE(sameColor(image->getPixel(0, 0), c.A, c.R, c.G, c.B));
        // Reading just outside the 1x1 image gives a zero colour instead of touching memory beyond
        // it.
        EXPECT_TRUE(sameColor(image->getPixel(1, 0), 0, 0, 0, 0));
        EXPECT_TRUE(sameColor(image->getPixel(0, 1), 0, 0, 0, 0));
    }
}

TEST(Image, SetPixelEncodesByFormatAndIgnoresOutside)
{
    const SColor color(200, 255, 128, 7);
    // Alpha 200 is at least 128 and sets the one-bit alpha; red 255, green 128 and blue 7 shorten
    // to 31, 16 and 0, which packs to 0xFE00. ECF_R8G8B8A8 is not written and stays cleared, and
    // ECF_A8 keeps the alpha alone.
    const std::pair<ECOLOR_FORMAT, Bytes> cases[] = {
        {ECF_A1R5G5B5, {0x00, 0xFE}},
        {ECF_R5G6B5, {0x00, 0xFC}},
        {ECF_R8G8B8, {0xFF, 0x80, 0x07}},
        {ECF_A8R8G8B8, {0x07, 0x80, 0xFF, 0xC8}},
        {ECF_R8G8B8A8, {0x00, 0x00, 0x00, 0x00}},
        {ECF_A8, {0xC8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Ref<CImage> image(VIZ_NEW CImage(c.first, Size(1, 1)));
        image->setPixel(0, 0, color);
        image->setPixel(1, 0, color);
        image->setPixel(0, 1, color);
        EXPECT_EQ(test::pixelBytes(image.get()), c.second);
    }
}

TEST(Image, FillCoversEveryPixelOfTheFormatsItHandles)
{
    // Nine 16-bit pixels do not divide into whole 32-bit words, so a fill that works by words must
    // still reach the last pixel.
    Ref<CImage> odd(VIZ_NEW CImage(ECF_A1R5G5B5, Size(3, 3)));
    odd->fill(SColor(255, 255, 0, 0));
    Bytes nine;
    for (int i = 0; i < 9; ++i)
        nine.insert(nine.end(), {0x00, 0xFC});
    EXPECT_EQ(test::pixelBytes(odd.get()), nine);

    Ref<CImage> argb(VIZ_NEW CImage(ECF_A8R8G8B8, Size(2, 1)));
    argb->fill(SColor(1, 2, 3, 4));
    EXPECT_EQ(test::pixelBytes(argb.get()), words({0x01020304, 0x01020304}));

    Ref<CImage> rgb(VIZ_NEW CImage(ECF_R8G8B8, Size(2, 1)));
    // ECF_R8G8B8 is not a format that fill handles, so the white leaves the cleared bytes as they
    // are.
    rgb->fill(SColor(255, 255, 255, 255));
    EXPECT_EQ(test::pixelBytes(rgb.get()), Bytes(6, 0));
}

TEST(Image, ConvertingCopyCoversEveryFormatPair)
{
    struct SCase
    {
        ECOLOR_FORMAT From;
        Bytes Source;
        ECOLOR_FORMAT To;
        Bytes Expected;
    };
    // In the premultiplied case red 255 scaled by alpha 0x80 is 128, which shortens to 16, and the
    // alpha bit is set: 0xC000. With alpha 0x7F red shortens to 15 and the alpha bit is clear:
    // 0x3C00. Going from 0x7FFF to ECF_R5G6B5 leaves the lowest green bit clear, hence 0xFFDF.
    const SCase cases[] = {
        // Copy kernels with rules of their own.
        {ECF_A8R8G8B8, words({0x80FF0000}), ECF_A1R5G5B5, {0x00, 0xC0}}, // premultiplied
        {ECF_A8R8G8B8, words({0x7FFF0000}), ECF_A1R5G5B5, {0x00, 0x3C}},
        {ECF_R8G8B8, {255, 0, 8}, ECF_A1R5G5B5, {0x01, 0xFC}},
        {ECF_A1R5G5B5, {0x00, 0xFC}, ECF_A8R8G8B8, words({0xFFFF0000})},
        {ECF_A1R5G5B5, {0x01, 0x00}, ECF_A8R8G8B8, words({0x00000008})},
        {ECF_A1R5G5B5, {0x00, 0xFC}, ECF_R8G8B8A8, {0xFF, 0x00, 0x00, 0xFF}},
        {ECF_R8G8B8, {1, 2, 3}, ECF_A8R8G8B8, words({0xFF010203})},
        {ECF_A8R8G8B8, words({0x11223344}), ECF_R8G8B8A8, words({0x22334411})},
        // Pairs that image creation and texture upload ask for as well.
        {ECF_R5G6B5, {0x00, 0xF8}, ECF_A8R8G8B8, words({0xFFF80000})},
        {ECF_A8R8G8B8, words({0xFF102030}), ECF_R8G8B8, {0x10, 0x20, 0x30}},
        {ECF_A1R5G5B5, {0xFF, 0x7F}, ECF_R5G6B5, {0xDF, 0xFF}},
        {ECF_R5G6B5, {0xFF, 0xFF}, ECF_A1R5G5B5, {0xFF, 0xFF}},
        {ECF_A8R8G8B8, words({0xFFFF0000}), ECF_R5G6B5, {0x00, 0xF8}},
        {ECF_R8G8B8, {255, 255, 255}, ECF_R5G6B5, {0xFF, 0xFF}},
        {ECF_R8G8B8A8, words({0x11223344}), ECF_A8R8G8B8, words({0x44112233})},
        {ECF_A8, {0x42}, ECF_A8, {0x42}},
        // No conversion exists: the pixels stay cleared.
        {ECF_A8, {0x42}, ECF_A8R8G8B8, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.From << " -> " << c.To);
        Ref<CImage> source = imageOf(c.From, 1, 1, c.Source);
        // The constructor takes the size from the source and converts the pixels to the format
        // given.
        Ref<CImage> copy(VIZ_NEW CImage(c.To, source.get()));
        EXPECT_EQ(copy->getDimension(), Size(1, 1));
        EXPECT_EQ(test::pixelBytes(copy.get()), c.Expected);
    }
}

TEST(Image, CopiesAreClippedToBothImages)
{
    Ref<CImage> source = imageOf(ECF_A8R8G8B8, 4, 1, words({1, 2, 3, 4}));
    struct SCase
    {
        const char* Name;
        Pos At;
        Rect SourceRect;
        bool Clip;
        Rect ClipRect;
        Bytes Expected;
    };
    // Clipping drops pixels without moving the others. With the position at -2, source pixels 1
    // and 2 fall off the left edge and 3 lands at 0. With a source rectangle starting at -1,
    // target 0 has no source pixel and stays 0, pixel 1 lands at 1, and pixel 4 falls off the
    // right edge.
    const SCase cases[] = {
        {"clip starts inside", Pos(0, 0), Rect(0, 0, 4, 1), true, Rect(2, 0, 4, 1),
         words({0, 0, 3, 4})},
        {"position left of target", Pos(-2, 0), Rect(0, 0, 4, 1), false, Rect(),
         words({3, 4, 0, 0})},
        {"source rect wider than source", Pos(0, 0), Rect(-1, 0, 6, 3), false, Rect(),
         words({0, 1, 2, 3})},
        {"source rect right of source", Pos(0, 0), Rect(5, 0, 9, 1), false, Rect(),
         words({0, 0, 0, 0})},
        {"clip larger than target", Pos(1, 0), Rect(0, 0, 4, 1), true, Rect(-9, -9, 99, 99),
         words({0, 1, 2, 3})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Ref<CImage> target(VIZ_NEW CImage(ECF_A8R8G8B8, Size(4, 1)));
        source->copyTo(target.get(), c.At, c.SourceRect, c.Clip ? &c.ClipRect : nullptr);
        EXPECT_EQ(test::pixelBytes(target.get()), c.Expected);
    }

    // Only source column 3 exists in the requested part, so the second pixel stays cleared.
    Ref<CImage> part(VIZ_NEW CImage(source.get(), Pos(3, 0), Size(2, 1)));
    EXPECT_EQ(test::pixelBytes(part.get()), words({4, 0}));
    // A null source gives an empty image with no pixel memory, whatever size was asked for.
    Ref<CImage> none(VIZ_NEW CImage(nullptr, Pos(0, 0), Size(2, 1)));
    EXPECT_EQ(none->getDimension(), Size(0, 0));
    EXPECT_EQ(none->lock(), nullptr);
}

TEST(Image, AlphaCopyBlendsBySourceAlphaAndColour)
{
    // One-pixel-wide 16-bit images: the alpha bit decides.
    Ref<CImage> opaque = imageOf(ECF_A1R5G5B5, 1, 1, {0x00, 0xFC});
    // Red with its alpha bit clear must leave the blue target alone; the same red with the bit set
    // then replaces the whole word, alpha bit included.
    Ref<CImage> clear = imageOf(ECF_A1R5G5B5, 1, 1, {0x00, 0x7C});
    Ref<CImage> target16 = imageOf(ECF_A1R5G5B5, 1, 1, {0x1F, 0x00});
    const SColor white(255, 255, 255, 255);
    clear->copyToWithAlpha(target16.get(), Pos(0, 0), Rect(0, 0, 1, 1), white);
    EXPECT_EQ(test::pixelBytes(target16.get()), Bytes({0x1F, 0x00}));
    opaque->copyToWithAlpha(target16.get(), Pos(0, 0), Rect(0, 0, 1, 1), white);
    EXPECT_EQ(test::pixelBytes(target16.get()), Bytes({0x00, 0xFC}));

    // 32 bits: alpha 0 keeps, 255 replaces, anything between blends (alpha byte 0).
    Ref<CImage> source = imageOf(ECF_A8R8G8B8, 3, 1, words({0x00123456, 0xFFABCDEF, 0x80FF0000}));
    Ref<CImage> target = imageOf(ECF_A8R8G8B8, 3, 1, words({0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
    source->copyToWithAlpha(target.get(), Pos(0, 0), Rect(0, 0, 3, 1), white);
    // The third pixel mixes red at alpha 0x80 with blue at about half each, giving red 0x80 and
    // blue 0x7E.
    EXPECT_EQ(test::pixelBytes(target.get()), words({0xFF0000FF, 0xFFABCDEF, 0x0080007E}));

    // A colour other than opaque white modulates the source first.
    Ref<CImage> tinted = imageOf(ECF_A8R8G8B8, 1, 1, words({0xFFFF8040}));
    Ref<CImage> black(VIZ_NEW CImage(ECF_A8R8G8B8, Size(1, 1)));
    tinted->copyToWithAlpha(black.get(), Pos(0, 0), Rect(0, 0, 1, 1), SColor(255, 128, 255, 255));
    // Tint 128 takes red from 0xFF to 0x7E. Tint 255 is not neutral here: green 0x80 becomes 0x7E
    // and blue 0x40 becomes 0x3E. The alpha byte is 0, as for a blended pixel.
    EXPECT_EQ(test::pixelBytes(black.get()), words({0x007E7E3E}));
}

TEST(Image, ScalingIntoMemory)
{
    // Same format and size with a wider pitch: row copies, the rest cleared.
    Ref<CImage> rgb = imageOf(ECF_R8G8B8, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The buffer starts as 0xAA, so the zeros in the last two bytes of each 8-byte row must have
    // been written by the copy.
    Bytes memory(16, 0xAA);
    rgb->copyToScaling(memory.data(), 2, 2, ECF_R8G8B8, 8);
    EXPECT_EQ(memory, Bytes({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));

    // Nearest pixel, converting on the way.
    Ref<CImage> two = imageOf(ECF_A8R8G8B8, 2, 1, words({0xFF102030, 0xFF405060}));
    Bytes wide(12, 0);
    // Twice the width, so target columns 0 and 1 take source column 0, and columns 2 and 3 take
    // column 1. Without a pitch argument the row is packed into 12 bytes.
    two->copyToScaling(wide.data(), 4, 1, ECF_R8G8B8);
    EXPECT_EQ(wide,
              Bytes({0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60}));

    Ref<CImage> target(VIZ_NEW CImage(ECF_A8R8G8B8, Size(1, 2)));
    // Shrinking to one column keeps source column 0, and both target rows come from the single
    // source row.
    two->copyToScaling(target.get());
    EXPECT_EQ(test::pixelBytes(target.get()), words({0xFF102030, 0xFF102030}));
}

TEST(Image, BoxFilterShiftsByTheLargestPowerOfTwoInTheBox)
{
    Ref<CImage> source(VIZ_NEW CImage(ECF_A8R8G8B8, Size(3, 3)));
    source->fill(SColor(10, 10, 10, 10));
    Ref<CImage> target(VIZ_NEW CImage(ECF_A8R8G8B8, Size(1, 1)));
    // A 3×3 box sums 90 and divides by 8.
    source->copyToScalingBoxFilter(target.get(), 0);
    // The box holds 9 pixels and the largest power of two within it is 8, so 90 >> 3 gives 11, not
    // the true average of 10.
    EXPECT_TRUE(sameColor(target->getPixel(0, 0), 11, 11, 11, 11));
    // The last argument is added to each channel after the division, 11 + 5 = 16, and the sum is
    // limited to 0 to 255.
    source->copyToScalingBoxFilter(target.get(), 5);
    EXPECT_TRUE(sameColor(target->getPixel(0, 0), 16, 16, 16, 16));
    source->copyToScalingBoxFilter(target.get(), 300);
    EXPECT_TRUE(sameColor(target->getPixel(0, 0), 255, 255, 255, 255));
    source->copyToScalingBoxFilter(target.get(), -300);
    EXPECT_TRUE(sameColor(target->getPixel(0, 0), 0, 0, 0, 0));

    // Empty images on either side change nothing.
    Ref<CImage> empty(VIZ_NEW CImage(ECF_A8R8G8B8, Size(0, 0)));
    source->copyToScalingBoxFilter(empty.get(), 0);
    // The bias of 7 would show in the target if the empty source were treated as black pixels.
    empty->copyToScalingBoxFilter(target.get(), 7);
    EXPECT_TRUE(sameColor(target->getPixel(0, 0), 0, 0, 0, 0));
}

TEST(Image, SizesThatCannotBeHeldGiveEmptyImages)
{
    // A side that is negative or zero is refused, and so is a byte count beyond 32 bits: 70000 *
    // 70000 * 4 is about 19.6 billion although each side is small.
    const Size sizes[] = {Size(-1, 5), Size(5, 0), Size(70000, 70000), Size(0x7FFFFFFF, 2)};
    for (const Size& size : sizes) {
        Ref<CImage> image(VIZ_NEW CImage(ECF_A8R8G8B8, size));
        EXPECT_EQ(image->getDimension(), Size(0, 0));
        EXPECT_EQ(image->lock(), nullptr);
        EXPECT_EQ(image->getImageDataSizeInBytes(), 0u);
    }

    Ref<CImage> fresh(VIZ_NEW CImage(ECF_R5G6B5, Size(5, 3)));
    // Five 16-bit pixels take 10 bytes with no row padding, so three rows take 30.
    EXPECT_EQ(fresh->getPitch(), 10u);
    EXPECT_EQ(test::pixelBytes(fresh.get()), Bytes(30, 0));

    // Foreign memory is used in place.
    u8* block = new u8[4]{1, 2, 3, 4};
    Ref<CImage> over(VIZ_NEW CImage(ECF_A8R8G8B8, Size(1, 1), block, true, true));
    // The same address comes back, so the pixels were not copied. The test does not delete the
    // block itself.
    EXPECT_EQ(over->lock(), block);
    EXPECT_EQ(over->getRedMask(), 0xFF0000u);
    EXPECT_EQ(over->getAlphaMask(), 0xFF000000u);
}
