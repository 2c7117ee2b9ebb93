#include "online/sprite/CVantorFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "online/game/CVantor.h"
#include "online/gles/CGLImage.h"
#include "online/sprite/CVantorASprite.h"
#include "tests/support/OnlineTest.h"

namespace
{

//! A font whose glyphs are 6 wide (the space 4) and 10 high, drawing into
//! recording graphics; character spacing 1, line spacing 4.
class FontLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const test::Bytes bytes = test::fontSprite(4, 6, 10);
        ASSERT_TRUE(Sprite.Load(bytes.data(), int(bytes.size()), 0));
        Sprite.m_pImage = &Picture;
        Font.SetSprite(&Sprite);
    }

    //! The glyph codes drawn, left to right then top to bottom.
    std::string drawn() const
    {
        std::vector<test::SDrawCall> calls = Graphics.Calls;
        std::stable_sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        std::string out;
        for (const test::SDrawCall& call : calls) {
            const int index = call.sx / 16;
            out += char(index < 96 ? index + 32 : index);
        }
        return out;
    }

    CVantorASprite Sprite;
    vantor::CGLImage Picture;
    CVantorFont Font;
    test::RecordingGraphics Graphics;
};

} // namespace

TEST(FontDecoding, Utf8BecomesGlyphCodes)
{
    struct SCase
    {
        const char* Text;
        std::vector<int> Codes;
    };
    for (const SCase& c :
         {SCase{"A", {'A'}}, SCase{"\xC3\xA9", {0xBE}}, SCase{"\xE2\x82\xAC", {0xD5}},
          SCase{"\xE2\x84\xA2", {0xD8}}, SCase{"\xE2\x80\xA2", {0xD9}},
          SCase{"\xE9"
                "a",
                {0xA0, 'a'}},
          SCase{"\xC3\xBD", {'9'}}, SCase{"\xE4\xB8\xAD", {0xA0}}, SCase{"\xC2\xA0", {0xA0}},
          SCase{"\xC3", {0xA0}}}) {
        std::vector<int> codes;
        for (int i = 0; c.Text[i]; ++i)
            codes.push_back(CVantorFont::GetChar(c.Text, i));
        EXPECT_EQ(codes, c.Codes) << c.Text;
    }
}

TEST_F(FontLayout, StringsMeasureAndDrawInTheFontsColour)
{
    Font.UpdateStringSize("Hi\nyou", false);
    EXPECT_EQ(Font.m_iWidth, 21);
    EXPECT_EQ(Font.m_iHeight, 24);
    Font.SetFontColor(0xFF112233);
    Font.DrawString(&Graphics, "a b", 100, 50, 1 | 2);
    EXPECT_EQ(drawn(), "ab");
    EXPECT_EQ(Graphics.Calls[0].x, 100 - 19 / 2 + 0);
    EXPECT_EQ(Graphics.Calls[0].y, 50 - 5);
    EXPECT_EQ(Graphics.Calls[1].x, Graphics.Calls[0].x + 7 + 5);
    EXPECT_EQ(Graphics.Calls[0].color, 0xFF112233u);
    EXPECT_TRUE(Graphics.Calls[0].modulate);
    EXPECT_FALSE(Graphics.m_bModulate);
}

TEST_F(FontLayout, CutStringsEndInDotsAndKeepWholeCharacters)
{
    struct SCase
    {
        const char* Text;
        int Width;
        const char* Drawn;
    };
    for (const SCase& c : {SCase{"abcdef", 100, "abcdef"}, SCase{"abcdef", 30, "ab.."},
                           // The space before the dots becomes a third dot.
                           SCase{"abc defgh", 40, "abc..."}, SCase{"abc defgh", 38, "abc.."},
                           // One- and two-byte texts become the dots that fit.
                           SCase{"W", 3, "."}, SCase{"ab", 3, "."}, SCase{"ab", 8, "."},
                           // The cut never leaves half a character.
                           SCase{"abc\xC3\xA9"
                                 "de",
                                 35, "abc.."},
                           SCase{"ab\xC3\xA9"
                                 "d",
                                 22, "..."},
                           SCase{"\xC3\xA9"
                                 "abc",
                                 22, "\xBE.."},
                           SCase{"", 10, ""}}) {
        Graphics.Calls.clear();
        Font.DrawString(&Graphics, c.Text, 0, 0, 20, c.Width);
        EXPECT_EQ(drawn(), c.Drawn) << c.Text << " in " << c.Width;
    }
}

TEST_F(FontLayout, PagesWrapAtSpacesNewlinesAndInsideLongWords)
{
    struct SCase
    {
        const char* Text;
        int Width;
        std::vector<int> Breaks;
    };
    for (const SCase& c : {SCase{"abcdefghij", 30, {3, 7, 10}}, SCase{"ab\ncd", 100, {2, 5}},
                           // A space that fills the width ends the line.
                           SCase{"abcd efg", 33, {4, 8}}, SCase{"ab cd ef", 20, {2, 5, 8}},
                           // A glyph wider than the line stays on its own line.
                           SCase{"abc", 3, {0, 1, 3}}}) {
        Font.InitPage(c.Text, c.Width);
        const std::vector<int> breaks(Font.GetLineBreaks(),
                                      Font.GetLineBreaks() + Font.GetLineCount());
        EXPECT_EQ(breaks, c.Breaks) << c.Text << " in " << c.Width;
    }
    // The break table ends at 1000 lines.
    const std::string many(1500, '\n');
    Font.InitPage(many.c_str(), 100);
    EXPECT_EQ(Font.GetLineCount(), CVantorFont::kMaxLines);
    EXPECT_EQ(Font.GetLineBreaks()[CVantorFont::kMaxLines - 1], 1500);
}

TEST_F(FontLayout, PagesDrawUpToTheirLimitThenDots)
{
    const char* text = "a\nb\nc\nd\ne";
    Font.InitPage(text, 100);
    ASSERT_EQ(Font.GetLineCount(), 5);
    Font.DrawPage(&Graphics, text, 10, 20, 20, 3);
    EXPECT_EQ(drawn(), "ab...");
    EXPECT_EQ(Graphics.Calls[2].y, 20 + 2 * 14);
    Graphics.Calls.clear();
    Font.DrawPage(&Graphics, text, 10, 20, 20, 0);
    EXPECT_EQ(drawn(), "abcde");
    // Anchored at the bottom, the last line ends on the point.
    Graphics.Calls.clear();
    Font.DrawPage(&Graphics, text, 10, 100, 32, 0);
    EXPECT_EQ(Graphics.Calls.back().y, 100 - 10);
    // A page made for a longer text draws no further than this one.
    Graphics.Calls.clear();
    Font.DrawPage(&Graphics, "a", 10, 20, 20, 0);
    EXPECT_EQ(drawn(), "a");
}

TEST_F(FontLayout, NumbersTakeTheLanguagesSeparator)
{
    struct SCase
    {
        int Language, Value;
        const char* Drawn;
    };
    for (const SCase& c :
         {SCase{0, 1234567, "1,234,567"}, SCase{1, 1234, "1,234"}, SCase{2, 1234567, "1.234.567"},
          SCase{3, 1234, "1234"}, SCase{5, 1234, "1234"}, SCase{4, 1234, "1 234"},
          SCase{3, 12345, "12 345"}, SCase{0, 999, "999"}, SCase{0, -5, "-5"}, SCase{0, 0, "0"}}) {
        CVantor main(nullptr, nullptr, nullptr, c.Language, nullptr, false);
        Graphics.Calls.clear();
        Font.DrawNumber(&Graphics, c.Value, 100, 0, 20);
        std::string text = drawn();
        // The separator space is a frame-module of its own: drawn, not skipped.
        EXPECT_EQ(text, c.Drawn) << c.Value << " in language " << c.Language;
    }
    CVantor main(nullptr, nullptr, nullptr, 0, nullptr, false);
    Graphics.Calls.clear();
    Font.DrawNumber(&Graphics, 123456, 100, 0, 20);
    EXPECT_EQ(Graphics.Calls.back().x, 100);
    Graphics.Calls.clear();
    Font.DrawNumber(&Graphics, -7, 100, 0, 20);
    EXPECT_EQ(Graphics.Calls.back().x, 100 - 7);
}

TEST_F(FontLayout, LinksAreFoundInWrappedText)
{
    int out[4] = {};
    Font.InitLinkPosition("ab cd", 10, 20, 100, 3, 5, out);
    EXPECT_EQ(out[0], 10 + 19);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], 10 + 33);
    EXPECT_EQ(out[3], 20);
    // A link on the second line.
    Font.InitLinkPosition("ab\ncd", 10, 20, 100, 3, 5, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20 + 14);
    // A link whose word the wrap moves to the next line starts there, as
    // it is drawn; one running on over a break ends on the next line.
    struct SCase
    {
        const char* Text;
        int Start, End;
        int Out[4];
    };
    const SCase cases[] = {
        {"ab cd efgh", 6, 10, {10, 20 + 14, 10 + 28, 20 + 14}},
        {"ab cd efgh", 3, 10, {10 + 19, 20, 10 + 28, 20 + 14}},
        {"ab cd efgh ij", 6, 10, {10, 20 + 14, 10 + 28, 20 + 14}},
        {"abcdefghij", 2, 9, {10 + 14, 20, 10 + 14, 20 + 14}},
    };
    for (const SCase& c : cases) {
        Font.InitLinkPosition(c.Text, 10, 20, 50, c.Start, c.End, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.Out[i]) << c.Text << " " << c.Start << " out[" << i << "]";
    }
}

TEST_F(FontLayout, ScrollingTextStepsOncePerCallInsideItsBox)
{
    Graphics.SetClip(1, 2, 300, 200);
    Font.DrawScrollString(&Graphics, "abc", 100, 50, 40);
    ASSERT_FALSE(Graphics.Calls.empty());
    EXPECT_EQ(Graphics.Calls[0].x, 100 + 20 - 1);
    EXPECT_EQ(Graphics.m_clip.left, 1);
    EXPECT_EQ(Graphics.m_clip.bottom, 202);
    // "abc" measures 21; the box is 40 wide: the text starts again after
    // 20 + 21 steps.
    for (int step = 2; step <= 41; ++step) {
        Font.DrawScrollString(&Graphics, "abc", 100, 50, 40);
        EXPECT_EQ(Font.m_iScrollOffset, step);
    }
    Font.DrawScrollString(&Graphics, "abc", 100, 50, 40);
    EXPECT_EQ(Font.m_iScrollOffset, 0);
}
