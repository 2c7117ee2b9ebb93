/*
 * Compares the bit-level encoding of SWF primitives and records with bytes packed by hand. Bit
 * fields fill each byte from the top, byte-sized values start on a fresh byte, and take() returns
 * the bytes and leaves the writer empty for reuse. Rectangles, matrices and colour transforms
 * build on this by writing a field width first, then fields of that width.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/swf/BitWriter.h"

using namespace tools::swf;

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(BitWriter, FieldsPackMostSignificantBitFirstAndAlignedValuesAreLittleEndian)
{
    BitWriter w;
    // The first argument of ub and sb is the width. The bits 101 11111 101 1 fill 0xBF and half of
    // the next byte; u16 pads that one to 0xB0 before writing.
    w.ub(3, 5).ub(5, 31).sb(3, -3).ub(1, 1).u16(0x1234).u32(0xAABBCCDD).s16(-2);
    EXPECT_EQ(w.take(), (Bytes{0xBF, 0xB0, 0x34, 0x12, 0xDD, 0xCC, 0xBB, 0xAA, 0xFE, 0xFF}));
}

TEST(BitWriter, VariableLengthValuesTakeSevenBitsAByte)
{
    BitWriter w;
    // The low seven bits go first, and the top bit marks that more follow: 128 becomes 0x80 0x01.
    // The largest value needs five bytes, the last holding its remaining four bits.
    w.vu32(0x7F).vu32(128).vu32(0xFFFFFFFF);
    EXPECT_EQ(w.take(), (Bytes{0x7F, 0x80, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
}

TEST(BitWriter, BitCountsAreTheFewestThatHoldTheValue)
{
    struct Case
    {
        int32_t Value;
        unsigned Signed;
    };
    // Positive values need a sign bit, so 32768 takes 17 bits while -32768 fits in 16. Zero takes
    // none.
    for (const Case& c : {Case{0, 0},
                          {1, 2},
                          {-1, 1},
                          {-2, 2},
                          {20, 6},
                          {-20, 6},
                          {11000, 15},
                          {32768, 17},
                          {-32768, 16},
                          {INT32_MIN, 32},
                          {INT32_MAX, 32}})
        EXPECT_EQ(BitWriter::signedBits(c.Value), c.Signed) << c.Value;
    EXPECT_EQ(BitWriter::unsignedBits(0), 0u);
    EXPECT_EQ(BitWriter::unsignedBits(4), 3u);
    EXPECT_EQ(BitWriter::unsignedBits(0xFFFFFFFF), 32u);
}

TEST(BitWriter, RectanglesMatchTheirHandPackedBytes)
{
    struct Case
    {
        Rect R;
        Bytes Expected;
    };
    // The widest of the four fields sets the width for all: 11000 needs 14 bits plus a sign,
    // giving 15.
    const Case cases[] = {
        // Nbits 15: 01111, 0, 11000, 0, 8000.
        {{0, 11000, 0, 8000}, {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
        // Nbits 2: 00010 11 01 00 00.
        {{-1, 1, 0, 0}, {0x16, 0x80}},
        {{0, 0, 0, 0}, {0x00}},
        // Nbits 6: 00110 000000 010100 000000 010100.
        {{0, 20, 0, 20}, {0x30, 0x0A, 0x00, 0xA0}},
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.rect(c.R);
        EXPECT_EQ(w.take(), c.Expected) << c.R.XMax;
    }
}

TEST(BitWriter, MatricesMatchTheirHandPackedBytes)
{
    Matrix rotate;
    rotate.Skew0 = 0.5;
    rotate.Skew1 = -0.5;
    struct Case
    {
        const char* Name;
        Matrix M;
        Bytes Expected;
    };
    // Scale and skew are 16.16 fixed point: 2.0 is 131072, which needs 19 signed bits, so 0.5 is
    // widened to match. Absent parts cost one flag bit, but the translation width is always
    // written.
    const Case cases[] = {
        {"identity", Matrix{}, {0x00}},
        // 0 0 01000 01100100 11101100.
        {"translate", Matrix::translate(100, -20), {0x10, 0xC9, 0xD8}},
        // 1 10011 (2.0 in 19 bits) (0.5 in 19 bits) 0 00000.
        {"scale", Matrix::scale(2, 0.5), {0xCD, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
        // 0 1 10001 (0.5 in 17 bits) (-0.5 in 17 bits) 00000.
        {"rotate", rotate, {0x62, 0x80, 0x00, 0xC0, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.matrix(c.M);
        EXPECT_EQ(w.take(), c.Expected) << c.Name;
    }
}

TEST(BitWriter, ColourTransformsWriteOnlyTheTermsTheyNeed)
{
    ColorTransform both;
    both.MultR = 0.5;
    both.AddR = 10;
    ColorTransform offsets;
    offsets.AddR = 1;
    offsets.AddG = -1;
    offsets.AddA = 100; // dropped by the form without alpha

    // Multipliers are 8.8 fixed point, so an unchanged 1.0 is 256 and forces 10 signed bits. In
    // the second case the dropped alpha offset of 100 doesn't widen the fields, which stay at 2
    // bits.
    BitWriter w;
    // 1 1 1010, multipliers 128 256 256 256, offsets 10 0 0 0 in 10 bits each.
    w.cxform(both, true);
    EXPECT_EQ(w.take(), (Bytes{0xE8, 0x80, 0x40, 0x10, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}));
    // 1 0 0010 01 11 00.
    w.cxform(offsets, false);
    EXPECT_EQ(w.take(), (Bytes{0x89, 0xC0}));
    w.cxform(ColorTransform{}, true);
    EXPECT_EQ(w.take(), (Bytes{0x00}));
}

TEST(BitWriter, TagsTakeTheLongHeaderFrom63Bytes)
{
    // The short header is the tag code times 64 plus the length: 9 * 64 + 3 is 0x0243.
    BitWriter w;
    w.tag(1, {});
    w.tag(9, {0x10, 0x20, 0x30});
    w.tag(77, Bytes(62, 0xAB));
    EXPECT_EQ(Bytes(w.data().begin(), w.data().begin() + 7),
              (Bytes{0x40, 0x00, 0x43, 0x02, 0x10, 0x20, 0x30}));
    EXPECT_EQ(w.data()[7], 0x7E);
    EXPECT_EQ(w.data()[8], 0x13);

    BitWriter l;
    l.tag(77, Bytes(63, 0xAB));
    // Passing true forces the long form for one byte: the length bits read 63 and the real length
    // follows in 32 bits.
    l.tag(2, {0x01}, true);
    const Bytes& d = l.data();
    ASSERT_EQ(d.size(), 6u + 63 + 7);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 6), (Bytes{0x7F, 0x13, 0x3F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(d.begin() + 69, d.end()), (Bytes{0xBF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01}));
}

} // namespace
