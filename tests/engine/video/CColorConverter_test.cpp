/*
 * Runs CColorConverter on tiny hand-made pixel rows and compares the output value by value. The
 * first tests cover whole images, where row padding, flipping and channel swapping meet; the later
 * ones cover runs of single pixels and the dispatch by format in convert_viaFormat. The unit of
 * the line pad differs between functions, so each test states its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/video/CColorConverter.h"

using namespace viz;
using namespace viz::video;

TEST(ColorConverter, OneBitRowsSkipTheRestOfTheirLastByteAndThePad)
{
    // Two rows of 3 pixels, each in one byte plus one pad byte; flipped.
    const u8 in[] = {0xA0, 0xEE, 0x60, 0xEE};
    std::vector<s16> out(6, 0);
    CColorConverter::convert1BitTo16Bit(in, out.data(), 3, 2, 1, true);
    // A set bit becomes white, 0xFFFF, and a clear one opaque black, 0x8000. The second row, 0x60,
    // starts with bits 0 1 1 and comes out first because of the flip; 0xA0 gives 1 0 1.
    const std::vector<u16> expected = {0x8000, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0xFFFF};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<u16>(out[i]), expected[i]) << i;
}

TEST(ColorConverter, PaletteRowsBecomeOpaque16BitPixels)
{
    // Entries are 0xRRGGBB without alpha, yet the converted pixels get their alpha bit set.
    // Entries past the fourth are zero.
    const s32 palette[16] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // 4 bits, width 3: the low nibble of the second byte is skipped.
    const u8 nibbles[] = {0x12, 0x3F, 0x21, 0x0F};
    std::vector<s16> out(6, 0);
    CColorConverter::convert4BitTo16Bit(nibbles, out.data(), 3, 2, palette, 0, false);
    // The high nibble is the left pixel: 0x12 0x3F reads as 1, 2, 3, which is red, green, blue.
    const std::vector<u16> expected4 = {0xFC00, 0x83E0, 0x801F, 0x83E0, 0xFC00, 0x8000};
    for (size_t i = 0; i < expected4.size(); ++i)
        EXPECT_EQ(static_cast<u16>(out[i]), expected4[i]) << i;

    // The 9 after each pair is the pad byte; if it were read as a pixel, an extra black would
    // appear in the output.
    const u8 indices[] = {1, 2, 9, 3, 0, 9};
    CColorConverter::convert8BitTo16Bit(indices, out.data(), 2, 2, palette, 1, true);
    const std::vector<u16> expected8 = {0x801F, 0x8000, 0xFC00, 0x83E0};
    for (size_t i = 0; i < expected8.size(); ++i)
        EXPECT_EQ(static_cast<u16>(out[i]), expected8[i]) << i;
}

TEST(ColorConverter, TrueColourRowsAreCopiedFlippedAndSwapped)
{
    const u8 in24[] = {1, 2, 3, 0, 4, 5, 6, 0};
    u8 out24[6] = {};
    // Flipping the two rows and swapping the outer bytes of each pixel together reverse the whole
    // sequence.
    CColorConverter::convert24BitTo24Bit(in24, out24, 1, 2, 1, true, true);
    EXPECT_EQ(std::vector<u8>(out24, out24 + 6), std::vector<u8>({6, 5, 4, 3, 2, 1}));

    // The 16-bit line pad is taken down to an even byte count.
    const s16 in16[] = {1, 2, 0, 3, 4};
    s16 out16[4] = {};
    // A pad of 3 bytes counts as 2, so one s16, the 0, is skipped between the rows.
    CColorConverter::convert16BitTo16Bit(in16, out16, 2, 2, 3, false);
    EXPECT_EQ(std::vector<s16>(out16, out16 + 4), std::vector<s16>({1, 2, 3, 4}));

    // The 32-bit line pad counts pixels.
    const s32 in32[] = {1, 9, 2, 9};
    s32 out32[2] = {};
    CColorConverter::convert32BitTo32Bit(in32, out32, 1, 2, 1, true);
    EXPECT_EQ(std::vector<s32>(out32, out32 + 2), std::vector<s32>({2, 1}));
}

TEST(ColorConverter, WriterRunsProduceTheirByteOrders)
{
    const u16 a1 = 0x7C1F; // red and blue full, alpha clear
    u8 out[4] = {};
    CColorConverter::convert_A1R5G5B5toR8G8B8(&a1, 1, out);
    EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>({0xF8, 0x00, 0xF8}));
    // Magenta reads the same in both byte orders, so pure red is needed to tell them apart: from
    // 16 bits, the R8G8B8 run writes blue first and the B8G8R8 run red first.
    const u16 red = 0x7C00;
    CColorConverter::convert_A1R5G5B5toR8G8B8(&red, 1, out);
    EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>({0x00, 0x00, 0xF8}));
    CColorConverter::convert_A1R5G5B5toB8G8R8(&red, 1, out);
    EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>({0xF8, 0x00, 0x00}));

    const u32 argb = 0x80102030;
    CColorConverter::convert_A8R8G8B8toR8G8B8(&argb, 1, out);
    // From 32 bits the same suffix means the opposite order: here R8G8B8 puts red first.
    EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>({0x10, 0x20, 0x30}));
    CColorConverter::convert_A8R8G8B8toB8G8R8(&argb, 1, out);
    EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>({0x30, 0x20, 0x10}));

    // R5G6B5 to A1R5G5B5 drops the lowest green bit and sets alpha.
    const u16 green = 0x07E0;
    u16 converted = 0;
    CColorConverter::convert_R5G6B5toA1R5G5B5(&green, 1, &converted);
    EXPECT_EQ(converted, 0x83E0);
}

TEST(ColorConverter, ViaFormatCoversTheFiveColourFormats)
{
    const u8 source[4] = {0x11, 0x22, 0x33, 0x44};
    // Both loops walk the enumerators as consecutive numbers from ECF_A1R5G5B5 to ECF_R8G8B8A8.
    for (int from = ECF_A1R5G5B5; from <= ECF_R8G8B8A8; ++from) {
        for (int to = ECF_A1R5G5B5; to <= ECF_R8G8B8A8; ++to) {
            u8 out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
            EXPECT_TRUE(CColorConverter::convert_viaFormat(source, ECOLOR_FORMAT(from), 1, out,
                                                           ECOLOR_FORMAT(to)))
                << from << " -> " << to;
            const u32 written = getBytesPerPixelFromFormat(ECOLOR_FORMAT(to));
            // A 2-byte target, for example, must leave bytes 2 and 3 at the 0xEE they were filled
            // with.
            for (u32 i = written; i < 4; ++i)
                EXPECT_EQ(out[i], 0xEE) << from << " -> " << to << " wrote past its pixel";
        }
    }
    // ECF_A8 is refused as source and as target, and a refusal must leave the output untouched.
    u8 out[4] = {};
    EXPECT_FALSE(CColorConverter::convert_viaFormat(source, ECF_A8, 1, out, ECF_A8R8G8B8));
    EXPECT_FALSE(CColorConverter::convert_viaFormat(source, ECF_A8R8G8B8, 1, out, ECF_A8));
    EXPECT_EQ(std::vector<u8>(out, out + 4), std::vector<u8>(4, 0));

    // Red-first words reach the other formats through ARGB.
    const u32 rgba = 0xFF000080; // red 255, alpha 0x80
    u16 a1 = 0;
    CColorConverter::convert_viaFormat(&rgba, ECF_R8G8B8A8, 1, &a1, ECF_A1R5G5B5);
    // Alpha 0x80 has its top bit set, so the alpha bit is 1; red 255 becomes 31, giving 0x8000 |
    // 0x7C00.
    EXPECT_EQ(a1, 0xFC00);
}
