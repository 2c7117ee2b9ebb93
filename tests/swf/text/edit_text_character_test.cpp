/*
 * Checks how a text field lays out plain and HTML text, answers script and events, and draws
 * itself. EditTextTest builds fields directly from definitions with a synthetic font and reads the
 * glyph records that set_text leaves behind. EditTextOnScreen plays whole movies with real glyphs
 * and measures the pixels read back from the frame, and the last test records draw calls instead.
 * Layout values are twips, 20 to a pixel. The height factor, the missing-glyph counter, the font
 * file callback and the render handler are global, so a test that changes one affects those after
 * it unless it is put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/movie/player_context.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_object_interface.h"
#include "swf/script/as_textformat.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/edit_text_character_def.h"
#include "swf/text/font.h"
#include "swf/text/glyph_provider.h"
#include "swf/render/render_handler.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/EditText.h"
#include "tools/swf/Font.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/PlaceObject.h"

using namespace swfplayer;
using test::ScriptRunner;

namespace
{

//! Every printable ASCII code and a few Japanese characters, each 512 em
//! units wide: 120 twips at the default 240-twip height.
smart_ptr<font> testFont(player* owner, const char* name = "Test")
{
    smart_ptr<font> f = SWF_NEW font(owner);
    f->m_name = name;
    // The index counts up together with the advance table, so a glyph's index is also its position
    // there. Codes 32 to 126 take 0 to 94, which puts 'a' (97) at 65, and the Japanese characters
    // follow.
    int index = 0;
    std::u16string codes;
    for (char16_t code = 32; code < 127; ++code)
        codes += code;
    codes += u"あ、。「」";
    for (char16_t code : codes) {
        f->m_code_table.set(static_cast<uint16_t>(code), index++);
        f->m_advance_table.push_back(512);
    }
    return f;
}

// The defaults describe a left-aligned multiline input field. Tests override single members, so a
// changed default moves the expected numbers of many tests.
struct FieldSetup
{
    int Width = 200; // pixels
    int Height = 40;
    // In twips, as are LeftMargin and Indent, unlike the pixel sizes above: 240 is a 12-pixel
    // font.
    float TextHeight = 240;
    bool Multiline = true;
    // 0 is left, 1 right, 2 centre; 3 stays at the left edge in the alignment test.
    int Align = 0;
    float LeftMargin = 0;
    float Indent = 0;
    const char* Variable = "";
    int MaxLength = 0;
    bool ReadOnly = false;
};

class EditTextTest : public ::testing::Test
{
protected:
    // The factor is static and one test changes it; left at 0.8 it would shrink the text of the
    // tests that follow.
    void TearDown() override { character::m_text_height_factor = 1.0f; }

    // Fills in the definition before creating the instance, because the instance takes its font,
    // size and text settings from it. The returned raw pointer stays valid until the test ends:
    // Fields holds the reference, and growing the vector moves only the smart pointers, not the
    // characters.
    edit_text_character* field(const FieldSetup& s = FieldSetup())
    {
        smart_ptr<edit_text_character_def> def =
            SWF_NEW edit_text_character_def(R.player(), s.Width, s.Height);
        def->m_font = testFont(R.player());
        def->m_text_height = s.TextHeight;
        def->m_multiline = s.Multiline;
        def->m_alignment = s.Align;
        def->m_left_margin = s.LeftMargin;
        def->m_indent = s.Indent;
        def->m_default_name = s.Variable;
        def->m_max_length = s.MaxLength;
        def->m_readonly = s.ReadOnly;
        Fields.push_back(def->create_character_instance(R.movie(), 0));
        return static_cast<edit_text_character*>(Fields.back().get_ptr());
    }

    static std::vector<int> glyphCounts(edit_text_character* f)
    {
        std::vector<int> counts;
        for (const text_glyph_record& r : f->get_records())
            counts.push_back(r.m_glyphs.size());
        return counts;
    }

    // Narrows each code to one char, which is right for ASCII only; the Japanese test therefore
    // collects its lines in a wide string.
    static std::string codes(const text_glyph_record& r)
    {
        std::string s;
        for (const glyph& g : r.m_glyphs)
            s += static_cast<char>(g.m_code);
        return s;
    }

    // Declared before Fields and so destroyed after it: the characters are released while the
    // runner and its player still exist.
    ScriptRunner R;
    std::vector<smart_ptr<character>> Fields;
};

} // namespace

// Layout.

TEST_F(EditTextTest, NewlineStartsASecondRecordAtMarginPlusIndentOneLineLower)
{
    FieldSetup s;
    s.LeftMargin = 50;
    s.Indent = 100;
    edit_text_character* f = field(s);
    f->set_text("ab\ncd", false);
    auto& records = f->get_records();
    ASSERT_EQ(2, records.size());
    EXPECT_EQ("ab", codes(records[0]));
    EXPECT_EQ("cd", codes(records[1]));
    // 50 + 100 = 150 on both lines: a newline applies the indent again, whereas a wrapped line
    // does without it, as the next test shows.
    EXPECT_FLOAT_EQ(150, records[0].m_x_offset);
    EXPECT_FLOAT_EQ(150, records[1].m_x_offset);
    // The baseline is the size below the top; a line is H = size lower.
    EXPECT_FLOAT_EQ(240, records[0].m_y_offset);
    EXPECT_FLOAT_EQ(480, records[1].m_y_offset);
    // Half of the 1024-unit em at size 240: 240 × 512 / 1024 = 120.
    EXPECT_FLOAT_EQ(120, records[0].m_glyphs[0].m_advance);
}

TEST_F(EditTextTest, LongLinesWrapAtTheLastSpaceOrBeforeTheGlyphThatReachesTheLimit)
{
    struct Case
    {
        const char* text;
        int width;  // pixels; the limit is width × 20 - 80 twips
        float indent;
        std::vector<std::string> lines;
        std::vector<float> xs;
    };
    // In the first case the limit is 50 × 20 - 80 = 920. The indent and "aaa " take 100 + 480 =
    // 580, two more glyphs reach 820 and the third 940, so the whole word moves down. In the
    // second the limit is 520: four glyphs take 480 and a fifth would reach 600. In the third the
    // bar adds no width, and the fourth "b" reaches 960, so the line breaks at the bar.
    const Case cases[] = {
        // The space goes, the word moves; the new line has no indent.
        {"aaa bbbb", 50, 100, {"aaa", "bbbb"}, {100, 0}},
        // One long word breaks before its last glyph each time.
        {"aaaaaaaaaa", 30, 0, {"aaaa", "aaaa", "aa"}, {0, 0, 0}},
        // "|" is an invisible break point.
        {"aaaa|bbbbb", 50, 0, {"aaaa", "bbbbb"}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldSetup s;
        s.Width = c.width;
        s.Indent = c.indent;
        edit_text_character* f = field(s);
        f->set_text(c.text, false);
        auto& records = f->get_records();
        // Has to stop the test on a mismatch, since the loop indexes the expected lines by record
        // number.
        ASSERT_EQ(c.lines.size(), static_cast<size_t>(records.size()));
        for (int i = 0; i < records.size(); ++i) {
            EXPECT_EQ(c.lines[i], codes(records[i]));
            EXPECT_FLOAT_EQ(c.xs[i], records[i].m_x_offset);
            EXPECT_FLOAT_EQ(240.0f * (i + 1), records[i].m_y_offset);
        }
    }
}

// Japanese breaks between any two characters, but closing punctuation stays
// with the character before it and an opening bracket with the one after.
TEST_F(EditTextTest, JapaneseWrapsKeepPunctuationWithItsText)
{
    const auto line = [](const text_glyph_record& r) {
        std::u16string s;
        for (const glyph& g : r.m_glyphs)
            s += static_cast<char16_t>(g.m_code);
        return s;
    };
    // The limit is again 920 twips: seven glyphs take 840 and an eighth would reach 960. In the
    // first two cases the eighth is closing punctuation, which may not start a line, so the "あ"
    // before it moves down too and six remain. In the third the opening bracket is seventh and may
    // not end the line, so it moves with the character after it. In the last, "ab " and four
    // characters fill the seven places.
    struct Case
    {
        const char* text;
        std::vector<std::u16string> lines;
    };
    // Seven glyphs fit a line of 50 pixels.
    const Case cases[] = {
        {"あああああああ。", {u"ああああああ", u"あ。"}},
        {"あああああああ、ああ", {u"ああああああ", u"あ、ああ"}},
        {"ああああああ「あ」", {u"ああああああ", u"「あ」"}},
        // A space earlier on the line is not the only place to break.
        {"ab ああああああ", {u"ab ああああ", u"ああ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldSetup s;
        s.Width = 50;
        edit_text_character* f = field(s);
        f->set_text(c.text, false);
        auto& records = f->get_records();
        ASSERT_EQ(c.lines.size(), static_cast<size_t>(records.size()));
        for (int i = 0; i < records.size(); ++i)
            EXPECT_TRUE(c.lines[i] == line(records[i])) << i;
    }
}

TEST_F(EditTextTest, BarIsAZeroWidthSpace)
{
    edit_text_character* f = field();
    f->set_text("a|b", false);
    const text_glyph_record& r = f->get_records()[0];
    ASSERT_EQ(3, r.m_glyphs.size());
    // The bar keeps its place among the glyphs but becomes a space of no width, so the text offers
    // a break there without a visible gap.
    EXPECT_EQ(' ', r.m_glyphs[1].m_code);
    EXPECT_FLOAT_EQ(0, r.m_glyphs[1].m_advance);
    EXPECT_FLOAT_EQ(240, f->get_records()[0].m_glyphs[0].m_advance * 2);
}

TEST_F(EditTextTest, AlignmentShiftsALineByTheFreeWidthLessTheAllowance)
{
    // Four glyphs of 250 twips: a line of 1000 twips in a 3000-twip field.
    struct Case
    {
        int align;
        float x;
    };
    // Each glyph is 500 × 512 / 1024 = 250 twips wide. The free width is 3000 - 1000 - 80 = 1920:
    // right alignment shifts by all of it, centring by half, 960.
    for (const Case c : {Case{0, 0}, Case{1, 1920}, Case{2, 960}, Case{3, 0}}) {
        FieldSetup s;
        s.Width = 150;
        s.TextHeight = 500;
        s.Align = c.align;
        edit_text_character* f = field(s);
        f->set_text("abcd", false);
        ASSERT_EQ(1, f->get_records().size());
        EXPECT_FLOAT_EQ(c.x, f->get_records()[0].m_x_offset) << "align " << c.align;
    }
}

TEST_F(EditTextTest, HeightFactorScalesTheSizeButNotBelowThirteenPixels)
{
    struct Case
    {
        float factor;
        float height;
        float size;
        float baseline; // shift (height - size) / 2 plus the size
    };
    // Thirteen pixels are 260 twips. In the first case 300 × 0.8 = 240 is raised to 260, and the
    // baseline is (300 - 260) / 2 + 260 = 280. In the third 400 × 0.8 = 320 is above the floor,
    // and the baseline is 40 + 320 = 360.
    const Case cases[] = {
        {0.8f, 300, 260, 280},
        {1.0f, 300, 300, 300},
        {0.8f, 400, 320, 360},
        {1.0f, 200, 200, 200}, // below 13 pixels, but the factor is 1
    };
    for (const Case& c : cases) {
        // Set before the text, because set_text does the layout that applies the factor.
        character::m_text_height_factor = c.factor;
        FieldSetup s;
        s.TextHeight = c.height;
        edit_text_character* f = field(s);
        f->set_text("a", false);
        ASSERT_EQ(1, f->get_records().size());
        EXPECT_FLOAT_EQ(c.size, f->get_records()[0].m_text_height) << c.factor << " " << c.height;
        EXPECT_FLOAT_EQ(c.baseline, f->get_records()[0].m_y_offset);
    }
}

TEST_F(EditTextTest, SingleLineFieldMovesTwoRunsOfDifferentSizesTogether)
{
    struct Case
    {
        bool multiline;
        const char* text;
        std::vector<float> ys;
    };
    // The larger run lowers the first to its baseline 400; a single line
    // then moves both by 400 - 240 / 2 - 400 / 2 = 80.
    const Case cases[] = {
        {false, "a<font size=\"20\">b</font>", {480, 480}},
        {true, "a<font size=\"20\">b</font>", {400, 400}},
        {false, "ab", {240}},
    };
    // Size 20 is in pixels, so the second run is 400 twips high. In a single-line field both
    // baselines end at 400 + 80 = 480; with one size of 240 the same sum gives 240 - 120 - 120 =
    // 0, which agrees with the unmoved last case.
    for (const Case& c : cases) {
        FieldSetup s;
        s.Multiline = c.multiline;
        edit_text_character* f = field(s);
        f->set_text(c.text, true);
        auto& records = f->get_records();
        ASSERT_EQ(c.ys.size(), static_cast<size_t>(records.size())) << c.text;
        for (int i = 0; i < records.size(); ++i)
            EXPECT_FLOAT_EQ(c.ys[i], records[i].m_y_offset) << c.text << " " << c.multiline;
    }
}

TEST_F(EditTextTest, TextWidthAndHeightFollowTheLaidOutText)
{
    edit_text_character* f = field();
    as_value v;
    f->get_member("textWidth", &v);
    // Before any text is set the width is a plain 0, not undefined.
    EXPECT_EQ(0, v.to_number());
    f->set_text("ab", false);
    f->get_member("textWidth", &v);
    // Script sees pixels: two glyphs of 120 twips are 240, divided by 20 gives 12.
    EXPECT_EQ(12, v.to_number());
    f->get_member("textHeight", &v);
    EXPECT_EQ(12, v.to_number()); // from 0 down to the baseline at 240
}

TEST_F(EditTextTest, CursorFollowsTheCharacterBeforeIt)
{
    edit_text_character* f = field();
    // The cursor is accepted while the field is still empty, and the layout made by set_text then
    // gives it a position.
    f->set_cursor(1);
    f->set_text("abc", false);
    // After the first glyph, moved from the baseline up to the line's top.
    EXPECT_FLOAT_EQ(120, f->get_cursor_x());
    // The line's baseline is at 240 and the text is 240 high, so the cursor's top is at 240 - 240
    // = 0.
    EXPECT_FLOAT_EQ(0, f->get_cursor_y());
}

TEST_F(EditTextTest, MissingGlyphIsPlacedAsTheEmptyBoxAndLoggedTenTimesAtMost)
{
    // The count is shared by all fields, so misses from earlier tests could use up the ten
    // messages expected here. It is reset again at the end for the tests that follow.
    edit_text_character::reset_missing_glyph_count();
    edit_text_character* f = field();
    R.clearLog();
    // Twelve times U+00E9 in UTF-8, a code the test font lacks: two more than the number of
    // messages allowed.
    f->set_text("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                "\xC3\xA9\xC3\xA9",
                false);
    ASSERT_EQ(1, f->get_records().size());
    const glyph& g = f->get_records()[0].m_glyphs[0];
    // Index -1 without a bitmap marks the empty box. It still has an advance, so the text after a
    // missing glyph does not slide over it.
    EXPECT_EQ(-1, g.m_glyph_index);
    EXPECT_EQ(nullptr, g.m_bitmap.get_ptr());
    EXPECT_FLOAT_EQ(120, g.m_advance);
    EXPECT_EQ(0xE9, g.m_code);
    EXPECT_EQ(10, R.logged("edit_text_character::display() -- missing glyph for char 233 -- make "
                           "sure character shapes for font Test are being exported into your "
                           "SWF file!\n"));
    edit_text_character::reset_missing_glyph_count();
}

TEST_F(EditTextTest, AmpersandNbspIsASpaceOnlyInHtml)
{
    edit_text_character* f = field();
    f->set_text("a&nbsp;b", true);
    EXPECT_EQ("a b", codes(f->get_records()[0]));
    f->set_text("a&nbsp;c", false);
    // In plain text the entity stays as its six literal characters.
    EXPECT_EQ("a&nbsp;c", codes(f->get_records()[0]));
}

// The HTML subset.

TEST_F(EditTextTest, HtmlTagsPushLevelsThatClosingTagsPop)
{
    edit_text_character* f = field();
    f->set_text("a<b>bold</b>c", true);
    auto& records = f->get_records();
    // Each change of style starts a new record, even in the middle of a line.
    ASSERT_EQ(3, records.size());
    EXPECT_EQ("a", codes(records[0]));
    EXPECT_EQ("bold", codes(records[1]));
    EXPECT_EQ("c", codes(records[2]));
    EXPECT_EQ(f->get_font(), records[0].m_font.get_ptr());
    // The bold run needs a font object of its own, with the same name but another style. Closing
    // the tag returns to the very font object used before, which is why pointers are compared.
    EXPECT_NE(f->get_font(), records[1].m_font.get_ptr());
    EXPECT_TRUE(records[1].m_font->is_bold());
    EXPECT_STREQ("Test", records[1].m_font->get_name().c_str());
    EXPECT_EQ(f->get_font(), records[2].m_font.get_ptr());
    // The bold run is 4 × 120 = 480 twips wide, so "c" starts 480 after it, and taking off 360
    // leaves 120.
    EXPECT_FLOAT_EQ(120, records[2].m_x_offset - records[1].m_x_offset - 360);
}

TEST_F(EditTextTest, ParagraphsAreSeparatedByOneNewline)
{
    edit_text_character* f = field();
    f->set_text("<p>one</p><p>two</p>", true);
    std::vector<std::pair<std::string, float>> lines;
    // Records without glyphs are skipped, as a line break may leave one behind; only visible text
    // and its baseline count. A second newline between the paragraphs would put "two" at 720 and
    // not at 480.
    for (const text_glyph_record& r : f->get_records())
        if (r.m_glyphs.size() > 0)
            lines.push_back({codes(r), r.m_y_offset});
    const std::vector<std::pair<std::string, float>> expected = {{"one", 240}, {"two", 480}};
    EXPECT_EQ(expected, lines);
    EXPECT_FLOAT_EQ(0, f->get_records()[0].m_x_offset);
}

TEST_F(EditTextTest, FontAttributesSetSizeColourAndFace)
{
    struct Case
    {
        const char* html;
        float size;
        rgba color;
        const char* face;
    };
    const rgba black(0, 0, 0, 255);
    // Relative sizes start from the field's 12 pixels: +2 is 14 × 20 = 280 twips, 150% is 18 × 20
    // = 360, and 0 keeps the size. "#F00" is not a short form but the number 0x000F00, hence green
    // 15, and a colour without "#" is decimal. Attribute names match in any case, tag names only
    // in lower case, and a closing tag with nothing open changes nothing.
    const Case cases[] = {
        {"<font size=\"+2\">x", 280, black, "Test"},
        {"<font size=\"150%\">x", 360, black, "Test"},
        {"<font size=\"-2\">x", 200, black, "Test"},
        {"<font size=\"0\">x", 240, black, "Test"},
        {"<font size='99999999999'>x", static_cast<float>(INT_MAX), black, "Test"},
        {"<font size=\"+99999999999\">x", static_cast<float>(INT_MAX), black, "Test"},
        {"<font size=\"-99999999999\">x", static_cast<float>(INT_MIN), black, "Test"},
        {"<font color=\"#FF0000\">x", 240, rgba(255, 0, 0, 255), "Test"},
        {"<font color=\"#F00\">x", 240, rgba(0, 15, 0, 255), "Test"},
        {"<font color=\"255\">x", 240, rgba(0, 0, 255, 255), "Test"},
        {"<font color=\"#zz00ff\">x", 240, rgba(0, 0, 255, 255), "Test"},
        // Digits past eight: a number beyond 32 bits saturates.
        {"<font color=\"#1000000FF\">x", 240, rgba(255, 255, 255, 255), "Test"},
        {"<font color=\"#0000000FF\">x", 240, rgba(0, 0, 255, 255), "Test"},
        {"<font COLOR=\"#00FF00\">x", 240, rgba(0, 255, 0, 255), "Test"},
        {"<font face=\"Other\" color=\"#0000FF\">x", 240, rgba(0, 0, 255, 255), "Other"},
        {"<FONT color=\"#00FF00\">x", 240, black, "Test"},
        {"</font>x", 240, black, "Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        edit_text_character* f = field();
        f->set_text(c.html, true);
        // A glyph as wide as the saturated sizes wraps onto a line of its own.
        ASSERT_GE(f->get_records().size(), 1);
        // The last record is the one to check, since a break caused by a huge size leaves an
        // earlier record in front of it.
        const text_glyph_record& r = f->get_records().back();
        EXPECT_FLOAT_EQ(c.size, r.m_text_height);
        EXPECT_EQ(c.color, r.m_color);
        EXPECT_STREQ(c.face, r.m_font->get_name().c_str());
        EXPECT_EQ("x", codes(r));
    }
}

TEST_F(EditTextTest, MalformedHtmlEndsOrSkipsWithoutReadingPastTheTag)
{
    struct Case
    {
        std::string html;
        std::string shown;
        bool underlined;
    };
    // Far longer than a usual attribute value. In the case that uses it the well-formed colour
    // before it is dropped too, so an attribute that cannot be read cancels the whole tag's
    // effect.
    const std::string long_value(600, 'v');
    // A tag without its closing '>' ends the text, as "ab<cd" shows only "ab". Unknown tags and
    // those with broken attributes disappear, but the text after them stays.
    const Case cases[] = {
        {"ab<cd", "ab", false},
        {"<u>a</u>b", "ab", false},
        {"<u>a", "a", true},
        {"<P>a", "a", false},
        {"<u x=\"1>a", "a", true}, // the tag ends at the first '>'
        {"<font color=\"#FF0000\" x=\"" + long_value + "\">a", "a", false},
        {"<x=\"1\">a", "a", false},
        {"<font color=\"#FF0000>a", "a", false},
        {"<font color=#FF0000>a", "a", false},
        {"<img>a", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        edit_text_character* f = field();
        f->set_text(c.html.c_str(), true);
        std::string shown;
        for (const text_glyph_record& r : f->get_records()) {
            shown += codes(r);
            // Black in every case: none of the malformed font tags may apply its red, even where
            // the colour itself is readable.
            EXPECT_EQ(rgba(0, 0, 0, 255), r.m_color);
        }
        EXPECT_EQ(c.shown, shown);
        if (c.underlined) {
            EXPECT_TRUE(f->get_records()[0].m_underline);
        } else if (f->get_records().size() > 0) {
            // Looks at the last record because in "<u>a</u>b" the first is rightly underlined and
            // only "b" proves that the closing tag worked.
            EXPECT_FALSE(f->get_records().back().m_underline);
        }
    }
}

// Fields and their ActionScript side.

TEST_F(EditTextTest, MaximumLengthCutsTheTextButTheDefinitionKeepsItWhole)
{
    FieldSetup s;
    s.MaxLength = 5;
    edit_text_character* f = field(s);
    f->set_text("abcdefgh", false);
    EXPECT_STREQ("abcde", f->get_text().c_str());
    // set_text also stores its text in the shared definition, and does so before the cut to five
    // characters.
    EXPECT_STREQ("abcdefgh", f->get_def()->m_default_text.c_str());
    EXPECT_EQ("abcde", codes(f->get_records()[0]));
    // A later field of the definition starts with the last text set.
    smart_ptr<character> again = f->get_def()->create_character_instance(R.movie(), 0);
    // The definition still holds all eight letters; the new instance cuts them to the same maximum
    // when it takes them over.
    EXPECT_STREQ("abcde", static_cast<edit_text_character*>(again.get_ptr())->get_text().c_str());
}

TEST_F(EditTextTest, TextColorReformatsAnHtmlFieldAsPlainText)
{
    edit_text_character* f = field();
    f->set_text("<b>x</b>", true);
    ASSERT_EQ(1, f->get_records().size());
    EXPECT_EQ("x", codes(f->get_records()[0]));
    // Setting the colour lays the stored text out again without parsing HTML, so the tags turn
    // into visible letters. 0xFF8000 splits into 255, 128 and 0, and alpha is opaque.
    f->set_member("textColor", as_value(0xFF8000));
    ASSERT_EQ(1, f->get_records().size());
    EXPECT_EQ("<b>x</b>", codes(f->get_records()[0]));
    EXPECT_EQ(rgba(255, 128, 0, 255), f->get_records()[0].m_color);
    f->set_member("textColor", as_value(1e300)); // saturates, no undefined cast
    EXPECT_EQ(rgba(255, 255, 255, 255), f->get_color());
}

TEST_F(EditTextTest, TypeReadsDynamicForReadOnlyAndTakesInputInAnyCase)
{
    FieldSetup s;
    s.ReadOnly = true;
    edit_text_character* f = field(s);
    struct Step
    {
        const char* assign;
        bool readonly;
    };
    as_value v;
    f->get_member("type", &v);
    EXPECT_STREQ("dynamic", v.to_string());
    // A read-only field takes neither the mouse nor the focus, so it cannot be typed into.
    EXPECT_FALSE(f->can_handle_mouse_event());
    EXPECT_FALSE(f->on_event(event_id(event_id::SETFOCUS)));
    // The steps build on one another: "bogus" follows "INPUT" and has to leave the flag as that
    // step set it.
    for (const Step st : {Step{"INPUT", false}, Step{"bogus", false}, Step{"Dynamic", true},
                          Step{"input", false}}) {
        f->set_member("type", as_value(st.assign));
        // The flag lives in the definition, so assigning type on one field changes what every
        // field of that definition reports.
        EXPECT_EQ(st.readonly, f->get_def()->m_readonly) << st.assign;
    }
    // A fresh field of the definition reads the stored flag.
    smart_ptr<character> other = f->get_def()->create_character_instance(R.movie(), 0);
    other->get_member("type", &v);
    EXPECT_STREQ("input", v.to_string());
}

TEST_F(EditTextTest, BoundVariableIsFollowedAndWrittenBackAfterAKey)
{
    FieldSetup s;
    s.Variable = "score";
    edit_text_character* f = field(s);
    // A field bound to a variable asks to be advanced, because advance() is where it picks up a
    // value that script has changed.
    EXPECT_TRUE(f->get_need_advance());
    R.movie()->set_member("score", as_value(42));
    f->advance(0);
    EXPECT_STREQ("42", f->get_text().c_str());
    EXPECT_TRUE(f->on_event(event_id(event_id::SETFOCUS)));
    EXPECT_TRUE(f->has_focus());
    // Taking the focus puts the cursor behind the last character, so the key below is appended to
    // "42" and gives "427".
    EXPECT_EQ(2, f->get_cursor());
    f->on_event(event_id(event_id::KEY_PRESS, static_cast<unsigned char>('7')));
    as_value v;
    R.movie()->get_member("score", &v);
    // The edit goes back to the variable at once, without another advance().
    EXPECT_STREQ("427", v.to_string());
    EXPECT_TRUE(f->on_event(event_id(event_id::KILLFOCUS)));
    EXPECT_FALSE(f->has_focus());
}

TEST_F(EditTextTest, PathBoundVariableLivesInTheNamedTarget)
{
    smart_ptr<as_object> holder = SWF_NEW as_object(R.player());
    R.movie()->set_member("holder", as_value(holder.get_ptr()));
    FieldSetup s;
    s.Variable = "holder.answer";
    edit_text_character* f = field(s);
    // The part before the dot names the object and the part after it the member, so the text is
    // stored in holder and not in the movie.
    f->set_text_value("x", false);
    as_value v;
    ASSERT_TRUE(holder->get_member("answer", &v));
    EXPECT_STREQ("x", v.to_string());
    holder->set_member("answer", as_value("y"));
    // Reading the field fetches the variable's present value, so no advance() is needed after the
    // assignment.
    EXPECT_STREQ("y", f->to_string());
}

TEST_F(EditTextTest, KeysMoveTheCursorAndEditTheText)
{
    struct Case
    {
        int cursor;
        int key;
        const char* text;
        int after;
    };
    // The text is "abc" each time. Backspace at 2 removes the "b" before the cursor and moves back
    // to 1; delete at 1 removes the "b" after it and stays at 1.
    const Case cases[] = {
        {0, 37, "abc", 0},   // LEFT at the start
        {2, 37, "abc", 1},   // LEFT
        {3, 39, "abc", 3},   // RIGHT at the end
        {1, 39, "abc", 2},   // RIGHT
        {9, 39, "abc", 3},   // the cursor is first limited to the text
        {1, 36, "abc", 0},   // HOME
        {1, 35, "abc", 3},   // END
        {1, 38, "abc", 0},   // UP
        {1, 40, "abc", 3},   // DOWN
        {2, 8, "ac", 1},     // BACKSPACE
        {0, 8, "abc", 0},    // BACKSPACE at the start
        {1, 46, "ac", 1},    // DELETEKEY
        {3, 46, "abc", 3},   // DELETEKEY at the end
        {1, 'X', "aXbc", 2}, // any other key is inserted
    };
    for (const Case& c : cases) {
        // A new field for each case, so that no edit or focus carries over to the next.
        edit_text_character* f = field();
        f->set_text("abc", false);
        f->on_event(event_id(event_id::SETFOCUS));
        // Has to follow the focus event, which moves the cursor to the end of the text.
        f->set_cursor(c.cursor);
        // A key press reports false even when it has changed the text, so the result says nothing
        // about whether an edit took place.
        EXPECT_FALSE(f->on_event(event_id(event_id::KEY_PRESS, static_cast<unsigned char>(c.key))));
        EXPECT_STREQ(c.text, f->get_text().c_str()) << c.key;
        EXPECT_EQ(c.after, f->get_cursor()) << c.key;
    }
}

namespace
{
// At file scope because the handler is a plain function and can capture nothing. Both handlers add
// to it, so a test has to zero it first.
int s_focus_calls = 0;
void countFocus(const fn_call&)
{
    ++s_focus_calls;
}
} // namespace

TEST_F(EditTextTest, FocusCallsTheHandlersOnceAndJoinsTheKeyListeners)
{
    edit_text_character* f = field();
    f->set_text("abc", false);
    s_focus_calls = 0;
    f->set_member("onSetFocus", as_value(countFocus));
    f->set_member("onKillFocus", as_value(countFocus));
    EXPECT_TRUE(f->on_event(event_id(event_id::SETFOCUS)));
    EXPECT_EQ(1, s_focus_calls);
    EXPECT_EQ(3, f->get_cursor());
    // Moved off the end on purpose: a second focus event that ran in full would send the cursor
    // back to 3.
    f->set_cursor(1);
    EXPECT_TRUE(f->on_event(event_id(event_id::SETFOCUS))); // already focused: nothing more
    EXPECT_EQ(1, s_focus_calls);
    EXPECT_EQ(1, f->get_cursor());
    EXPECT_TRUE(f->on_event(event_id(event_id::KILLFOCUS)));
    EXPECT_EQ(2, s_focus_calls);
    // Losing a focus the field no longer has still counts as handled, but does not call the
    // handler again.
    EXPECT_TRUE(f->on_event(event_id(event_id::KILLFOCUS)));
    EXPECT_EQ(2, s_focus_calls);
    EXPECT_FALSE(f->on_event(event_id(event_id::PRESS)));
}

TEST_F(EditTextTest, GetTextFormatReportsSizeInPixelsAndColourWithAlphaOnTop)
{
    edit_text_character* f = field();
    as_value format = R.call(as_value(f), "getTextFormat", {});
    as_object* tf = format.to_object();
    ASSERT_NE(nullptr, tf);
    EXPECT_TRUE(tf->is(AS_TEXTFORMAT));
    as_value v;
    tf->get_member("size", &v);
    // 240 twips / 20 = 12 pixels.
    EXPECT_EQ(12, v.to_number());
    tf->get_member("color", &v);
    // Opaque black is 0xFF000000, which read as a signed 32-bit number is -16777216.
    EXPECT_EQ(-16777216, v.to_number());
    tf->get_member("align", &v);
    EXPECT_STREQ("left", v.to_string());
    tf->get_member("font", &v);
    EXPECT_STREQ("Test", v.to_string());
    tf->get_member("bold", &v);
    EXPECT_FALSE(v.to_bool());
}

TEST_F(EditTextTest, SetTextFormatAppliesTheMembersTheFormatHas)
{
    edit_text_character* f = field();
    f->set_text("ab", true);
    font* before = f->get_font();
    smart_ptr<as_textformat> tf = SWF_NEW as_textformat(R.player());
    // Pixels again: 20 becomes a text height of 400 twips. Only the members set on the format are
    // applied, so the field keeps its font name and style here.
    tf->set_member("size", as_value(20));
    tf->set_member("align", as_value("center"));
    tf->set_member("color", as_value(0x00FF00));
    R.call(as_value(f), "setTextFormat", {as_value(tf.get_ptr())});
    EXPECT_FLOAT_EQ(400, f->get_text_height());
    EXPECT_EQ(rgba(0, 255, 0, 255), f->get_color());
    EXPECT_EQ(before, f->get_font()); // same name and style: the font stays
    ASSERT_EQ(1, f->get_records().size());
    EXPECT_FLOAT_EQ(400, f->get_records()[0].m_text_height);

    tf->set_member("bold", as_value(true));
    R.call(as_value(f), "setTextFormat", {as_value(tf.get_ptr())});
    ASSERT_NE(before, f->get_font()); // not exported: a new empty font
    EXPECT_TRUE(f->get_font()->is_bold());
    EXPECT_STREQ("Test", f->get_font()->get_name().c_str());

    // Sizes beyond any float reach the layout as 0, not as an undefined cast.
    tf->set_member("size", as_value(1e300));
    R.call(as_value(f), "setTextFormat", {as_value(tf.get_ptr())});
    EXPECT_FLOAT_EQ(0, f->get_text_height());
    // Puts the height back to 400, so that the last check can tell an ignored object from an
    // applied one: a size of 5 would give 100.
    tf->set_member("size", as_value(20));
    R.call(as_value(f), "setTextFormat", {as_value(tf.get_ptr())});

    // Not a TextFormat: ignored.
    smart_ptr<as_object> plain = SWF_NEW as_object(R.player());
    plain->set_member("size", as_value(5));
    R.call(as_value(f), "setTextFormat", {as_value(plain.get_ptr())});
    EXPECT_FLOAT_EQ(400, f->get_text_height());
}

TEST_F(EditTextTest, MouseFindsTheFieldInsideItsBoundsEdgesIncluded)
{
    edit_text_character* f = field(); // 4000 × 800 twips
    matrix m;
    m.m[0][2] = 100;
    f->set_matrix(m);
    // The point is in the parent's coordinates. Moved by 100, the field spans x from 100 to 4100
    // and y from 0 to 800, and both corners still hit.
    EXPECT_EQ(f, f->get_topmost_mouse_entity(100, 0));
    EXPECT_EQ(f, f->get_topmost_mouse_entity(4100, 800));
    EXPECT_EQ(nullptr, f->get_topmost_mouse_entity(99, 0));
    EXPECT_TRUE(f->hit_test(2000, 400));
    // An invisible field is not hit even at a point well inside it.
    f->set_visible(false);
    EXPECT_FALSE(f->hit_test(2000, 400));
}

TEST_F(EditTextTest, FieldWithoutAFontKeepsItsTextAndLaysOutNothing)
{
    edit_text_character* f = field();
    // The first field serves only as a way to the definition; the instance made after this line is
    // the one that has no font.
    f->get_def()->m_font = nullptr;
    smart_ptr<character> bare = f->get_def()->create_character_instance(R.movie(), 0);
    edit_text_character* b = static_cast<edit_text_character*>(bare.get_ptr());
    b->set_text("abc", false);
    EXPECT_STREQ("abc", b->get_text().c_str());
    EXPECT_EQ(0, b->get_records().size());
}

// Fields on screen: DejaVu glyphs through the render handler.

namespace
{

// Answers every font name and style with the same file, cut to the caller's buffer if need be. The
// movie's own font has a shape for 'A' only, so the letters of "HIH" depend on this file being
// installed.
bool sansFile(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size),
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

// Has to match the text colour written by movieOf, since solid pixels are counted against it.
const test::SPixel Red{255, 0, 0, 255};

//! The columns and the count of the pixels that differ from the background.
struct Ink
{
    // The start values lie outside any frame, so the first inked pixel replaces them all. Without
    // ink, left stays greater than right and top greater than bottom.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int pixels = 0;
    int solid = 0; // text colour at full strength
};

class EditTextOnScreen : public test::MovieDrawTest
{
protected:
    void SetUp() override
    {
        test::MovieDrawTest::SetUp();
        register_fontfile_callback(sansFile);
        // Made once the render handler is there: its cache texture comes from it.
        Provider = std::make_unique<glyph_provider>(256, 256, false);
        // The context only borrows the provider; the fixture's unique_ptr owns it, so the pointer
        // has to be cleared before the provider goes.
        Context.m_glyph_provider = Provider.get();
        Owner = SWF_NEW player(&Context);
    }
    void TearDown() override
    {
        // The order matters: the movie and the player go first, as they reach the provider through
        // the context, then the provider, and last the base fixture that set up the render
        // handler.
        Movie = nullptr;
        Owner = nullptr;
        Context.m_glyph_provider = nullptr;
        Provider = nullptr;
        register_fontfile_callback(nullptr);
        test::MovieDrawTest::TearDown();
    }

    //! "HIH" at 48 pixels in red, in a field of the width (twips) placed at
    //! (40, 40) pixels, inside a sprite carrying the filter list.
    std::vector<uint8_t> movieOf(int width, uint8_t align,
                                 const std::vector<uint8_t>& filters = {})
    {
        tools::swf::MovieWriter movie(tools::swf::Rect::pixels(Width, Height));
        tools::swf::Font sans;
        sans.Name = "Sans";
        sans.addGlyph('A', tools::swf::Shape::filledRect({0, 1000, -1000, 0}, {}), 1024);
        tools::swf::EditText t;
        t.Bounds = {0, width, 0, 1600};
        t.FontId = movie.defineFont(sans);
        // 48 pixels × 20 = 960 twips; the 1600-twip box leaves room for one line of 80 pixels in
        // height.
        t.FontHeight = 960;
        t.TextColor = tools::swf::Rgba{255, 0, 0, 255};
        t.Text = "HIH";
        t.ReadOnly = true;
        t.Paragraph = tools::swf::EditText::Layout{align, 0, 0, 0, 0};
        tools::swf::Timeline holder;
        holder.place(movie.defineEditText(t), 1);
        tools::swf::PlaceObject p;
        p.CharacterId = movie.defineSprite(holder);
        p.Transform = tools::swf::Matrix::translate(800, 800);
        if (!filters.empty())
            p.Filters = filters;
        movie.place(p).showFrame();
        return movie.bytes();
    }

    //! The ink of the rows from first to last.
    Ink ink(int first = 0, int last = Height - 1)
    {
        std::vector<uint8_t> frame(Width * Height * 4);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        Ink k;
        for (int y = std::max(first, 0); y <= std::min(last, Height - 1); ++y)
            for (int x = 0; x < Width; ++x) {
                // OpenGL returns the bottom row first, so row y counted from the top is read at
                // Height - 1 - y. Every pixel takes four bytes.
                const uint8_t* p = &frame[((Height - 1 - y) * Width + x) * 4];
                if (p[0] == Background.R && p[1] == Background.G && p[2] == Background.B)
                    continue;
                // Any difference from the background counts, smoothed glyph edges included; solid
                // below adds only pixels within 8 steps of pure red.
                ++k.pixels;
                k.solid += p[0] >= Red.R - 8 && p[1] <= 8 && p[2] <= 8;
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
            }
        return k;
    }

    edit_text_character* field()
    {
        character* holder = Movie->get_root_movie();
        // The sprite at depth 1 holds the field at its depth 1.
        auto* top = static_cast<sprite_instance*>(holder);
        // The argument is a position in the display list, not a depth. The casts are unchecked, so
        // this works only after show() has loaded a movie from movieOf, where each list holds a
        // single entry.
        auto* inner = static_cast<sprite_instance*>(top->get_display_list().get_character(0));
        return static_cast<edit_text_character*>(inner->get_display_list().get_character(0));
    }

    player_context Context;
    std::unique_ptr<glyph_provider> Provider;
};

} // namespace

TEST_F(EditTextOnScreen, GlyphPixelsShowInTheTextColourInsideTheFieldOnly)
{
    ASSERT_NE(nullptr, show(movieOf(6000, 0)));
    ASSERT_EQ(1, field()->get_records().size());
    ASSERT_EQ(3, field()->get_records()[0].m_glyphs.size());
    const Ink k = ink();
    EXPECT_GT(k.solid, 300) << "the strokes of H, I and H";
    // The field spans (40, 40) to (340, 120) pixels; the text starts at its left.
    EXPECT_GE(k.left, 40);
    // Allows a few pixels for the blank space to the left of the "H".
    EXPECT_LE(k.left, 46);
    EXPECT_GE(k.top, 40);
    EXPECT_LE(k.bottom, 120);
    // The field itself reaches to 340, so this bound shows that the text keeps its own width and
    // is not stretched or spread over the field.
    EXPECT_LT(k.right, 40 + 140);
}

TEST_F(EditTextOnScreen, CentredTextMovesByHalfTheFreeWidth)
{
    ASSERT_NE(nullptr, show(movieOf(6000, 0)));
    const Ink left = ink();
    // A field as wide as the line, 80 twips and twice 960 twips more.
    const text_glyph_record& r = field()->get_records()[0];
    // Summed while the first movie is still loaded, because r refers to a record of its field and
    // the next show() replaces that movie.
    float width = 0;
    for (const glyph& g : r.m_glyphs)
        width += g.m_advance;
    ASSERT_NE(nullptr, show(movieOf(static_cast<int>(std::lround(width)) + 80 + 1920, 2)));
    // The free width is 1920 twips and half of it 960, or 48 pixels on screen. The tolerance
    // covers rounding the line width to whole twips.
    EXPECT_NEAR(960, field()->get_records()[0].m_x_offset, 1);
    const Ink centred = ink();
    EXPECT_NEAR(left.left + 48, centred.left, 1);
    EXPECT_NEAR(left.right + 48, centred.right, 1);
    EXPECT_EQ(left.top, centred.top);
}

TEST_F(EditTextOnScreen, ParentBlurDrawsOnlyTheBlurredTextCentredOnIt)
{
    ASSERT_NE(nullptr, show(movieOf(6000, 0)));
    // The same text without the filter is the measure for everything below, so both movies must
    // differ in the filter alone.
    const Ink plain = ink();
    // One blur filter of 4 by 4 pixels, one pass.
    const std::vector<uint8_t> blur = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 1 << 3};
    ASSERT_NE(nullptr, show(movieOf(6000, 0, blur)));
    const Ink blurred = ink();
    // Drawn 80 twips up and left, the image 4 pixels wider on each side
    // lies centred over the plain glyphs.
    EXPECT_NEAR(plain.left - 4, blurred.left, 2);
    EXPECT_NEAR(plain.right + 4, blurred.right, 2);
    EXPECT_NEAR(plain.top - 4, blurred.top, 2);
    EXPECT_NEAR(plain.bottom + 4, blurred.bottom, 2);
    // Blurring spreads the ink over more pixels and leaves fewer at full strength; the sharp text
    // drawn as well would keep the solid count up.
    EXPECT_GT(blurred.pixels, plain.pixels);
    EXPECT_LT(blurred.solid, plain.solid / 2) << "no sharp copy on top";
}

// The boxes the lines are drawn in, descenders and all, as the pixels show
// them: two lines, of "Hg" and "Hy", at 48 pixels.
TEST_F(EditTextOnScreen, LineBoundsAreWhereTheGlyphsOfEachLineAreDrawn)
{
    ASSERT_NE(nullptr, show(movieOf(6000, 0)));
    edit_text_character* f = field();
    f->set_text("Hg\nHy", false);
    // The frame still shows "HIH" from show(), so the new text has to be drawn before any pixels
    // are read.
    redraw();
    array<rect> lines;
    glyph_records_line_bounds(f, f->get_records(), f->get_def()->m_root_def, &lines);
    ASSERT_EQ(2, lines.size());
    // The field lies at (40, 40) pixels; the rows between the lines split them.
    const float between = 40 + (lines[0].y_max + lines[1].y_min) / 40;
    // The dividing row is the middle of the gap: half the sum of the two edges, then 20 twips to a
    // pixel, hence the division by 40. Edges at 1160 and 1240 would give 40 + 2400 / 40 = 100. It
    // separates the lines only if there is a gap, so an overlap has to end the test here.
    ASSERT_LT(lines[0].y_max, lines[1].y_min);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Ink k =
            i == 0 ? ink(0, static_cast<int>(between)) : ink(static_cast<int>(between) + 1);
        ASSERT_GT(k.pixels, 0);
        EXPECT_NEAR(40 + lines[i].x_min / 20, k.left, 1);
        // k.right is the last inked column, whereas x_max is the edge behind it, so one is added;
        // the bottom is treated the same way.
        EXPECT_NEAR(40 + lines[i].x_max / 20, k.right + 1, 1);
        EXPECT_NEAR(40 + lines[i].y_min / 20, k.top, 1);
        EXPECT_NEAR(40 + lines[i].y_max / 20, k.bottom + 1, 1);
    }
}

namespace
{

//! Keeps the strips and their styles.
class StripRecorder : public test::RecordingRenderHandler
{
public:
    struct Strip
    {
        bool line;
        // Flat pairs of x and y, two floats for each point.
        std::vector<float> points;
        rgba color;
        float width;
    };
    // Style calls only store their value; each draw call that follows takes a copy of the style in
    // force at that moment.
    void fill_style_color(int, const rgba& c) override { Fill = c; }
    void line_style_color(rgba c) override { Line = c; }
    void line_style_width(float w) override { Width = w; }
    void draw_mesh_strip(const void* p, int n) override { add(false, p, n, Fill); }
    void draw_line_strip(const void* p, int n) override { add(true, p, n, Line); }

    std::vector<Strip> Strips;

private:
    void add(bool line, const void* p, int n, const rgba& c)
    {
        const float* f = static_cast<const float*>(p);
        // n counts points, so 2 × n floats are copied out of the caller's buffer, which need not
        // outlive the call. A mesh has no line width and records 0.
        Strips.push_back({line, std::vector<float>(f, f + 2 * n), c, line ? Width : 0});
    }
    rgba Fill, Line;
    float Width = 0;
};

} // namespace

TEST_F(EditTextTest, BorderFillsTheBackgroundOutlinesInBlackAndFocusDrawsTheCursor)
{
    StripRecorder recorder;
    // display() draws through this global handler, so from here on its strips land in the
    // recorder.
    s_render_handler = &recorder;
    FieldSetup s;
    s.Width = 10;
    s.Height = 5;
    edit_text_character* f = field(s);
    f->set_member("border", as_value(true));
    f->set_member("backgroundColor", as_value(0x00FF00));
    f->display();
    // The field has no text, so the strips are just the background and, on top of it, the outline.
    ASSERT_EQ(2u, recorder.Strips.size());
    EXPECT_FALSE(recorder.Strips[0].line);
    EXPECT_EQ(rgba(0, 255, 0, 255), recorder.Strips[0].color);
    // 10 by 5 pixels are 200 by 100 twips. The corners run in zigzag, as a triangle strip needs;
    // the outline below goes round instead and repeats its first point to close.
    EXPECT_EQ((std::vector<float>{0, 0, 200, 0, 0, 100, 200, 100}), recorder.Strips[0].points);
    EXPECT_TRUE(recorder.Strips[1].line);
    EXPECT_EQ(rgba(0, 0, 0, 255), recorder.Strips[1].color);
    EXPECT_EQ((std::vector<float>{0, 0, 200, 0, 200, 100, 0, 100, 0, 0}),
              recorder.Strips[1].points);

    recorder.Strips.clear();
    // Turning the border off drops the background as well, which leaves the cursor as the only
    // strip.
    f->set_member("border", as_value(false));
    f->on_event(event_id(event_id::SETFOCUS));
    f->display();
    ASSERT_EQ(1u, recorder.Strips.size());
    const StripRecorder::Strip& cursor = recorder.Strips[0];
    EXPECT_TRUE(cursor.line);
    EXPECT_EQ(rgba(255, 0, 0, 255), cursor.color);
    EXPECT_FLOAT_EQ(40, cursor.width);
    // A vertical line from the cursor's position down by the text height of 240; the width of 40
    // twips is 2 pixels.
    EXPECT_EQ((std::vector<float>{f->get_cursor_x(), f->get_cursor_y(), f->get_cursor_x(),
                                  f->get_cursor_y() + 240}),
              cursor.points);
    s_render_handler = nullptr;
}
