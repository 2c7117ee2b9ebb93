/*
 * Checks how a bitmap font file is read into glyph images and metrics. The tests build font bytes
 * with BitmapFont, store them under a file name, open an entity on that name and compare what it
 * decodes. A file is a 40-byte header, a table of glyph offsets with one extra entry for the end,
 * and then the records, where a glyph has two column numbers followed by coded pixel runs. The
 * suite runs twice, with the glyph data held in memory and with the file kept open, and both must
 * decode the same images.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "tests/support/MovieFiles.h"
#include "tools/fnt/BitmapFont.h"

using namespace swfplayer;
using tools::fnt::BitmapFont;

namespace
{

const uint32_t kInk = 0xFF2040C0;

//! A 4 x 2 cell font from code 32 with 95 glyphs: every glyph is one column
//! of ink at its code's column, except 33, which has an empty record.
BitmapFont asciiFont()
{
    BitmapFont f;
    f.Width = 4;
    f.Height = 2;
    f.Baseline = 1;
    f.FontSize = 10;
    f.AdvanceBase = 3;
    f.FirstCode = 32;
    for (int code = 32; code < 127; ++code) {
        if (code == 33) {
            // The empty record keeps its place in the list, because a glyph is found by its code
            // minus FirstCode: without it, code 34 would get the image of 35.
            f.Glyphs.push_back({});
            continue;
        }
        std::vector<uint32_t> pixels(8, 0);
        pixels[code % 4] = pixels[4 + code % 4] = kInk;
        f.addGlyph(uint16_t(code % 4), uint16_t(code % 4), pixels);
    }
    return f;
}

class BitmapFontEntity : public ::testing::TestWithParam<bool>
{
protected:
    //! The entity of a file, read into memory or kept open as the parameter says.
    smart_ptr<default_bitmap_font_entity> open(const std::vector<uint8_t>& bytes)
    {
        Files.add("font.fnt", bytes);
        return SWF_NEW default_bitmap_font_entity(&Provider, "font.fnt");
    }

    static std::vector<uint32_t> decode(default_bitmap_font_entity* e, uint16_t code)
    {
        bitmap_glyph_data data;
        if (!e->get_char_image(&data, code, 12, nullptr))
            return {};
        EXPECT_EQ(data.m_pitch, data.m_width * 4);
        // The image keeps the cell's size and is not scaled to the 12 pixels asked for. An empty
        // vector stands for a glyph without an image.
        return std::vector<uint32_t>(data.m_pixels, data.m_pixels + data.m_width * data.m_height);
    }

    test::MovieFiles Files;
    default_bitmap_glyph_provider Provider{GetParam()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(InMemoryAndFromFile, BitmapFontEntity, ::testing::Bool());

TEST_P(BitmapFontEntity, ServesTheCodesFromTheFirstCodeOn)
{
    smart_ptr<default_bitmap_font_entity> e = open(asciiFont().bytes());
    struct Case
    {
        uint16_t code;
        bool found;
    };
    // 31 and 127 lie just outside the range, as 32 + 95 = 127 is the first code past the end; 33
    // lies inside it, but its record is empty.
    for (const Case c : {Case{31, false}, Case{32, true}, Case{33, false}, Case{65, true},
                         Case{126, true}, Case{127, false}, Case{0xFFFF, false}}) {
        bitmap_glyph_data data;
        bitmap_glyph_metrics metrics;
        EXPECT_EQ(e->get_char_image(&data, c.code, 12, &metrics), c.found) << c.code;
    }
    std::vector<uint32_t> a(8, 0);
    a[1] = a[5] = kInk; // 'A' is 65, column 1
    EXPECT_EQ(decode(e.get_ptr(), 'A'), a);
    // Each decode leaves the last image only.
    EXPECT_NE(decode(e.get_ptr(), 'B'), a);
}

TEST_P(BitmapFontEntity, RunsRepeatOnePixelOrListTheirPixels)
{
    struct Case
    {
        const char* name;
        uint32_t width, height;
        std::vector<uint8_t> coded;
        std::vector<uint32_t> pixels;
    };
    // The top bit of a run's first byte selects repeating, and the low seven bits hold the count
    // less one: 0x83 is 3 + 1 = 4 copies of one pixel, 0x03 is four separate pixels, and 0xFF is
    // 127 + 1 = 128 copies. A pixel is four bytes with the highest first, so 0, 0, 1, 0 is 256.
    const std::vector<Case> cases = {
        {"0x83 repeats one pixel four times",
         4,
         1,
         {0x83, 0x11, 0x22, 0x33, 0x44},
         {0x11223344, 0x11223344, 0x11223344, 0x11223344}},
        {"0x03 lists four pixels",
         2,
         2,
         {0x03, 0, 0, 0, 1, 0, 0, 0, 2, 0xA0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF},
         {1, 2, 0xA0000003, 0xFFFFFFFF}},
        {"runs follow one another", 3, 1, {0x81, 0, 0, 0, 7, 0x00, 0, 0, 0, 9}, {7, 7, 9}},
        {"0xFF repeats 128 pixels", 16, 8, {0xFF, 0, 0, 1, 0}, std::vector<uint32_t>(128, 256)},
    };
    for (const Case& c : cases) {
        BitmapFont f;
        f.Width = c.width;
        f.Height = c.height;
        f.FirstCode = 'x';
        f.addCodedGlyph(0, 0, c.coded);
        smart_ptr<default_bitmap_font_entity> e = open(f.bytes());
        EXPECT_EQ(decode(e.get_ptr(), 'x'), c.pixels) << c.name;
    }

    // The writer's coding reads back as written.
    BitmapFont f;
    f.Width = 40;
    f.Height = 9;
    std::vector<uint32_t> mixed;
    // Out of seven pixels in a row three are equal and four differ, so the coding meets material
    // for both kinds of run. The 360 pixels also exceed the 128 that one run can carry.
    for (uint32_t i = 0; i < f.Width * f.Height; ++i)
        mixed.push_back(i % 7 < 3 ? 0xFFFFFFFF : i * 2654435761u);
    f.addGlyph(0, 39, mixed);
    EXPECT_EQ(decode(open(f.bytes()).get_ptr(), 32), mixed);
}

TEST_P(BitmapFontEntity, MetricsComeFromTheRecordAndTheHeader)
{
    BitmapFont f;
    f.Width = 8;
    f.Height = 10;
    f.Baseline = 7;
    f.FontSize = 16;
    f.AdvanceBase = 4;
    f.FirstCode = 'a';
    f.addGlyph(2, 5, std::vector<uint32_t>(80, kInk));
    smart_ptr<default_bitmap_font_entity> e = open(f.bytes());
    EXPECT_FLOAT_EQ(e->m_line_height, 1024.0f / 20);
    EXPECT_EQ(e->get_font_size(), 16);

    struct Case
    {
        int pixelSize;
        bool found;
        int advance; // (advance base + 1 + right - left) x 1024 / (size x 20)
    };
    // The factor is 4 + 1 + 5 - 2 = 8. At size 16 this gives 8192 / 320 = 25.6, cut to 25, and at
    // 32767 it falls below 1 and becomes 0, yet the glyph is still found. Sizes under 1 or above
    // 32767 are refused.
    for (const Case c :
         {Case{16, true, 8 * 1024 / 320}, Case{1, true, 8 * 1024 / 20}, Case{32767, true, 0},
          Case{0, false, 0}, Case{-3, false, 0}, Case{32768, false, 0}}) {
        bitmap_glyph_metrics m;
        ASSERT_EQ(e->get_char_image(nullptr, 'a', c.pixelSize, &m), c.found) << c.pixelSize;
        if (!c.found)
            continue;
        EXPECT_EQ(m.m_left, 2);
        EXPECT_EQ(m.m_baseline, 7);
        EXPECT_EQ(m.m_width, 8);
        EXPECT_EQ(m.m_height, 10);
        EXPECT_EQ(m.m_advance, c.advance) << c.pixelSize;
    }
}

TEST_P(BitmapFontEntity, FileStaysOpenOnlyWhenFontsAreNotHeldInMemory)
{
    smart_ptr<default_bitmap_font_entity> e = open(asciiFont().bytes());
    // One of the two is set and the other null, depending on the parameter; decoding works from
    // either.
    EXPECT_EQ(e->m_file != nullptr, !GetParam());
    EXPECT_EQ(e->m_glyph_data != nullptr, GetParam());
    EXPECT_FALSE(decode(e.get_ptr(), 'Z').empty());

    smart_ptr<default_bitmap_font_entity> missing =
        SWF_NEW default_bitmap_font_entity(&Provider, "missing.fnt");
    EXPECT_EQ(missing->m_file, nullptr);
    EXPECT_EQ(missing->get_font_size(), -1);
    EXPECT_TRUE(decode(missing.get_ptr(), 'Z').empty());
    // The count is taken after the decode as well, so asking a missing file for a glyph adds no
    // second message.
    EXPECT_EQ(Files.logged("can't open bitmap font 'missing.fnt'\n"), 1);
}

TEST_P(BitmapFontEntity, MalformedFilesGiveNoGlyphs)
{
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        b[at] = uint8_t(v >> 24);
        b[at + 1] = uint8_t(v >> 16);
        b[at + 2] = uint8_t(v >> 8);
        b[at + 3] = uint8_t(v);
    };
    // Two 2 x 2 glyphs, 'A' and 'B'; offsets at 40, 44 and 48, records from 52.
    BitmapFont two;
    two.Width = 2;
    two.Height = 2;
    two.FirstCode = 'A';
    // 'A' takes 4 column bytes, the run byte 0x03 and 16 pixel bytes, so it fills bytes 52 to 72;
    // 'B' needs one repeated pixel and ends the file at 82 bytes. Byte 56 is therefore the run
    // byte of 'A', and the fifth from the end is that of 'B'.
    two.addGlyph(0, 1, {1, 2, 3, 4}).addGlyph(0, 1, {5, 5, 5, 5});
    const std::vector<uint8_t> good = two.bytes();
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        bool aFound, bFound;
    };
    // Damage to the header or the offset table costs both glyphs, even where just the last offset
    // is wrong, so the table is checked as a whole. Damage inside one record costs that glyph
    // alone.
    const std::vector<Case> cases = {
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(39); }, false, false},
        {"4 x N + 44 wraps to 44 in 32 bits",
         [&](std::vector<uint8_t>& b) { put32(b, 12, 0x40000000); }, false, false},
        {"offset table past the file", [&](std::vector<uint8_t>& b) { put32(b, 12, 100); }, false,
         false},
        {"offset inside the header", [&](std::vector<uint8_t>& b) { put32(b, 40, 8); }, false,
         false},
        {"offset past the file", [&](std::vector<uint8_t>& b) { put32(b, 48, 5000); }, false,
         false},
        {"offsets descending", [&](std::vector<uint8_t>& b) { put32(b, 44, 51); }, false, false},
        {"W x H x 4 overflows",
         [&](std::vector<uint8_t>& b) {
             put32(b, 16, 0x10000);
             put32(b, 20, 0x10000);
         },
         false, false},
        {"W x H beyond what a record can code",
         [&](std::vector<uint8_t>& b) {
             put32(b, 16, 4000);
             put32(b, 20, 4000);
         },
         false, false},
        {"zero width", [&](std::vector<uint8_t>& b) { put32(b, 16, 0); }, false, false},
        {"zero height", [&](std::vector<uint8_t>& b) { put32(b, 20, 0); }, false, false},
        // 'A' as 0x03 with four pixels becomes a run of 128 past W x H.
        {"a run past W x H", [](std::vector<uint8_t>& b) { b[56] = 0x7F; }, false, true},
        {"a repeated run past W x H", [](std::vector<uint8_t>& b) { b[56] = 0xFF; }, false, true},
        // 'B' as 0x83 and one pixel: a literal run of four needs 16 bytes.
        {"a run past the record's end", [](std::vector<uint8_t>& b) { b[b.size() - 5] = 0x03; },
         true, false},
        {"records cut short, one without its columns",
         [&](std::vector<uint8_t>& b) {
             // 'A' now has 18 bytes, 4 of columns and 14 of the 17 coded bytes it needs; 'B' has
             // 2, fewer than its columns take.
             put32(b, 44, 70);
             put32(b, 48, 72);
             b.resize(72);
         },
         false, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        smart_ptr<default_bitmap_font_entity> e = open(bytes);
        EXPECT_EQ(!decode(e.get_ptr(), 'A').empty(), c.aFound) << c.name;
        EXPECT_EQ(!decode(e.get_ptr(), 'B').empty(), c.bFound) << c.name;
    }
    // A file cut anywhere reads nothing past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        // 'B' is the last record, so a cut of even one byte takes part of it.
        smart_ptr<default_bitmap_font_entity> e =
            open(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        EXPECT_TRUE(decode(e.get_ptr(), 'B').empty()) << n;
    }
}
