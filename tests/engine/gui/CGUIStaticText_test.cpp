/*
 * Checks a text label from wrapping to storage: how it breaks its text into lines, measures and
 * places them, draws fill, frame and text, and writes and reads its settings. Tests make a label
 * through the environment, change its inputs, then read back the broken lines or what the
 * recording driver and font noted during draw(). Recordings pile up, so forgetDraws() runs before
 * each draw that is checked. Expected numbers rest on the test font's characters, 8 wide and 10
 * high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUIStaticText.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::GUIDrawRecorder;

struct StaticTextTest : test::GUIWidgetTest
{
    // A word-wrapping label whose lines have `room` pixels (8 a character).
    CGUIStaticText* label(const wchar_t* text, s32 room, bool border = false)
    {
        // The label keeps 6 pixels of its width out of wrapping, so they are added here to make
        // `room` the true limit: room 30 needs a label 36 wide.
        IGUIStaticText* t = Env->addStaticText(text, R(0, 0, room + 6, 100), border, true);
        return static_cast<CGUIStaticText*>(t);
    }
    static std::vector<std::wstring> lines(const CGUIStaticText* t)
    {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < t->getBrokenLines().size(); ++i)
            out.push_back(t->getBrokenLines()[i].c_str());
        return out;
    }
};

} // namespace

// At 8 pixels a character "ab cd" is 40 wide; room 40 breaks it and room 41 does not, so a line
// must be narrower than its room. A line break in the text leaves a space at the end of its line
// ("ab\ncd" gives "ab " and "cd"), while the gap at which the room runs out vanishes.
TEST_F(StaticTextTest, WordWrapBreaksWhereTheRulesSay)
{
    struct Case
    {
        const wchar_t* Text;
        s32 Room;
        std::vector<std::wstring> Lines;
    };
    // The first word of "abcdef gh" needs 48 of 30 pixels. The break comes before it although the
    // line is still empty, hence the empty first line.
    const Case cases[] = {
        {L"ab\ncd", 100, {L"ab ", L"cd"}},
        {L"ab\rcd", 100, {L"ab ", L"cd"}},
        {L"ab\n", 100, {L"ab ", L""}},
        {L"ab cd", 100, {L"ab cd"}},
        {L"ab cd ", 100, {L"ab cd "}},               // gaps at the end stay
        {L"abcdef gh", 30, {L"", L"abcdef", L"gh"}}, // a wide first word overflows
        {L"ab-cd", 30, {L"ab-", L"cd"}},             // a single hyphen stays with its line
        {L"ab - cd", 30, {L"ab", L"cd"}},            // any other gap is dropped
        {L"ab  cd", 30, {L"ab", L"cd"}},
        {L"ab cd", 40, {L"ab", L"cd"}}, // a line exactly as wide as the room breaks
        {L"ab cd", 41, {L"ab cd"}},
        {L"", 40, {L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "\"" << core::stringc(c.Text).c_str() << "\" in " << c.Room);
        EXPECT_EQ(lines(label(c.Text, c.Room)), c.Lines);
        EXPECT_EQ(lines(label(c.Text, c.Room, true)), c.Lines); // the border takes no room
    }
}

// The pair is folded in the stored text itself, so getText() returns one character less than was
// set. Counted apart, the two would leave an empty line between "ab " and "cd".
TEST_F(StaticTextTest, CarriageReturnAndLineFeedCountAsOneBreak)
{
    CGUIStaticText* t = label(L"ab\r\ncd", 100);
    EXPECT_EQ(lines(t), (std::vector<std::wstring>{L"ab ", L"cd"}));
    EXPECT_STREQ(t->getText(), L"ab\rcd");
}

TEST_F(StaticTextTest, LinesFollowTheTextFontAndWidth)
{
    CGUIStaticText* t = label(L"ab cd", 100);
    EXPECT_EQ(t->getBrokenLines().size(), 1u);
    // 36 wide leaves 30 of room, so "ab cd" splits. No two words of the longer text fit together
    // either, which gives four lines, until the 2 pixel font brings all 11 characters down to 22.
    t->setDesiredRect(R(0, 0, 36, 50));
    EXPECT_EQ(t->getBrokenLines().size(), 2u);
    t->setText(L"ab cd ef gh");
    EXPECT_EQ(t->getBrokenLines().size(), 4u);
    test::Ref<test::TestFont> narrow(new test::TestFont);
    narrow->CharWidth = 2;
    t->setOverrideFont(narrow.get());
    EXPECT_EQ(t->getBrokenLines().size(), 1u);

    // Off, the lines are left as they were.
    t->setWordWrap(false);
    t->setText(L"x");
    EXPECT_EQ(lines(t), std::vector<std::wstring>{L"ab cd ef gh"});
}

// Without a skin there is no font to measure with: setText() takes the new text but leaves the
// lines of the old one, and the height reads 0.
TEST_F(StaticTextTest, WithoutSkinOldLinesStayAndNothingIsDrawn)
{
    CGUIStaticText* t = label(L"ab cd", 100);
    t->setBackgroundColor(video::SColor(255, 1, 2, 3));
    // The extra reference keeps the skin alive once the environment lets go of it, so that the
    // same one can be set again below.
    test::Ref<IGUISkin> kept(Env->getSkin());
    kept->grab();
    Env->setSkin(nullptr);
    t->setText(L"ef\ngh");
    EXPECT_EQ(lines(t), std::vector<std::wstring>{L"ab cd"});
    EXPECT_EQ(t->getTextHeight(), 0);
    forgetDraws();
    Env->drawAll();
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_TRUE(Font->Draws.empty());

    // The background of a label made without a skin.
    IGUIStaticText* plain =
        Env->addStaticText(L"", R(0, 0, 10, 10), false, false, nullptr, -1, true);
    // Drawing needs the skin back, but the fill keeps the colour the label got when it was made: a
    // fixed translucent grey, alpha 101.
    Env->setSkin(kept.get());
    forgetDraws();
    plain->draw();
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].color(), video::SColor(101, 210, 210, 210));
}

// Each line counts its height plus the kerning height: 10 + 2 for one, 24 for two. Unwrapped, the
// width covers the whole string with its break, 7 x 8 = 56; wrapped, the widest line decides,
// "cdef" with 32 against "ab " with 24.
TEST_F(StaticTextTest, MeasuresLinesWithKerningHeightButNotTracking)
{
    Font->KerningHeight = 2;
    Font->Tracking = 5;
    IGUIStaticText* one = Env->addStaticText(L"ab\ncdef", R(0, 0, 100, 50), false, false);
    EXPECT_EQ(one->getTextHeight(), 12); // one line, whatever the breaks
    EXPECT_EQ(one->getTextWidth(), 56);
    CGUIStaticText* wrapped = label(L"ab\ncdef", 100);
    EXPECT_EQ(wrapped->getTextHeight(), 24);
    EXPECT_EQ(wrapped->getTextWidth(), 32);

    // Turned on without a skin, word wrap leaves no lines.
    test::Ref<IGUISkin> kept(Env->getSkin());
    kept->grab();
    Env->setSkin(nullptr);
    IGUIStaticText* empty = Env->addStaticText(L"ab", R(0, 0, 100, 50), false, true);
    Env->setSkin(kept.get());
    EXPECT_EQ(empty->getTextHeight(), 0);
    EXPECT_EQ(empty->getTextWidth(), 0);
}

// Right and lower alignment move the rectangle's upper left corner by the text's size: 110 - 24 =
// 86 and 70 - 10 = 60. Centring leaves the rectangle whole and passes flags for the font to act
// on.
TEST_F(StaticTextTest, OneLineIsPlacedByItsAlignments)
{
    struct Case
    {
        EGUI_ALIGNMENT H;
        EGUI_ALIGNMENT V;
        R Rect;
        bool HCenter;
        bool VCenter;
    };
    // The label spans (10, 20) to (110, 70); "abc" is 24 wide and 10 high.
    const Case cases[] = {
        {EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, R(10, 20, 110, 70), false, false},
        {EGUIA_CENTER, EGUIA_CENTER, R(10, 20, 110, 70), true, true},
        {EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, R(86, 60, 110, 70), false, false},
        {EGUIA_SCALE, EGUIA_SCALE, R(10, 20, 110, 70), false, false},
    };
    IGUIStaticText* t = Env->addStaticText(L"abc", R(10, 20, 110, 70), false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.H << " " << c.V);
        t->setTextAlignment(c.H, c.V);
        forgetDraws();
        t->draw();
        ASSERT_EQ(Font->Draws.size(), 1u);
        EXPECT_EQ(Font->Draws[0].Position, c.Rect);
        EXPECT_EQ(Font->Draws[0].HCenter, c.HCenter);
        EXPECT_EQ(Font->Draws[0].VCenter, c.VCenter);
    }
}

// The label centres the block vertically itself, as the font would centre each line on its own: 45
// - 22 / 2 = 34, then 12 more for the second line. Right alignment is worked out for each line:
// "ab " is 24 wide and starts at 86, "cdef" is 32 wide and starts at 78.
TEST_F(StaticTextTest, WrappedLinesStepDownByHeightAndTracking)
{
    struct Case
    {
        EGUI_ALIGNMENT H;
        EGUI_ALIGNMENT V;
        std::vector<R> Rects;
    };
    // Lines "ab " and "cdef" in a label (10, 20) to (110, 70); each line is
    // 10 high with 2 of tracking, so the block is 22 high.
    const Case cases[] = {
        {EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, {R(10, 20, 110, 70), R(10, 32, 110, 82)}},
        {EGUIA_CENTER, EGUIA_CENTER, {R(10, 34, 110, 70), R(10, 46, 110, 82)}},
        {EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, {R(86, 48, 110, 70), R(78, 60, 110, 82)}},
    };
    Font->Tracking = 2;
    IGUIStaticText* t = Env->addStaticText(L"ab\ncdef", R(10, 20, 110, 70), false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.H << " " << c.V);
        t->setTextAlignment(c.H, c.V);
        forgetDraws();
        t->draw();
        ASSERT_EQ(Font->Draws.size(), c.Rects.size());
        for (size_t i = 0; i < c.Rects.size(); ++i) {
            EXPECT_EQ(Font->Draws[i].Position, c.Rects[i]) << i;
            EXPECT_EQ(Font->Draws[i].HCenter, c.H == EGUIA_CENTER);
            EXPECT_FALSE(Font->Draws[i].VCenter);
        }
    }
}

TEST_F(StaticTextTest, BackgroundBorderAndColours)
{
    IGUIStaticText* t = Env->addStaticText(L"abc", R(10, 20, 110, 70), true, false);
    forgetDraws();
    t->draw();
    // The sunken flat frame only: four lines, no fill.
    ASSERT_EQ(Driver->Draws.size(), 4u);
    EXPECT_EQ(Driver->Draws[0].Rect, R(10, 20, 110, 21));
    ASSERT_EQ(Font->Draws.size(), 1u);
    EXPECT_EQ(Font->Draws[0].Position, R(12, 20, 110, 70)); // "TextDistanceX" in from the left
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_BUTTON_TEXT));

    // Choosing a colour also switches the background on: the fill comes first, then the four frame
    // lines.
    t->setBackgroundColor(video::SColor(255, 9, 8, 7));
    t->setEnabled(false);
    forgetDraws();
    t->draw();
    ASSERT_EQ(Driver->Draws.size(), 5u);
    EXPECT_EQ(Driver->Draws[0].Rect, R(10, 20, 110, 70));
    EXPECT_EQ(Driver->Draws[0].color(), video::SColor(255, 9, 8, 7));
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_GRAY_TEXT));

    t->setOverrideColor(video::SColor(255, 0, 0, 255));
    forgetDraws();
    t->draw();
    EXPECT_EQ(Font->Draws[0].Color, video::SColor(255, 0, 0, 255));
    t->enableOverrideColor(false);
    t->setText(L"");
    forgetDraws();
    t->draw();
    EXPECT_TRUE(Font->Draws.empty());
}

TEST_F(StaticTextTest, AttributesRoundTrip)
{
    IGUIStaticText* t = Env->addStaticText(L"ab cd", R(0, 0, 30, 50), true, true);
    t->setOverrideColor(video::SColor(255, 1, 2, 3));
    t->setTextAlignment(EGUIA_CENTER, EGUIA_LOWERRIGHT);
    t->setDrawBackground(true);
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    t->serializeAttributes(attr.get());
    EXPECT_FALSE(attr->existsAttribute("BackgroundColor"));

    // Made with other text, size and settings, so that what matches later was read. A width of 30
    // leaves 24 of room, too little for "ab cd".
    CGUIStaticText* copy =
        static_cast<CGUIStaticText*>(Env->addStaticText(L"", R(0, 0, 1, 1), false, false));
    copy->deserializeAttributes(attr.get());
    test::Ref<io::CAttributes> again(new io::CAttributes);
    copy->serializeAttributes(again.get());
    ASSERT_EQ(again->getAttributeCount(), attr->getAttributeCount());
    for (u32 i = 0; i < attr->getAttributeCount(); ++i) {
        const s32 n = static_cast<s32>(i);
        EXPECT_STREQ(again->getAttributeName(n), attr->getAttributeName(n));
        EXPECT_EQ(again->getAttributeAsStringW(n), attr->getAttributeAsStringW(n))
            << attr->getAttributeName(n);
    }
    EXPECT_EQ(copy->getBrokenLines().size(), 2u); // word wrap was read, and re-broke

    // Missing or unknown alignments read as -1, which draws like "upperLeft".
    attr->clear();
    attr->addBool("Visible", true);
    attr->addRect("Rect", R(10, 20, 110, 70));
    attr->addString("Caption", L"abc");
    // An unknown name for the horizontal alignment and no entry for the vertical one, so one draw
    // covers both ways to reach -1.
    attr->addEnum("HTextAlign", "middle", GUIAlignmentNames);
    copy->deserializeAttributes(attr.get());
    test::Ref<io::CAttributes> read(new io::CAttributes);
    copy->serializeAttributes(read.get());
    EXPECT_EQ(read->getAttributeAsEnumeration("HTextAlign", GUIAlignmentNames), -1);
    EXPECT_FALSE(copy->isOverrideColorEnabled());
    forgetDraws();
    copy->draw();
    ASSERT_EQ(Font->Draws.size(), 1u);
    EXPECT_EQ(Font->Draws[0].Position, R(10, 20, 110, 70));
}
