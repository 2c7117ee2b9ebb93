/*
 * Feeds hand-built bytes to the SWF stream reader and checks the values, positions and failure
 * marks that come back. BitWriter composes the input and ByteStream offers it as the stream In.
 * Reads depend on order, since each one starts where the last stopped and an open tag limits how
 * far they may go. A read that would cross the limit answers zero or empty and marks the stream as
 * failed; closing the tag moves to its end and restores the mark of the enclosing level.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "swf/base/bq_string.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/base/stream.h"
#include "tests/support/ByteStream.h"
#include "tools/swf/BitWriter.h"

using namespace swfplayer;
using test::ByteStream;
using tools::swf::BitWriter;
using tools::swf::ColorTransform;
using tools::swf::Matrix;

namespace
{

// The byte is not zero on purpose: a reader that strayed into the filler would see 0xABAB as a tag
// header and not the 0 that ends a movie.
std::vector<uint8_t> filler(size_t n)
{
    return std::vector<uint8_t>(n, 0xAB);
}

} // namespace

TEST(Stream, ReadsBitFieldsMostSignificantFirst)
{
    ByteStream s(BitWriter()
                     .ub(3, 0b101)
                     .ub(5, 0b11111)
                     .ub(3, 0b101)
                     .ub(1, 1)
                     .ub(4, 0)
                     .ub(32, 0xDEADBEEF)
                     .ub(32, 0x80000000)
                     .ub(2, 0b10)
                     .take());
    EXPECT_EQ(5u, s.In.read_uint(3));
    EXPECT_EQ(31u, s.In.read_uint(5));
    // The top bit of a signed field is its sign: 101 is 5 unsigned and 5 - 8 = -3 here, while a
    // single 1 bit gives 1 - 2 = -1.
    EXPECT_EQ(-3, s.In.read_sint(3));
    EXPECT_EQ(-1, s.In.read_sint(1));
    // A field of width zero answers 0 and consumes no bits; otherwise the four zero bits and the
    // words after them would be read shifted.
    EXPECT_EQ(0u, s.In.read_uint(0));
    EXPECT_EQ(0, s.In.read_sint(0));
    EXPECT_EQ(0u, s.In.read_uint(4));
    EXPECT_EQ(0xDEADBEEFu, s.In.read_uint(32)); // spans five bytes off the boundary
    EXPECT_EQ(INT32_MIN, s.In.read_sint(32));
    EXPECT_TRUE(s.In.read_bool());
    EXPECT_FALSE(s.In.read_bool());
    EXPECT_FALSE(s.In.has_failed());
}

TEST(Stream, AlignedReadsStartAtTheNextByte)
{
    // After three bits the writer and the reader both skip the other five, so the bytes count up
    // as 1 + 1 + 2 + 4 + 4 + 8 + 1 = 21, the position checked last.
    ByteStream s(BitWriter()
                     .ub(3, 0b111)
                     .u8(0x42)
                     .u16(0xFFFE)
                     .u32(0x00018000)
                     .u32(0x3FC00000)
                     .u32(0)          // the low word of 2.5 ...
                     .u32(0x40040000) // ... and its high word
                     .u8(0x80)
                     .take());
    EXPECT_EQ(7u, s.In.read_uint(3));
    EXPECT_EQ(0x42, s.In.read_u8());
    EXPECT_EQ(-2, s.In.read_s16());
    // Fixed point with 16 fraction bits: 0x00018000 is 98304, and 98304 / 65536 = 1.5. The next
    // word gives the same number as an IEEE float.
    EXPECT_FLOAT_EQ(1.5f, s.In.read_fixed());
    EXPECT_FLOAT_EQ(1.5f, s.In.read_float());
    EXPECT_DOUBLE_EQ(2.5, s.In.read_double());
    EXPECT_EQ(-128, s.In.read_s8());
    EXPECT_EQ(21, s.In.get_position());
}

TEST(Stream, HalfFloatsUseBiasSixteen)
{
    // One sign bit, five exponent bits and ten mantissa bits. 0x4200 has exponent 16 and mantissa
    // 512, so it is 2^(16 - 16) * (1 + 512 / 1024) = 1.5. For 0x0001 the mantissa moves up 13
    // places into a float with exponent 0, which is 2^13 * 2^-149 = 2^-136.
    const std::pair<uint16_t, float> cases[] = {
        {0x3C00, 0.5f},
        {0x4000, 1.0f},
        {0xBC00, -0.5f},
        {0x4200, 1.5f},
        {0x7C00, 32768.0f},               // exponent 31 is an ordinary one
        {0x0001, std::ldexp(1.0f, -136)}, // exponent 0: the raw bits
        {0x0000, 0.0f},
    };
    for (const auto& c : cases) {
        ByteStream s(BitWriter().u16(c.first).take());
        EXPECT_EQ(c.second, s.In.read_float16()) << std::hex << c.first;
    }
}

TEST(Stream, VariableLengthIntegers)
{
    // Seven bits per byte, the lowest group first, with the top bit saying that another byte
    // follows: 0x80, 0x01 is 0 + (1 << 7) = 128. The last case still has its continuation bit set
    // in the fifth byte, yet the sixth is left unread.
    const std::pair<std::vector<uint8_t>, uint32_t> cases[] = {
        {{0x7F}, 127},
        {{0x80, 0x01}, 128},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFF}, // the fifth byte ends it
    };
    for (const auto& c : cases) {
        ByteStream s(c.first);
        EXPECT_EQ(c.second, s.In.read_vu32());
        EXPECT_EQ(std::min<int>(5, static_cast<int>(c.first.size())), s.In.get_position());
    }
}

TEST(Stream, ReadsShortAndLongTagHeaders)
{
    // A header is 16 bits, the type above six bits of length; 0x0400 is 16 << 6 with length 0. The
    // length 0x3F announces the long form, where a 32-bit length follows, so 100 bytes cannot use
    // the short one.
    ByteStream s(BitWriter()
                     .u16(0x0400)                // type 16, empty
                     .tag(9, {1, 2, 3})          // SetBackgroundColor
                     .tag(0, filler(1000), true) // long form
                     .tag(39, filler(100))       // long form needed
                     .u16(0)
                     .take());
    EXPECT_EQ(16, s.In.open_tag());
    EXPECT_EQ(2, s.In.get_tag_end_position());
    s.In.close_tag();

    EXPECT_EQ(9, s.In.open_tag());
    // The second tag starts at 2, its header takes two bytes and its body three: 2 + 2 + 3 = 7.
    EXPECT_EQ(7, s.In.get_tag_end_position());
    EXPECT_EQ(1, s.In.read_u8()); // read part of the tag only
    s.In.close_tag();
    EXPECT_EQ(7, s.In.get_position());

    EXPECT_EQ(0, s.In.open_tag());
    // The long header takes six bytes, two for the type and four for the length.
    EXPECT_EQ(7 + 6 + 1000, s.In.get_tag_end_position());
    s.In.close_tag();

    EXPECT_EQ(39, s.In.open_tag());
    EXPECT_EQ(100, s.In.get_bytes_left());
    s.In.close_tag();
    EXPECT_EQ(0, s.In.open_tag());
    s.In.close_tag();
    EXPECT_FALSE(s.In.has_failed());
}

TEST(Stream, NestedTagsEndWithinTheirParent)
{
    // The inner bytes number 2 + 2 + 4 + 1 = 9, so behind its own two-byte header the parent ends
    // at 11. The second child's end is pulled back to 11 as well, whatever its length claims,
    // which leaves it the single byte 5.
    const std::vector<uint8_t> inner = BitWriter()
                                           .tag(1, {})
                                           .u16(26 << 6 | 0x3F)
                                           .u32(0x7FFFFFF0) // claims far more than its parent
                                           .u8(5)
                                           .take();
    ByteStream s(BitWriter().tag(39, inner).u8(0x77).take());
    EXPECT_EQ(39, s.In.open_tag());
    const int spriteEnd = s.In.get_tag_end_position();
    EXPECT_EQ(1, s.In.open_tag());
    s.In.close_tag();
    EXPECT_EQ(26, s.In.open_tag());
    EXPECT_EQ(spriteEnd, s.In.get_tag_end_position());
    EXPECT_EQ(5, s.In.read_u8());
    EXPECT_EQ(0, s.In.read_u8()); // past the parent's end
    EXPECT_TRUE(s.In.has_failed());
    s.In.close_tag();
    s.In.close_tag();
    // Closing both tags leads to the byte right after the parent, although the last read inside
    // had failed.
    EXPECT_EQ(0x77, s.In.read_u8());
}

TEST(Stream, ReadsPastTheTagEndAnswerZeroAndStopAtTheEnd)
{
    // Three body bytes: the 16-bit read takes two, and the 32-bit read then finds only one. It
    // answers 0 and leaves the position at the tag's end, so the reads after it get nothing
    // either.
    ByteStream s(BitWriter().tag(2, {0xFF, 0x7F, 0xAA}).tag(1, {}).take());
    EXPECT_EQ(2, s.In.open_tag());
    EXPECT_EQ(0x7FFF, s.In.read_u16());
    EXPECT_EQ(0u, s.In.read_u32()); // one byte left
    EXPECT_TRUE(s.In.has_failed());
    EXPECT_EQ(s.In.get_tag_end_position(), s.In.get_position());
    EXPECT_EQ(0u, s.In.read_uint(7));
    EXPECT_EQ(0, s.In.read_sint(9));
    // A failed string read must clear the old text, or the caller would take it for the value
    // read.
    bq_string text("previous");
    s.In.read_string(text);
    EXPECT_STREQ("", text.c_str());
    s.In.close_tag();
    EXPECT_EQ(1, s.In.open_tag());
    s.In.close_tag();
}

TEST(Stream, ReadsPastTheInputAnswerZero)
{
    ByteStream s(BitWriter().u8(0x12).take());
    EXPECT_EQ(0u, s.In.read_u32());
    EXPECT_TRUE(s.In.has_failed());

    // A truncated tag: it ends where the input does, and closing it does not
    // move; the tag loop then reads the end tag.
    ByteStream cut(BitWriter().u16(12 << 6 | 40).u8(1).u8(2).take());
    // The header claims 40 bytes but only two follow. After them the position is 4, which is both
    // the end of the input and the end of the tag.
    EXPECT_EQ(12, cut.In.open_tag());
    EXPECT_EQ(0x0201u, cut.In.read_u16());
    EXPECT_EQ(0u, cut.In.read_u8());
    EXPECT_EQ(cut.In.get_position(), cut.In.get_tag_end_position());
    cut.In.close_tag();
    EXPECT_EQ(4, cut.In.get_position());
    EXPECT_EQ(0, cut.In.open_tag());
    cut.In.close_tag();

    // A header cut inside its long length reads as the end tag.
    ByteStream header(BitWriter().u16(7 << 6 | 0x3F).u16(1).take());
    EXPECT_EQ(0, header.In.open_tag());
    header.In.close_tag();
}

TEST(Stream, TagLengthCannotOverflowTheEnd)
{
    // The length field starts at position 3 and the body at 7. Adding 0xFFFFFFFF to that does not
    // fit an int, so the end is held at INT_MAX; a wrapped, negative end would lie before the
    // reader.
    ByteStream s(BitWriter().u8(0).u16(6 << 6 | 0x3F).u32(0xFFFFFFFF).bytes(filler(10)).take());
    s.In.read_u8();
    EXPECT_EQ(6, s.In.open_tag());
    EXPECT_EQ(INT_MAX, s.In.get_tag_end_position());
    s.In.close_tag(); // the input ends first, and nothing after it is read
    EXPECT_TRUE(s.In.has_failed());
    EXPECT_EQ(0, s.In.open_tag());
    EXPECT_EQ(0, s.In.read_u8());
    s.In.close_tag();
}

TEST(Stream, ClosingATagNeverMovesBackwards)
{
    // The tag ends at 2 + 10 = 12 and the input at 32. Going back from 25 to 12 would make the
    // loop read the same bytes again as tags.
    ByteStream s(BitWriter().tag(5, filler(10)).bytes(filler(20)).take());
    EXPECT_EQ(5, s.In.open_tag());
    s.In.set_position(25); // a loader that wandered past the end
    s.In.close_tag();
    EXPECT_EQ(25, s.In.get_position());
    s.In.close_tag(); // nothing open: nothing happens
    EXPECT_EQ(25, s.In.get_position());
}

TEST(Stream, ReadsStrings)
{
    const std::string longText(300, 'w');
    // The two strings with zeros inside are built with explicit counts, because from the bare
    // literal each would end at its first zero.
    ByteStream s(BitWriter()
                     .ub(1, 1)
                     .string("frame_label")
                     .u8(5)
                     .bytes(std::string("ab\0cd", 5))
                     .bytes(std::string("x\0y", 3))
                     .string(longText)
                     .take());
    bq_string out;
    s.In.read_uint(1);
    s.In.read_string(out);
    EXPECT_STREQ("frame_label", out.c_str());
    s.In.read_string_with_length(out);
    EXPECT_STREQ("abcd", out.c_str()); // embedded zeros are skipped
    EXPECT_EQ(-1, out.get_cached_hash());
    // Here the caller gives the length, so no length byte is read from the input.
    s.In.read_string_with_length(3, out);
    EXPECT_STREQ("xy", out.c_str());
    s.In.read_string(out);
    EXPECT_EQ(longText, out.c_str());
    EXPECT_FALSE(s.In.has_failed());
}

TEST(Stream, StringLengthBeyondTheTagReadsNothing)
{
    // The length byte says 200 and two bytes follow. The read takes neither as text and clears
    // what the string held, and the next tag is still found.
    ByteStream s(BitWriter().tag(11, {200, 'a', 'b'}).tag(1, {}).take());
    EXPECT_EQ(11, s.In.open_tag());
    bq_string out("kept?");
    s.In.read_string_with_length(out);
    EXPECT_STREQ("", out.c_str());
    EXPECT_TRUE(s.In.has_failed());
    s.In.close_tag();
    EXPECT_EQ(1, s.In.open_tag());
}

namespace
{

//! One multi-part read: the bytes of a whole value, and whether the value
//! read answers the read's failure form (0, empty, identity).
struct CutRead
{
    const char* Name;
    // Must not itself read as the failure form, since the final check expects the uncut value to
    // be told apart from it.
    std::vector<uint8_t> Whole;
    bool (*ReadsAsNothing)(stream& in);
};

} // namespace

TEST(Stream, EveryMultiPartReadCutByTheTagEndAnswersNothing)
{
    // Scale, skew and move all differ from the identity, so the whole matrix cannot be mistaken
    // for a failed read.
    Matrix m = Matrix::translate(3000, -4000);
    m.ScaleX = 2;
    m.Skew0 = 0.5;
    ColorTransform cx;
    cx.MultR = 0.5;
    cx.AddG = 40;
    // The samples would betray a partial result: in the vu32 the first byte alone already holds a
    // 1, and the whole is 1 + 128 + 16384 = 16513. The string and rect cases start from old or
    // separate objects, so what they report comes from the read.
    const std::vector<CutRead> cases = {
        {"double", BitWriter().u32(0).u32(0x3FF00000).take(),
         [](stream& in) { return in.read_double() == 0.0; }},
        {"vu32", BitWriter().u8(0x81).u8(0x81).u8(0x01).take(),
         [](stream& in) { return in.read_vu32() == 0; }},
        {"u32", BitWriter().u32(0x12345678).take(),
         [](stream& in) { return in.read_u32() == 0; }},
        {"string", BitWriter().string("label").take(),
         [](stream& in) {
             bq_string s("old");
             in.read_string(s);
             return s.length() == 0;
         }},
        {"string with length", BitWriter().u8(5).bytes(std::string("label")).take(),
         [](stream& in) {
             bq_string s("old");
             in.read_string_with_length(s);
             return s.length() == 0;
         }},
        {"rect", BitWriter().rect({-200, 9600, 40, 6400}).take(),
         [](stream& in) {
             rect r;
             r.read(&in);
             return r.x_min == 0 && r.x_max == 0 && r.y_min == 0 && r.y_max == 0;
         }},
        {"matrix", BitWriter().matrix(m).take(),
         [](stream& in) {
             matrix read;
             read.read(&in);
             return read == matrix();
         }},
        {"cxform", BitWriter().cxform(cx, true).take(),
         [](stream& in) {
             cxform read;
             read.read_rgba(&in);
             return read == cxform();
         }},
    };
    for (const CutRead& c : cases) {
        // Every cut of the value, from nothing to all but its last byte.
        for (size_t keep = 0; keep < c.Whole.size(); ++keep) {
            SCOPED_TRACE(std::string(c.Name) + " cut to " + std::to_string(keep) + " bytes");
            std::vector<uint8_t> body(c.Whole.begin(), c.Whole.begin() + keep);
            // The 0x44 behind the tag shows where closing lands, however many bytes the failed
            // read had consumed.
            std::vector<uint8_t> bytes = BitWriter().tag(9, body).u8(0x44).take();
            ByteStream s(bytes);
            EXPECT_EQ(9, s.In.open_tag());
            EXPECT_TRUE(c.ReadsAsNothing(s.In));
            EXPECT_TRUE(s.In.has_failed());
            s.In.close_tag();
            EXPECT_FALSE(s.In.has_failed());
            EXPECT_EQ(0x44, s.In.read_u8());
        }
        // Whole, the same read answers the value.
        ByteStream whole(BitWriter().tag(9, c.Whole).take());
        whole.In.open_tag();
        EXPECT_FALSE(c.ReadsAsNothing(whole.In)) << c.Name;
        EXPECT_FALSE(whole.In.has_failed()) << c.Name;
    }
}

TEST(Stream, AReadPastOneTagSpoilsThatTagAlone)
{
    // The first body holds exactly two numbers and the string a, so the third number finds no byte
    // left. The mark this sets must be gone in the next tag, whose 7 is valid.
    ByteStream s(BitWriter()
                     .tag(86, {0x01, 0x00, 'a', 0x00})
                     .tag(12, {0x07, 0x00})
                     .tag(1, {})
                     .take());
    EXPECT_EQ(86, s.In.open_tag());
    s.In.read_vu32();
    s.In.read_vu32();
    bq_string name;
    s.In.read_string(name);
    EXPECT_EQ(0u, s.In.read_vu32()); // the label count is missing
    EXPECT_TRUE(s.In.has_failed());
    s.In.close_tag();
    EXPECT_FALSE(s.In.has_failed());
    EXPECT_EQ(12, s.In.open_tag());
    EXPECT_EQ(7, s.In.read_u16());
    EXPECT_FALSE(s.In.has_failed());
    s.In.close_tag();

    // In a nested tag, the mark goes back to the enclosing tag's own.
    ByteStream nested(BitWriter().tag(39, BitWriter().tag(12, {0x01}).u8(0x22).take()).take());
    EXPECT_EQ(39, nested.In.open_tag());
    EXPECT_EQ(12, nested.In.open_tag());
    EXPECT_EQ(0, nested.In.read_u16());
    EXPECT_TRUE(nested.In.has_failed());
    nested.In.close_tag();
    EXPECT_FALSE(nested.In.has_failed());
    // The enclosing tag goes on with its own byte after the cut child and has not failed itself.
    EXPECT_EQ(0x22, nested.In.read_u8());
}
