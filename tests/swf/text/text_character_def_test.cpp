/*
 * Checks static text in three stages: parsing tag bodies into glyph records, drawing those records
 * through a recording render handler, and showing whole movies whose pixels are read back. Parsing
 * tests build a body with the writer tools, wrap it in a tag and inspect the resulting
 * text_character_def. Drawing tests fill text_glyph_record arrays by hand and pass them to
 * display_glyph_records, then compare the matrices, colours and points that the handler kept.
 * Tests with a glyph_provider attach it to a player_context on the stack, so the player is
 * released first and the pointer cleared afterwards. Positions are in twips, 20 to a pixel, and
 * glyph outlines are in units of 1024 to the em.
 */
#include "swf/text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/log.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/movie/generic_character.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/movie/sprite_instance.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Font.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/PlaceObject.h"
#include "tools/swf/StaticText.h"

using namespace swfplayer;
using test::SPixel;
using tools::swf::Font;
using tools::swf::MovieWriter;
using tools::swf::Rgba;
using tools::swf::Shape;
using tools::swf::StaticText;

namespace
{

// Gives the body alone, without a tag header, so that a test can cut it short before readText
// wraps it in a tag of matching length.
std::vector<uint8_t> bodyOf(const StaticText& t)
{
    tools::swf::BitWriter w;
    t.write(w);
    return w.take();
}

//! A static text read from one tag body (after the id).
smart_ptr<text_character_def> readText(uint16_t type, const std::vector<uint8_t>& body)
{
    bq_file* file = test::MovieFiles::open(tools::swf::BitWriter().tag(type, body, true).take());
    smart_ptr<text_character_def> t = SWF_NEW text_character_def(nullptr, nullptr);
    {
        // The inner scope ends the stream's life before the file it was built on is deleted.
        stream in(file);
        in.open_tag();
        t->read(&in, type, nullptr);
        in.close_tag();
    }
    delete file;
    return t;
}

//! Two runs: the first names everything, the second only a y offset.
StaticText twoRuns(uint16_t type)
{
    // The second run leaves font, colour, height and x offset unset, so a reader has to carry over
    // the first three from the first run. The advance of -5 covers sign extension.
    StaticText t;
    t.TagType = type;
    t.Bounds = {0, 2000, -400, 100};
    StaticText::Run first;
    first.FontId = 1;
    first.Color = Rgba{10, 20, 30, 40};
    first.XOffset = 100;
    first.YOffset = 200;
    first.Height = 400;
    first.Glyphs = {{0, 300}, {1, -5}};
    StaticText::Run second;
    second.YOffset = 50;
    second.Glyphs = {{2, 7}};
    t.Runs = {first, second};
    return t;
}

// The log callback is a plain function without a user pointer, so its messages are gathered here.
// A test has to clear the list before it registers the callback.
std::vector<std::string> s_textLog;

bool textSansFile(const char*, bool, bool, char* path, int size)
{
    // Answers each request with the same typeface, whatever name or style is asked for. snprintf
    // cuts the path to the caller's buffer size.
    std::snprintf(path, static_cast<size_t>(size),
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

void recordTextLog(bool, const char* text)
{
    s_textLog.push_back(text);
}

//! Keeps the matrices, colours and points of what glyph drawing asks.
class GlyphRecorder : public test::RecordingRenderHandler
{
public:
    struct Lines
    {
        matrix M;
        rgba Color;
        std::vector<float> Points;
    };
    struct Bitmap
    {
        matrix M;
        bitmap_info* Bi;
        rect Corners;
        rect Uv;
        rgba Color;
    };

    // The matrix arrives in a call of its own before the geometry, so it is held here and copied
    // into each line strip. Bitmaps get theirs as an argument instead.
    void set_matrix(const matrix& m) override { Current = m; }
    void line_style_color(rgba c) override { LineColor = c; }
    void fill_style_color(int, const rgba& c) override { Fills.push_back(c); }
    void draw_line_strip(const void* coords, int n) override
    {
        // Copies the points, since the pointer is the caller's and the checks run after drawing
        // has finished. Each point is an x, y pair, so n points give 2 * n floats.
        const float* p = static_cast<const float*>(coords);
        LineStrips.push_back({Current, LineColor, std::vector<float>(p, p + 2 * n)});
    }
    void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& corners, const rect& uv,
                     rgba color) override
    {
        Bitmaps.push_back({m, bi, corners, uv, color});
    }

    matrix Current;
    rgba LineColor;
    std::vector<rgba> Fills;
    std::vector<Lines> LineStrips;
    std::vector<Bitmap> Bitmaps;
};

//! Records drawn for a plain character of a player without a context.
class GlyphDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Owner = SWF_NEW player(nullptr);
        Def = SWF_NEW text_character_def(Owner.get_ptr(), nullptr);
        Instance = SWF_NEW generic_character(Owner.get_ptr(), Def.get_ptr(), nullptr, 1);
        Outlines = SWF_NEW font(Owner.get_ptr());
        // The only glyph is a shape with nothing in it. Index 0 is therefore a valid glyph that
        // adds no line strip, while index 1 is already past the end of the font.
        smart_ptr<shape_character_def> square = SWF_NEW shape_character_def;
        Outlines->m_glyphs.push_back(square);
    }
    //! A run in Outlines (one glyph, index 0) at height 2048: scale 2.
    text_glyph_record run(std::vector<int> indexes, float advance = 300)
    {
        // The scale is the text height over the em, 2048 / 1024 = 2. The advance is in twips
        // already and is not multiplied by that scale.
        text_glyph_record r;
        r.m_font_id = 1;
        r.m_font = Outlines;
        r.m_text_height = 2048;
        r.m_color = rgba(10, 20, 30, 255);
        for (int i : indexes) {
            glyph g;
            g.m_glyph_index = i;
            g.m_advance = advance;
            r.m_glyphs.push_back(g);
        }
        return r;
    }
    void draw(array<text_glyph_record>& records, const rgba* override_color = nullptr)
    {
        // The three zeros are the glow, the horizontal blur and the vertical blur, so glyphs are
        // drawn plain here.
        display_glyph_records(nullptr, Instance.get_ptr(), records, nullptr, override_color, 0, 0,
                              0);
    }

    GlyphRecorder Handler;
    smart_ptr<player> Owner;
    smart_ptr<text_character_def> Def;
    smart_ptr<character> Instance;
    smart_ptr<font> Outlines;
};

} // namespace

TEST(StaticText, StyleRecordsChangeWhatTheyNameAndClearMissingOffsets)
{
    for (uint16_t type : {11, 33}) {
        smart_ptr<text_character_def> t = readText(type, bodyOf(twoRuns(type)));
        ASSERT_EQ(2, t->m_text_glyph_records.size()) << type;
        const text_glyph_record& a = t->m_text_glyph_records[0];
        const text_glyph_record& b = t->m_text_glyph_records[1];
        // The writer is given alpha 40 for both types. DefineText (11) stores no alpha, so its
        // colour has to come back opaque, while DefineText2 (33) keeps the 40.
        const rgba color(10, 20, 30, type == 11 ? 255 : 40);
        EXPECT_EQ(1, a.m_font_id);
        EXPECT_EQ(color, a.m_color) << "RGB in DefineText, RGBA in DefineText2";
        EXPECT_TRUE(a.m_has_x_offset && a.m_has_y_offset);
        EXPECT_EQ(100, a.m_x_offset);
        EXPECT_EQ(200, a.m_y_offset);
        EXPECT_EQ(400, a.m_text_height);
        EXPECT_TRUE(a.m_use_font);
        EXPECT_FALSE(a.m_underline);
        EXPECT_FALSE(a.m_font);
        ASSERT_EQ(2, a.m_glyphs.size());
        EXPECT_EQ(1, a.m_glyphs[1].m_glyph_index);
        EXPECT_EQ(300, a.m_glyphs[0].m_advance);
        EXPECT_EQ(-5, a.m_glyphs[1].m_advance);

        EXPECT_EQ(1, b.m_font_id) << "kept";
        EXPECT_EQ(color, b.m_color) << "kept without the colour flag";
        EXPECT_EQ(400, b.m_text_height);
        // Unlike font, colour and height, an x offset is not inherited: the flag is off and the
        // value is 0 rather than the first run's 100. The drawing code relies on the flag to
        // continue from the current pen.
        EXPECT_FALSE(b.m_has_x_offset);
        EXPECT_EQ(0, b.m_x_offset);
        EXPECT_EQ(50, b.m_y_offset);
        ASSERT_EQ(1, b.m_glyphs.size());
        EXPECT_EQ(2, b.m_glyphs[0].m_glyph_index);
        EXPECT_EQ(7, b.m_glyphs[0].m_advance);
    }
}

TEST(StaticText, FieldWidthsAbove32BitsEndTheRecords)
{
    struct Case
    {
        uint8_t glyphBits, advanceBits;
        int records;
    };
    // 32 bits is the widest field accepted. One bit more in either width ends reading before the
    // first record, so the count is 0 rather than a partly read run.
    for (const Case c : {Case{33, 8, 0}, Case{8, 40, 0}, Case{255, 255, 0}, Case{32, 32, 2}}) {
        StaticText t = twoRuns(11);
        t.GlyphBits = c.glyphBits;
        t.AdvanceBits = c.advanceBits;
        EXPECT_EQ(c.records, readText(11, bodyOf(t))->m_text_glyph_records.size())
            << int(c.glyphBits) << " " << int(c.advanceBits);
    }
    // A 32-bit index of all ones is the index -1.
    StaticText t;
    t.GlyphBits = 32;
    t.Runs.push_back({1, std::nullopt, std::nullopt, std::nullopt, 240, {{0xFFFFFFFFu, 10}}});
    smart_ptr<text_character_def> d = readText(11, bodyOf(t));
    ASSERT_EQ(1, d->m_text_glyph_records.size());
    EXPECT_EQ(-1, d->m_text_glyph_records[0].m_glyphs[0].m_glyph_index);
}

TEST(StaticText, CutBodiesKeepOnlyWholeRecords)
{
    const std::vector<uint8_t> whole = bodyOf(twoRuns(33));
    // Tries each shorter length, from an empty body up to one byte less than the whole. Reading
    // has to end by itself for each of them and may not yield more records than the two that were
    // written.
    for (size_t n = 0; n < whole.size(); ++n) {
        smart_ptr<text_character_def> t =
            readText(33, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        EXPECT_LE(t->m_text_glyph_records.size(), 2) << n;
    }
    EXPECT_EQ(2, readText(33, whole)->m_text_glyph_records.size());
}

TEST(StaticText, CsmTextSettingsAreStored)
{
    tools::swf::BitWriter w;
    // The first byte holds 2 bits for the renderer flag, 3 bits for the grid fit and 3 bits of
    // zero. The two values after it are signed 16.16 fixed point: 0x18000 / 65536 = 1.5, and
    // 0xFFFE0000 is -131072, which gives -2.0.
    w.ub(2, 1).ub(3, 2).ub(3, 0).u32(0x18000).u32(0xFFFE0000u).u8(0);
    bq_file* file = test::MovieFiles::open(tools::swf::BitWriter().tag(74, w.take(), true).take());
    smart_ptr<text_character_def> t = SWF_NEW text_character_def(nullptr, nullptr);
    {
        stream in(file);
        in.open_tag();
        t->csm_textsetting(&in, 74);
        in.close_tag();
    }
    delete file;
    EXPECT_TRUE(t->m_use_flashtype);
    EXPECT_EQ(2, t->m_grid_fit);
    EXPECT_FLOAT_EQ(1.5f, t->m_thickness);
    EXPECT_FLOAT_EQ(-2.0f, t->m_sharpness);
}

// The first run starts at 100 and its two glyphs advance 300 each, so they sit at 100 and 400 and
// leave the pen at 700 for the second run. The third run names an x offset of 0 and goes back to
// the left edge, which shows that the flag decides and not a non-zero value.
TEST_F(GlyphDrawing, PenCarriesOverToARunWithoutAnXOffset)
{
    array<text_glyph_record> records;
    records.push_back(run({5, 6}));
    records[0].m_has_x_offset = true;
    records[0].m_x_offset = 100;
    records[0].m_has_y_offset = true;
    records[0].m_y_offset = 40;
    records.push_back(run({7}));
    records.push_back(run({8}));
    records[2].m_has_x_offset = true;
    records[2].m_x_offset = 0;
    draw(records);
    ASSERT_EQ(4u, Handler.LineStrips.size()) << "indexes past the font draw boxes";
    const float expected_x[] = {100, 400, 700, 0};
    for (int i = 0; i < 4; ++i) {
        const matrix& m = Handler.LineStrips[i].M;
        EXPECT_FLOAT_EQ(expected_x[i], m.m[0][2]) << i;
        EXPECT_FLOAT_EQ(40, m.m[1][2]) << "y carries over too";
        EXPECT_FLOAT_EQ(2, m.m[0][0]);
    }
}

TEST_F(GlyphDrawing, GlyphsWithoutAnOutlineDrawTheEmptyCharacterBox)
{
    // Five points in em units, the last equal to the first to close the outline. y grows
    // downwards, so -656 is above the baseline.
    const std::vector<float> box = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
    struct Case
    {
        int index;
        bool box;
    };
    // Covers a negative index, the first index past a one-glyph font, one far past it, and the
    // valid index 0.
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{1000, true}, Case{0, false}}) {
        // The handler is shared by the whole loop, so what the previous case drew has to go before
        // the counts mean anything.
        Handler.LineStrips.clear();
        Handler.Fills.clear();
        array<text_glyph_record> records;
        records.push_back(run({c.index}));
        draw(records);
        if (c.box) {
            ASSERT_EQ(1u, Handler.LineStrips.size()) << c.index;
            EXPECT_EQ(box, Handler.LineStrips[0].Points);
            EXPECT_EQ(rgba(10, 20, 30, 255), Handler.LineStrips[0].Color);
        } else {
            EXPECT_TRUE(Handler.LineStrips.empty()) << "the outline is drawn instead";
        }
    }
}

TEST_F(GlyphDrawing, UnderlinesSpanTheAdvanceAndOverridesTakeColourAndScaleAlpha)
{
    array<text_glyph_record> records;
    // Index 0 draws no lines of its own, so the only strip recorded is the underline.
    records.push_back(run({0}, 500));
    records[0].m_underline = true;
    const rgba override_color(200, 100, 50, 128);
    draw(records, &override_color);
    ASSERT_EQ(1u, Handler.LineStrips.size());
    // The points are in glyph units and the matrix scales them by 2, so the 500 twip advance
    // becomes 500 / 2 = 250 units.
    EXPECT_EQ((std::vector<float>{0, 60, 250, 60}), Handler.LineStrips[0].Points)
        << "advance 500 twips at scale 2";
    // The run's own alpha is 255, so scaling leaves the override's alpha at 255 * 128 / 255 = 128
    // and the whole colour matches. The next draw uses a run alpha of 64 to tell scaling from
    // replacing.
    EXPECT_EQ(override_color, Handler.LineStrips[0].Color);

    records[0].m_color.a = 64;
    Handler.LineStrips.clear();
    draw(records, &override_color);
    EXPECT_EQ(32, Handler.LineStrips[0].Color.a) << "64 * 128 / 255";
}

TEST_F(GlyphDrawing, AnUndefinedFontLogsAndSkipsOnlyItsRun)
{
    array<text_glyph_record> records;
    // Both runs use index -1, so a run that gets drawn leaves one box behind. Two draws then give
    // two strips if only the run without a font is skipped.
    records.push_back(run({-1}));
    records[0].m_font = nullptr;
    records[0].m_font_id = 7;
    records.push_back(run({-1}));
    s_textLog.clear();
    register_log_callback(recordTextLog);
    draw(records);
    draw(records);
    // The callback is global to the process, so it is removed before other tests can add to the
    // list.
    register_log_callback(nullptr);
    EXPECT_EQ((std::vector<std::string>(2, "error: text style with undefined font; font_id = 7\n")),
              s_textLog)
        << "each time it is drawn";
    EXPECT_EQ(2u, Handler.LineStrips.size()) << "the second run still draws";
}

TEST_F(GlyphDrawing, ImageGlyphsDrawWholeAtTheirSize)
{
    smart_ptr<bitmap_info> picture = Handler.create_bitmap_info_alpha(4, 4, nullptr);
    array<text_glyph_record> records;
    text_glyph_record r;
    // With m_use_font off the run needs no font, and m_font stays null without the undefined font
    // message standing in the way of the image. A height of 1024 makes the scale 1, so the bounds
    // appear unchanged in the corners.
    r.m_use_font = false;
    r.m_text_height = 1024;
    glyph g;
    g.m_bitmap = picture;
    g.m_reserved = 2;
    g.m_bounds.x_max = 80;
    g.m_bounds.y_max = 60;
    r.m_glyphs.push_back(g);
    records.push_back(r);
    draw(records);
    ASSERT_EQ(1u, Handler.Bitmaps.size());
    const GlyphRecorder::Bitmap& b = Handler.Bitmaps[0];
    EXPECT_EQ(picture.get_ptr(), b.Bi);
    EXPECT_EQ(0, b.Corners.x_min);
    EXPECT_EQ(80, b.Corners.x_max);
    // The image stands on the baseline: its height of 60 reaches upwards, from -60 to 0. The
    // texture coordinates run to 1, so the whole picture is used rather than a part of it.
    EXPECT_EQ(-60, b.Corners.y_min);
    EXPECT_EQ(0, b.Corners.y_max);
    EXPECT_EQ(1, b.Uv.x_max);
    EXPECT_EQ(1, b.Uv.y_max);
    EXPECT_TRUE(Handler.LineStrips.empty()) << "an image is no empty character";
}

TEST(GlyphTextures, AGlyphWithoutACacheRegionOrExtentIsSkipped)
{
    GlyphRecorder handler;
    player_context context;
    glyph_provider provider(128, 128, false);
    context.m_glyph_provider = &provider;
    {
        // The player lives in an inner scope so that it is gone before the provider is detached
        // from the context.
        smart_ptr<player> owner = SWF_NEW player(&context);
        smart_ptr<text_character_def> def = SWF_NEW text_character_def(owner.get_ptr(), nullptr);
        smart_ptr<character> instance =
            SWF_NEW generic_character(owner.get_ptr(), def.get_ptr(), nullptr, 1);
        text_glyph_record r;
        r.m_font = SWF_NEW font(owner.get_ptr());
        glyph g;
        // Points the glyph at the cache's shared bitmap, as get_glyph does for TrueType glyphs.
        // The same glyph is then changed and pushed again, each time lacking something different.
        g.m_bitmap = provider.get_texture_cache()->m_bitmap;
        g.m_fontsize = 20;
        g.m_code = 'A';
        g.m_bounds.x_max = 0.5f;
        g.m_bounds.y_max = 0.5f;
        r.m_glyphs.push_back(g); // no face: the cache has no region for it
        g.m_fe = provider.get_face_entity("Sans", false, false);
        g.m_bounds.x_max = 0;
        r.m_glyphs.push_back(g); // no extent
        g.m_bounds.x_max = 0.5f;
        g.m_fontsize = 0;
        r.m_glyphs.push_back(g); // no pixel size
        array<text_glyph_record> records;
        records.push_back(r);
        display_glyph_records(nullptr, instance.get_ptr(), records, nullptr, nullptr, 0, 0, 0);
        EXPECT_TRUE(handler.Bitmaps.empty());
        EXPECT_TRUE(handler.LineStrips.empty());
    }
    // The provider is declared after the context and is destroyed before it, so the context must
    // not keep its address.
    context.m_glyph_provider = nullptr;
}

TEST(GlyphTextures, BlurredAndGlowingGlyphsDrawFromTheirOwnImagesWiderByTwiceTheAmount)
{
    GlyphRecorder handler;
    register_fontfile_callback(textSansFile);
    player_context context;
    glyph_provider provider(256, 256, false);
    context.m_glyph_provider = &provider;
    {
        smart_ptr<player> owner = SWF_NEW player(&context);
        smart_ptr<text_character_def> def = SWF_NEW text_character_def(owner.get_ptr(), nullptr);
        smart_ptr<character> instance =
            SWF_NEW generic_character(owner.get_ptr(), def.get_ptr(), nullptr, 1);
        text_glyph_record r;
        r.m_font = SWF_NEW font(owner.get_ptr());
        r.m_font->m_name = "Sans";
        // 960 twips are 48 pixels, the same size the glyph is requested at below, so one texel
        // covers one pixel.
        r.m_text_height = 960;
        glyph g;
        ASSERT_TRUE(r.m_font->get_glyph(&g, 'H', 48));
        r.m_glyphs.push_back(g);
        array<text_glyph_record> records;
        records.push_back(r);
        struct Case
        {
            unsigned char glow, blur_x, blur_y;
        };
        // The order is glow, blur x, blur y. The first entry is the plain image that the others
        // are measured against, and the last one has both effects set to show which of them
        // counts.
        const Case cases[] = {{0, 0, 0}, {0, 4, 2}, {3, 0, 0}, {3, 5, 5}};
        for (const Case& c : cases)
            display_glyph_records(nullptr, instance.get_ptr(), records, nullptr, nullptr, c.glow,
                                  c.blur_x, c.blur_y);
        ASSERT_EQ(4u, handler.Bitmaps.size());
        const GlyphRecorder::Bitmap& plain = handler.Bitmaps[0];
        const float texel = 1024.0f / 48; // em units of one texel at 48 pixels
        for (int i = 1; i < 4; ++i) {
            const Case& c = cases[i];
            // A blur wins over a glow.
            const int grow_x = c.blur_x || c.blur_y ? c.blur_x : c.glow;
            const int grow_y = c.blur_x || c.blur_y ? c.blur_y : c.glow;
            // The minimum corner stays put and the growth on both sides is added to the maximum.
            // For a blur of 4 by 2 the image is 8 texels wider and 4 taller, so x_max grows by 8 *
            // 1024 / 48 = 170.67 em units.
            const GlyphRecorder::Bitmap& b = handler.Bitmaps[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(plain.Corners.x_min, b.Corners.x_min);
            EXPECT_EQ(plain.Corners.y_min, b.Corners.y_min);
            EXPECT_NEAR(plain.Corners.x_max + 2 * grow_x * texel, b.Corners.x_max, 1e-2);
            EXPECT_NEAR(plain.Corners.y_max + 2 * grow_y * texel, b.Corners.y_max, 1e-2);
            // Multiplying by the texture size of 256 turns texture coordinates into texels, so
            // this growth is compared without the em scale.
            EXPECT_NEAR((plain.Uv.x_max - plain.Uv.x_min) * 256 + 2 * grow_x,
                        (b.Uv.x_max - b.Uv.x_min) * 256, 1e-3);
            EXPECT_NEAR((plain.Uv.y_max - plain.Uv.y_min) * 256 + 2 * grow_y,
                        (b.Uv.y_max - b.Uv.y_min) * 256, 1e-3);
            EXPECT_TRUE(b.Uv.x_min != plain.Uv.x_min || b.Uv.y_min != plain.Uv.y_min)
                << "an image of its own";
        }
    }
    context.m_glyph_provider = nullptr;
    register_fontfile_callback(nullptr);
}

namespace
{

const SPixel Green{0, 200, 0, 255};
const SPixel TextRed{255, 0, 0, 255};

//! A one-glyph font: index 0 is a square of 1000 units standing on the baseline.
Font squareFont()
{
    Font f;
    f.Name = "Sans";
    f.addGlyph('A', Shape::filledRect({0, 1000, -1000, 0}, {}), 1024);
    return f;
}

class TextOnScreen : public test::MovieDrawTest
{
protected:
    //! A movie with the square font (id 1) and the text (id 2) placed at depth 1.
    std::vector<uint8_t> movieOf(const StaticText& t, const tools::swf::ColorTransform& color = {})
    {
        // Ids are handed out in order of definition, and the font has to come first: the runs
        // refer to it as id 1, and one test looks the text up as id 2.
        MovieWriter movie(tools::swf::Rect::pixels(Width, Height));
        movie.defineFont(squareFont());
        tools::swf::PlaceObject p;
        p.CharacterId = movie.defineText(t);
        p.Color = color;
        movie.place(p).showFrame();
        return movie.bytes();
    }
    static bool near(const SPixel& a, const SPixel& b, int tolerance = 3)
    {
        // Compares red, green and blue only; alpha plays no part.
        return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
               std::abs(a.B - b.B) <= tolerance;
    }
    //! Reads the whole frame once; At answers from it, rows counted from the top.
    void snapshot()
    {
        // The copy is not refreshed by drawing, so it has to be taken again after each redraw
        // before at or countNear is used.
        Frame.resize(Width * Height * 4);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
    }
    SPixel at(int x, int y) const
    {
        // OpenGL returns the bottom row first, so y is turned over: row 0 is read from row Height
        // - 1 of the buffer.
        const uint8_t* p = &Frame[((Height - 1 - y) * Width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    //! How many pixels of the rectangle (right and bottom excluded) have the colour.
    int countNear(int x0, int y0, int x1, int y1, const SPixel& c) const
    {
        // The tolerance of 40 is much wider than the default of 3, so that slightly blended edge
        // pixels still count.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += near(at(x, y), c, 40);
        return n;
    }

    std::vector<uint8_t> Frame;
};

StaticText::Run squareRun(Rgba color, int16_t x, int16_t y, std::vector<StaticText::Entry> glyphs)
{
    StaticText::Run r;
    r.FontId = 1;
    r.Color = color;
    r.XOffset = x;
    r.YOffset = y;
    r.Height = 2048; // the 1000-unit square is 2000 twips, 100 pixels
    r.Glyphs = std::move(glyphs);
    return r;
}

} // namespace

TEST_F(TextOnScreen, DefineText2ShowsItsRgbaColour)
{
    StaticText t;
    t.TagType = 33;
    t.Bounds = {0, 6000, 0, 6000};
    t.Runs.push_back(squareRun({0, 200, 0, 255}, 200, 2200, {{0, 2400}}));
    // The baseline is at 4600 twips and the square rises 2000 from it, so it covers y 130 to 230
    // pixels. The probe at y 180 is inside it, and y 120 falls in the gap below the first square,
    // which ends at 110.
    t.Runs.push_back(squareRun({255, 0, 0, 128}, 200, 4600, {{0, 2400}}));
    ASSERT_NE(show(movieOf(t)), nullptr);
    EXPECT_EQ(Green, readPixel(60, 60)) << "inside the first square (10..110, 10..110)";
    const SPixel half = readPixel(60, 180);
    EXPECT_NEAR(half.R, (255 * 128 + Background.R * 127) / 255, 3) << "alpha 128 blends";
    EXPECT_NEAR(half.G, Background.G * 127 / 255, 3);
    EXPECT_EQ(Background, readPixel(130, 60)) << "past the square";
    EXPECT_EQ(Background, readPixel(60, 120)) << "between the runs";
}

TEST_F(TextOnScreen, APlacementColourTransformReachesOutlineGlyphsOnce)
{
    StaticText t;
    t.TagType = 33;
    t.Runs.push_back(squareRun({200, 200, 0, 255}, 200, 2200, {{0, 2400}}));
    tools::swf::ColorTransform half;
    // One application gives red 200 * 0.5 = 100 and blue 0 + 100 = 100, with green unchanged. A
    // second one would give red 50 and blue 200, far outside the tolerance.
    half.MultR = 0.5;
    half.AddB = 100;
    ASSERT_NE(show(movieOf(t, half)), nullptr);
    EXPECT_TRUE(near(readPixel(60, 60), SPixel{100, 200, 100, 255})) << readPixel(60, 60);
}

TEST_F(TextOnScreen, AnIndexOfMinusOneDrawsTheEmptyCharacterBox)
{
    StaticText t;
    t.TagType = 33;
    t.GlyphBits = 32;
    t.Bounds = {0, 6000, 0, 6000};
    // The pen is at (2000, 3000) twips. The left edge is then 2000 + 2 * 32 = 2064 twips or 103.2
    // pixels, and the top edge is 3000 - 2 * 656 = 1688 twips or 84.4 pixels.
    t.Runs.push_back(squareRun({255, 0, 0, 255}, 2000, 3000, {{0xFFFFFFFFu, 2400}}));
    ASSERT_NE(show(movieOf(t)), nullptr);
    snapshot();
    // The box runs from (32, 32) to (480, -656) em units at scale 2: x 103.2..148
    // and y 84.4..153.2 pixels.
    const int row = 120;
    // Each probe is a strip of five pixels laid across an edge, and one matching pixel is enough.
    // That leaves room for the fractional edge positions and for how the line is rasterised.
    EXPECT_GT(countNear(101, row, 106, row + 1, TextRed), 0) << "left edge";
    EXPECT_GT(countNear(146, row, 151, row + 1, TextRed), 0) << "right edge";
    EXPECT_GT(countNear(120, 82, 121, 87, TextRed), 0) << "top edge";
    EXPECT_GT(countNear(120, 151, 121, 156, TextRed), 0) << "bottom edge";
    EXPECT_EQ(0, countNear(108, 90, 144, 150, TextRed)) << "the inside stays empty";
    EXPECT_EQ(Background, at(60, 120));
}

TEST_F(TextOnScreen, TrueTypeDeviceGlyphsShowInTheTextColourInsideTheirBounds)
{
    // The game's context: one TrueType provider with its glyph texture cache.
    Movie = nullptr;
    // The fixture's own movie and player are let go first, because the new player has to be built
    // on the context declared below.
    Owner = nullptr;
    register_fontfile_callback(textSansFile);
    player_context context;
    glyph_provider provider(256, 256, false);
    context.m_glyph_provider = &provider;
    Owner = SWF_NEW player(&context);

    StaticText t;
    t.TagType = 33;
    // This glyph only makes the movie define a text with one run; the run is rewritten below with
    // glyphs from the provider.
    t.Runs.push_back(squareRun({255, 0, 0, 255}, 0, 0, {{0, 0}}));
    ASSERT_NE(show(movieOf(t)), nullptr);
    movie_definition_sub* def =
        static_cast<movie_definition_sub*>(Movie->get_root_movie()->get_movie_definition());
    auto* text = static_cast<text_character_def*>(def->get_character_def(2));
    font* sans = static_cast<font*>(def->get_font(1));
    ASSERT_NE(sans, nullptr);

    // "HIH" at 48 pixels (960 twips) with its pen at (40, 200) pixels.
    text_glyph_record& r = text->m_text_glyph_records[0];
    r.m_text_height = 960;
    r.m_x_offset = 800;
    r.m_y_offset = 4000;
    // Drops the outline glyph that came from the movie, so that only cached TrueType glyphs are
    // drawn. The definition is edited in place, and the redraw below picks the change up.
    r.m_glyphs.resize(0);
    float width = 0;
    for (uint16_t code : {'H', 'I', 'H'}) {
        glyph g;
        ASSERT_TRUE(sans->get_glyph(&g, code, 48));
        ASSERT_EQ(g.m_bitmap.get_ptr(), provider.get_texture_cache()->m_bitmap.get_ptr());
        // The scale is 0.9375, so an advance of 1024 units becomes 960 twips. Dividing by 20 then
        // adds up the width in pixels, which bounds the search area below.
        g.m_advance *= 960.0f / 1024; // font units to twips
        width += g.m_advance / 20;
        r.m_glyphs.push_back(g);
    }
    redraw();
    snapshot();

    // DejaVu's capitals stand 35 pixels tall at 48 pixels.
    const int x0 = 40, x1 = 40 + static_cast<int>(width) + 1, y0 = 200 - 40, y1 = 201;
    EXPECT_GT(countNear(x0, y0, x1, y1, TextRed), 300) << "the strokes of H, I and H";
    int outside = 0;
    // Looks at every second pixel in both directions, which keeps the scan of the frame short.
    // Pixels outside the text area must equal the background, without any tolerance.
    for (int y = 0; y < Height; y += 2)
        for (int x = 0; x < Width; x += 2)
            if ((x < x0 || x >= x1 || y < y0 || y >= y1) && at(x, y) != Background)
                ++outside;
    EXPECT_EQ(0, outside);
    // The left stem of the first H is solid text colour.
    EXPECT_GT(countNear(x0, 190, x0 + 12, 191, TextRed), 2);

    // The fixture outlives this function, but the context and the provider do not. Movie and
    // player are therefore released here, while both still exist.
    Movie = nullptr;
    Owner = nullptr;
    context.m_glyph_provider = nullptr;
    register_fontfile_callback(nullptr);
}
