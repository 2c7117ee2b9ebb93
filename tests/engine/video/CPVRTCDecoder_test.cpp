/*
 * Feeds the PVRTC decoder blocks put together from a modulation word and two colours, and reads
 * single pixels back from the RGBA output. Uniform blocks isolate the modulation weights, mixed
 * blocks show the storage order and the blend between block centres, and the last test covers the
 * smallest sizes and refused input. The tests share one helper that decodes into a fresh buffer
 * and one that picks a pixel out of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/video/CPVRTCDecoder.h"
#include "tests/support/TextureBuilder.h"

using namespace viz;
using namespace viz::video;

namespace
{

struct SRgba
{
    int R, G, B, A;
    bool operator==(const SRgba& o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
};

std::ostream& operator<<(std::ostream& out, const SRgba& c)
{
    return out << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
}

std::vector<uint8_t> decode(const std::vector<uint8_t>& data, int w, int h, bool twoBpp,
                            bool alpha = true)
{
    // The 0xCD fill makes a pixel the decoder leaves unwritten read as (205, 205, 205, 205), which
    // no test here expects.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0xCD);
    EXPECT_TRUE(CPVRTCDecoder::decode(data.data(), data.size(), w, h, twoBpp, alpha, out.data()));
    return out;
}

SRgba at(const std::vector<uint8_t>& pixels, int w, int x, int y)
{
    // Rows are packed without padding, four bytes a pixel: in an image 8 wide, pixel (6, 2) starts
    // at byte (2 * 8 + 6) * 4 = 88.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

const uint16_t Red = test::pvrtcOpaqueA(31, 0, 0);
const uint16_t Green = test::pvrtcOpaqueB(0, 31, 0);

} // namespace

// Every block the same, so the blend between blocks changes nothing and each
// pixel is colour A and colour B mixed by its modulation weight.
TEST(PVRTCDecoder, OneColourBlocksDecodeToTheirColours)
{
    struct SCase
    {
        const char* What;
        bool TwoBpp;
        uint32_t Modulation;
        uint16_t A, B;
        bool Mode;
        bool Alpha;
        SRgba Expected;
    };
    const uint16_t white = test::pvrtcTranslucentB(4, 15, 15, 15);
    // Code 01 in each pair of bits gives B three eighths: red 255 * 5/8 = 159 and green 255 * 3/8
    // = 96, rounded. With the mode bit set, 01 and 10 both mix half and half, and 10 also clears
    // alpha. The translucent B has alpha 4 of 7, widened to 8 of 15, hence 136.
    const SCase cases[] = {
        {"4 bits, weight 0", false, 0x00000000, Red, Green, false, true, {255, 0, 0, 255}},
        {"4 bits, weight 3/8", false, 0x55555555, Red, Green, false, true, {159, 96, 0, 255}},
        {"4 bits, weight 5/8", false, 0xAAAAAAAA, Red, Green, false, true, {96, 159, 0, 255}},
        {"4 bits, weight 1", false, 0xFFFFFFFF, Red, Green, false, true, {0, 255, 0, 255}},
        {"4 bits, punch-through half",
         false,
         0x55555555,
         Red,
         Green,
         true,
         true,
         {128, 128, 0, 255}},
        {"4 bits, punch-through hole", false, 0xAAAAAAAA, Red, Green, true, true, {128, 128, 0, 0}},
        {"4 bits, translucent B", false, 0xFFFFFFFF, Red, white, false, true, {255, 255, 255, 136}},
        {"4 bits, translucent B without alpha",
         false,
         0xFFFFFFFF,
         Red,
         white,
         false,
         false,
         {255, 255, 255, 255}},
        {"2 bits, direct A", true, 0x00000000, Red, Green, false, true, {255, 0, 0, 255}},
        {"2 bits, direct B", true, 0xFFFFFFFF, Red, Green, false, true, {0, 255, 0, 255}},
        {"2 bits, interpolated B", true, 0xFFFFFFFF, Red, Green, true, true, {0, 255, 0, 255}},
        {"2 bits, interpolated A", true, 0x00000000, Red, Green, true, true, {255, 0, 0, 255}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A 2-bit block covers 8 by 4 pixels and a 4-bit one 4 by 4, so either size takes 2 by 2
        // blocks, the four that are passed in.
        const int w = c.TwoBpp ? 16 : 8, h = 8;
        const std::vector<uint8_t> pixels =
            decode(test::repeatBlock(test::pvrtcBlock(c.Modulation, c.A, c.B, c.Mode), 4), w, h,
                   c.TwoBpp, c.Alpha);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(at(pixels, w, x, y), c.Expected) << "pixel " << x << ", " << y;
    }
}

TEST(PVRTCDecoder, BlocksAreStoredInMortonOrderWithYLowest)
{
    // 2×2 blocks of 4×4 pixels: memory order (0,0), (0,1), (1,0), (1,1).
    const std::vector<uint8_t> red = test::pvrtcBlock(0, Red, Green);
    const std::vector<uint8_t> green = test::pvrtcBlock(0xFFFFFFFF, Red, Green);
    std::vector<uint8_t> data;
    // Third in memory is block (1, 0). Were x the lowest bit, the green block would land at (0, 1)
    // and pixel (2, 6) would turn green instead of (6, 2).
    for (const auto* b : {&red, &red, &green, &red})
        data.insert(data.end(), b->begin(), b->end());
    const std::vector<uint8_t> pixels = decode(data, 8, 8, false);
    // Block centres carry their block's colours alone; between them the
    // colours blend, so block (1, 0) alone decides pixel (6, 2).
    EXPECT_EQ(at(pixels, 8, 2, 2), (SRgba{255, 0, 0, 255}));
    EXPECT_EQ(at(pixels, 8, 6, 2), (SRgba{0, 255, 0, 255}));
    EXPECT_EQ(at(pixels, 8, 2, 6), (SRgba{255, 0, 0, 255}));
    EXPECT_EQ(at(pixels, 8, 6, 6), (SRgba{255, 0, 0, 255}));
}

TEST(PVRTCDecoder, BilinearColoursBlendBetweenBlockCentres)
{
    // Colour A differs per block column (red, then black); modulation 0.
    const uint16_t black = test::pvrtcOpaqueA(0, 0, 0);
    std::vector<uint8_t> data;
    // The first two blocks in memory are column 0 and the last two column 1, so the rows agree and
    // only x affects the blend.
    for (uint16_t a : {Red, Red, black, black}) {
        const std::vector<uint8_t> b = test::pvrtcBlock(0, a, Green);
        data.insert(data.end(), b.begin(), b.end());
    }
    const std::vector<uint8_t> pixels = decode(data, 8, 8, false);
    // Pixel 4 lies halfway between the centres at 2 and 6; pixel 0 halfway
    // between 2 and the wrapped centre at -2.
    EXPECT_EQ(at(pixels, 8, 4, 3).R, 128);
    EXPECT_EQ(at(pixels, 8, 0, 3).R, 128);
    // One step of four from the centre at 2: 3/4 of 255 is 191.25, read as 191.
    EXPECT_EQ(at(pixels, 8, 3, 3).R, 191);
}

TEST(PVRTCDecoder, SmallLevelsUseTheMinimumBlocksAndShortDataIsRefused)
{
    const std::vector<uint8_t> data = test::repeatBlock(test::pvrtcBlock(0, Red, Green), 4);
    // Two blocks a side is the least: 2 * 2 * 8 bytes = 32, even for a single pixel.
    EXPECT_EQ(CPVRTCDecoder::getDataSize(1, 1, false), 32u);
    EXPECT_EQ(CPVRTCDecoder::getDataSize(1, 1, true), 32u);
    EXPECT_EQ(CPVRTCDecoder::getDataSize(64, 32, true), 8u * 8 * 8);
    EXPECT_EQ(at(decode(data, 1, 1, false), 1, 0, 0), (SRgba{255, 0, 0, 255}));
    EXPECT_EQ(at(decode(data, 2, 1, true), 2, 1, 0), (SRgba{255, 0, 0, 255}));
    // A side that is not a whole number of blocks repeats the covered area.
    EXPECT_EQ(at(decode(data, 10, 4, false), 10, 9, 3), (SRgba{255, 0, 0, 255}));

    std::vector<uint8_t> out(16 * 4);
    // One byte short of the 32 is refused, and so is a zero width with enough data.
    EXPECT_FALSE(CPVRTCDecoder::decode(data.data(), 31, 4, 4, false, true, out.data()));
    EXPECT_FALSE(CPVRTCDecoder::decode(data.data(), 32, 0, 4, false, true, out.data()));
}
