/*
 * Drives an edit box with key, mouse and focus events and with direct calls, then checks its text,
 * cursor, marks, scroll position, broken lines and recorded draws. The fixture gives the boxes a
 * fixed-width font, so expected rectangles can be worked out by hand from 8 pixels a character and
 * 10 a line. Key strokes from the helpers go straight to the box's OnEvent and need no focus,
 * while the cursor and the highlight are checked on a focused box. Font and driver keep lists of
 * their draws, which have to be emptied before the draw under test. The blink depends on the clock
 * set through setTime, so the order of setting the time, pressing keys and drawing matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/COSOperator.h"
#include "engine/IOSOperator.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUITest.h"
#include "tests/support/TestFont.h"

using namespace viz;
using namespace viz::gui;

namespace
{

// Takes left, top, right and bottom, not a width and height: R(10, 20, 110, 50) is 100 by 30.
typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// Copies the broken lines into standard strings, so that a whole layout can be compared in one
// check and printed when it differs. A box that has not broken its text gives an empty vector,
// which is not the same as one empty line.
std::vector<std::wstring> lines(const CGUIEditBox* box)
{
    std::vector<std::wstring> out;
    for (u32 i = 0; i < box->getBrokenText().size(); ++i)
        out.push_back(box->getBrokenText()[i].c_str());
    return out;
}

// Copies the index in the text at which each broken line begins. For "ab\ncd" in a multi-line box
// these are 0 and 3, since the break at index 2 belongs to the first line.
std::vector<s32> starts(const CGUIEditBox* box)
{
    std::vector<s32> out;
    for (u32 i = 0; i < box->getLineStarts().size(); ++i)
        out.push_back(box->getLineStarts()[i]);
    return out;
}

// A clipboard of its own that records what it is given.
class StandInOperator : public IOSOperator
{
public:
    const wchar_t* getOperationSystemVersion() const override { return L""; }
    // The interface makes this method const, so the list it appends to has to be mutable.
    void copyToClipboard(const c8* text) const override { Copies.push_back(text); }
    // With no text to paste it hands out null instead of an empty string, which is how the tests
    // reach the box's path for a clipboard without text. Otherwise the pointer leads into Paste
    // itself, so it holds until Paste is next changed.
    c8* getTextFromClipboard() const override
    {
        return Paste.empty() ? nullptr : const_cast<c8*>(Paste.c_str());
    }
    bool getProcessorSpeedMHz(u32*) const override { return false; }
    bool getSystemMemory(u32*, u32*) const override { return false; }

    mutable std::vector<std::string> Copies;
    std::string Paste;
};

// One key stroke.
struct Key
{
    EKEY_CODE Code;
    // The character the key produces, 0 for keys that insert nothing.
    wchar_t Char;
    bool Shift;
    bool Control;
};
// Builds the stroke for a printable character. Lower-case letters share the key code of their
// capital, so L'a' (97) becomes code 65 while Char stays L'a'; other characters use their own
// value as the code. Shift is left off even for a capital.
Key typed(wchar_t c)
{
    return Key{static_cast<EKEY_CODE>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c), c, false,
               false};
}
// Builds a stroke without a character, for cursor movement, editing keys and control shortcuts.
// Use typed() where text has to be inserted.
Key key(EKEY_CODE code, bool shift = false, bool control = false)
{
    return Key{code, 0, shift, control};
}

// Edit boxes measured by a font of 8 by 10 pixels a character.
struct EditBoxTest : test::GUITest
{
    EditBoxTest() : Font(new test::TestFont) {}

    // Adds a box to the environment and swaps in the test font, without which the pixel numbers in
    // the tests would not hold. With a null parent the box becomes a child of the environment
    // itself. The result is a plain pointer that the caller does not drop; it goes stale once the
    // box is removed or Env is replaced.
    CGUIEditBox* box(const wchar_t* text, const R& r = R(0, 0, 200, 30), bool border = false,
                     IGUIElement* parent = nullptr)
    {
        CGUIEditBox* b = static_cast<CGUIEditBox*>(Env->addEditBox(text, r, border, parent));
        b->setOverrideFont(Font.get());
        return b;
    }
    // Sends a key press, without a release, directly to the box. Because this goes around the
    // environment, the box needs no focus, and the result tells whether the box itself took the
    // event.
    static bool stroke(CGUIEditBox* b, const Key& k)
    {
        return b->OnEvent(keyEvent(k.Code, true, k.Char, k.Shift, k.Control));
    }
    // Whether the last stroke was taken.
    static bool strokes(CGUIEditBox* b, const std::vector<Key>& keys)
    {
        // An empty list therefore reports false without having sent anything.
        bool taken = false;
        for (const Key& k : keys)
            taken = stroke(b, k);
        return taken;
    }
    // The texts the font drew in the last draw.
    std::vector<std::wstring> drawn(CGUIEditBox* b)
    {
        // Emptying the list first keeps Font->Draws in step with the returned texts: entry i of
        // both describes the same draw, and callers go on to read positions and colours by that
        // index.
        Font->Draws.clear();
        b->draw();
        std::vector<std::wstring> out;
        for (const test::TestFont::SDraw& d : Font->Draws)
            out.push_back(d.Text);
        return out;
    }

    test::Ref<test::TestFont> Font;
};

} // namespace

TEST_F(EditBoxTest, StartsAsATabStopWithItsText)
{
    CGUIEditBox* a = box(L"abc");
    // A null text has to end up as an empty string, not as a null pointer.
    CGUIEditBox* b = box(nullptr);
    EXPECT_EQ(a->getType(), EGUIET_EDIT_BOX);
    EXPECT_STREQ(a->getTypeName(), "editBox");
    EXPECT_STREQ(a->getText(), L"abc");
    EXPECT_STREQ(b->getText(), L"");
    EXPECT_TRUE(a->isTabStop());
    // Boxes added without a tab order are numbered one after the other, so the second follows the
    // first.
    EXPECT_EQ(b->getTabOrder(), a->getTabOrder() + 1);
    EXPECT_TRUE(a->isAutoScrollEnabled());
    EXPECT_FALSE(a->isMultiLineEnabled());
    EXPECT_EQ(a->getMax(), 0u);
    // The override colour has a value from the start although it is not in use until it is
    // enabled.
    EXPECT_EQ(a->getOverrideColor(), video::SColor(101, 255, 255, 255));
    EXPECT_EQ(a->getParent(), Env.get());
}

// Checks the breaking of text for pairs of the word wrap and multi-line settings. A line break is
// shown as a space at the end of its line, so "ab\ncd" gives "ab " and "cd", and the second line
// starts at 3. A wrap drops the separator instead: in a box 46 wide there are 40 pixels for a
// line, "aaa bbb" would need 56, and the lines "aaa", "bbb" and "ccc" start at 0, 4 and 8, leaving
// the spaces at 3 and 7 in neither neighbour.
TEST_F(EditBoxTest, TextBreaksIntoLines)
{
    struct Case
    {
        const char* Name;
        const wchar_t* Text;
        bool MultiLine, WordWrap;
        s32 Width; // of the box; the lines may take 6 pixels less
        // The box's own text after breaking. It can differ from Text, since joining a carriage
        // return and line feed removes the line feed from the stored text and shifts the later
        // indices down by one.
        std::wstring TextAfter;
        std::vector<std::wstring> Lines;
        std::vector<s32> Starts;
    };
    const Case cases[] = {
        {"an empty multi-line text is one empty line", L"", true, false, 200, L"", {L""}, {0}},
        {"carriage return and line feed make one break",
         L"ab\r\ncd",
         true,
         false,
         200,
         L"ab\rcd",
         {L"ab ", L"cd"},
         {0, 3}},
        {"a trailing break opens an empty last line",
         L"ab\ncd\n",
         true,
         false,
         200,
         L"ab\ncd\n",
         {L"ab ", L"cd ", L""},
         {0, 3, 6}},
        {"a word that does not fit starts a line; its separator belongs to none",
         L"aaa bbb ccc",
         false,
         true,
         46,
         L"aaa bbb ccc",
         {L"aaa", L"bbb", L"ccc"},
         {0, 4, 8}},
        {"word wrap alone keeps line breaks inside a line",
         L"ab\ncd",
         false,
         true,
         200,
         L"ab\ncd",
         {L"ab cd"},
         {0}},
        {"the last letter does not take part in the wrap decision",
         L"aaaa b",
         false,
         true,
         54,
         L"aaaa b",
         {L"aaaa b"},
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIEditBox* b = box(c.Text, R(0, 0, c.Width, 30));
        // Both settings are made after the box exists, so they also have to break text that is
        // already there.
        b->setWordWrap(c.WordWrap);
        b->setMultiLine(c.MultiLine);
        EXPECT_EQ(std::wstring(b->getText()), c.TextAfter);
        EXPECT_EQ(lines(b), c.Lines);
        EXPECT_EQ(starts(b), c.Starts);
    }
}

// A plain single-line box leaves its list of broken lines empty, so code that indexes the list has
// to check for the multi-line or word wrap case first. Switching multi-line on must fill the list
// in the same call, because the End key looks up the cursor's line right afterwards.
TEST_F(EditBoxTest, SingleLineBoxesHaveNoBrokenLinesUntilMultiLineIsSet)
{
    CGUIEditBox* b = box(L"one two");
    EXPECT_TRUE(lines(b).empty());
    b->setMultiLine(true); // breaks at once, so a line always exists
    EXPECT_EQ(lines(b), std::vector<std::wstring>{L"one two"});
    EXPECT_TRUE(stroke(b, key(KEY_END)));
    EXPECT_EQ(b->getCursorPosition(), 7);
}

// Compares the rectangle handed to the font with one worked out by hand. Right alignment starts at
// 110 - 24 = 86, and centring at 10 + (100 - 24) / 2 = 48. With two lines the block is 20 high, so
// centring puts its top at 20 + (30 - 20) / 2 = 25 and bottom alignment at 50 - 20 = 30. The first
// of the two lines is 32 wide, not 24, because its break counts as a space.
TEST_F(EditBoxTest, LinesAreAlignedInTheFrame)
{
    // Box 100 x 30 at (10, 20), no border: the frame is the box. Text "abc" is
    // 24 wide; a single line is as high as the box, multi-line lines 10.
    struct Case
    {
        const char* Name;
        EGUI_ALIGNMENT H, V;
        bool MultiLine;
        R First; // the first line's rectangle
    };
    const Case cases[] = {
        {"upper left", EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, false, R(10, 20, 34, 50)},
        {"single line centred vertically spans the box", EGUIA_UPPERLEFT, EGUIA_CENTER, false,
         R(10, 20, 34, 50)},
        {"right", EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, false, R(86, 20, 110, 50)},
        {"centre", EGUIA_CENTER, EGUIA_UPPERLEFT, false, R(48, 20, 72, 50)},
        {"scale lays out as upper left", EGUIA_SCALE, EGUIA_SCALE, false, R(10, 20, 34, 50)},
        {"two lines centred", EGUIA_UPPERLEFT, EGUIA_CENTER, true, R(10, 25, 42, 35)},
        {"two lines at the bottom", EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, true, R(10, 30, 42, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIEditBox* b = box(c.MultiLine ? L"abc\nd" : L"abc", R(10, 20, 110, 50));
        b->setMultiLine(c.MultiLine);
        b->setTextAlignment(c.H, c.V);
        Font->Draws.clear();
        b->draw();
        ASSERT_FALSE(Font->Draws.empty());
        EXPECT_EQ(Font->Draws[0].Position, c.First);
        // The rectangle already holds the horizontal placement, so the font is asked to centre in
        // the vertical direction alone.
        EXPECT_TRUE(Font->Draws[0].VCenter);
        EXPECT_FALSE(Font->Draws[0].HCenter);
        // Takes the box out again so that the next case starts without it in the environment.
        b->remove();
    }
}

// A blink lasts 700 on the clock: the cursor shows in the first 350 and is hidden in the rest. The
// cases sit on the edges, with 349 still shown, 350 hidden and 700 shown again as the next round
// begins. Without the focus it stays hidden, even at 100, which falls in the shown half.
TEST_F(EditBoxTest, TheCursorBlinksWithTheFocus)
{
    CGUIEditBox* b = box(L"ab", R(0, 0, 100, 20));
    struct Case
    {
        u32 Time;
        bool Focus, Shown;
    };
    const Case cases[] = {{0, true, true},    {349, true, true}, {350, true, false},
                          {699, true, false}, {700, true, true}, {100, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time);
        Env->setFocus(c.Focus ? b : nullptr);
        setTime(c.Time);
        const std::vector<std::wstring> texts = drawn(b);
        const bool shown = std::find(texts.begin(), texts.end(), L"_") != texts.end();
        EXPECT_EQ(shown, c.Shown);
    }
    // The cursor sits after the characters before it.
    Env->setFocus(b);
    // The clock is set back before the key is pressed, because End restarts the blink at the
    // current time and the draw that follows then finds the cursor shown. The cursor is drawn
    // last, and after two characters it stands at 2 * 8 = 16.
    setTime(0);
    stroke(b, key(KEY_END));
    drawn(b);
    EXPECT_EQ(Font->Draws.back().Position.UpperLeftCorner.X, 16);
}

// With no characters the line has no width, so centring puts the cursor at 50, half of 100. The
// line is still 10 high and is centred as such: (40 - 10) / 2 = 15, which gives 15 to 25. An empty
// line makes no text draw of its own, which leaves "_" as the sole entry.
TEST_F(EditBoxTest, AnEmptyMultiLineBoxDrawsTheCursorAtTheAlignment)
{
    CGUIEditBox* b = box(L"", R(0, 0, 100, 40));
    b->setMultiLine(true);
    b->setTextAlignment(EGUIA_CENTER, EGUIA_CENTER);
    Env->setFocus(b);
    EXPECT_EQ(drawn(b), std::vector<std::wstring>{L"_"});
    EXPECT_EQ(Font->Draws[0].Position, R(50, 15, 50, 25));
}

TEST_F(EditBoxTest, BorderedBoxDrawsASunkenWindowPaneAndInsetsTheText)
{
    CGUIEditBox* b = box(L"ab", R(10, 10, 110, 40), true);
    Driver->Draws.clear();
    b->draw();
    ASSERT_FALSE(Driver->Draws.empty());
    // The pane ends with the "Window" fill inside its two frames.
    EXPECT_EQ(Driver->Draws.back().Rect, R(12, 12, 108, 38));
    // The pane is drawn back to front, so the last rectangle is the fill, 2 pixels inside the box
    // on the four sides.
    EXPECT_EQ(Driver->Draws.back().color(), Env->getSkin()->getColor(EGDC_WINDOW));
    // The frame is inset by "TextDistanceX" + 1 and "TextDistanceY" + 1; the
    // line, as high as the box, is centred on it and scrolled up to the
    // frame's bottom.
    EXPECT_EQ(Font->Draws[0].Position, R(13, 9, 29, 39));
    // The frame runs from 11 to 39 and the line is 30 high, so centring puts it at 11 + (28 - 30)
    // / 2 = 10, ending at 40. That is 1 below the frame, hence a scroll of 1 and the drawn
    // rectangle from 9 to 39. Across, 10 + 3 = 13, and two characters end at 29.
    EXPECT_EQ(b->getScrollPosition().Y, 1);
    EXPECT_EQ(Font->Draws[0].Color, Env->getSkin()->getColor(EGDC_BUTTON_TEXT));
}

TEST_F(EditBoxTest, MarkedTextIsHighlightedWithTheFocus)
{
    CGUIEditBox* b = box(L"abcdef", R(0, 0, 100, 20));
    Env->setFocus(b);
    // The first step moves the cursor to 1, and the three with shift mark from there to 4, which
    // is "bcd" at 8 to 32 pixels.
    strokes(b, {key(KEY_RIGHT), key(KEY_RIGHT, true), key(KEY_RIGHT, true), key(KEY_RIGHT, true)});
    // The keys restarted the blink, so the time has to move at least 350 past them; otherwise "_"
    // would join the list of drawn texts.
    setTime(400); // cursor hidden
    Driver->Draws.clear();
    EXPECT_EQ(drawn(b), (std::vector<std::wstring>{L"abcdef", L"bcd"}));
    // The box has no border and so no pane, which leaves the highlight as the one rectangle. It is
    // as high as the box because the line is.
    ASSERT_EQ(Driver->Draws.size(), 1u);
    EXPECT_EQ(Driver->Draws[0].Rect, R(8, 0, 32, 20));
    EXPECT_EQ(Driver->Draws[0].color(), Env->getSkin()->getColor(EGDC_HIGH_LIGHT));
    EXPECT_EQ(Font->Draws[1].Color, Env->getSkin()->getColor(EGDC_HIGH_LIGHT_TEXT));

    // Over two lines the mark runs to the first line's end and from the second's start.
    CGUIEditBox* m = box(L"abc\ndef", R(0, 30, 100, 60));
    // Marks 1 to 5: down keeps column 1 and lands on the second line, which starts at 4. The first
    // line is marked from 8 to 32, its trailing space included, and the second from 0 to 8. Each
    // line is drawn whole and then its marked part again on top, which gives the order of the four
    // texts.
    m->setMultiLine(true);
    m->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    Env->setFocus(m);
    strokes(m, {key(KEY_RIGHT), key(KEY_DOWN, true)});
    // The strokes for this box came at 400, so 800 is 400 into its blink and the cursor is hidden
    // again.
    setTime(800);
    Driver->Draws.clear();
    EXPECT_EQ(drawn(m), (std::vector<std::wstring>{L"abc ", L"bc ", L"def", L"d"}));
    ASSERT_EQ(Driver->Draws.size(), 2u);
    EXPECT_EQ(Driver->Draws[0].Rect, R(8, 30, 32, 40));
    EXPECT_EQ(Driver->Draws[1].Rect, R(0, 40, 8, 50));
}

// The grey of a disabled box must not leak into its settings: after the draw the override is still
// off and its colour unchanged. A colour set by the user wins over the grey, and setting it also
// switches the override on.
TEST_F(EditBoxTest, DisabledTextIsGreyForTheDrawOnly)
{
    CGUIEditBox* b = box(L"ab");
    b->setEnabled(false);
    drawn(b);
    EXPECT_EQ(Font->Draws[0].Color, Env->getSkin()->getColor(EGDC_GRAY_TEXT));
    EXPECT_FALSE(b->isOverrideColorEnabled());
    EXPECT_EQ(b->getOverrideColor(), video::SColor(101, 255, 255, 255));

    b->setOverrideColor(video::SColor(255, 1, 2, 3));
    drawn(b);
    EXPECT_EQ(Font->Draws[0].Color, video::SColor(255, 1, 2, 3));
}

TEST_F(EditBoxTest, PasswordBoxesShowMaskCharactersAndCopyNothing)
{
    StandInOperator* op = new StandInOperator;
    Env.reset(new CGUIEnvironment(FileSystem.get(), Driver.get(), op));
    // Gives up the test's own reference. The environment holds another, so op can still be read as
    // long as Env is not replaced.
    op->drop();
    CGUIEditBox* b = box(L"abcd");
    // Multi-line is switched on first to show that becoming a password box switches it off.
    b->setMultiLine(true);
    b->setPasswordBox(true, L'#');
    EXPECT_FALSE(b->isMultiLineEnabled());
    EXPECT_FALSE(b->isWordWrapEnabled());
    Env->setFocus(b);
    // End goes to 4 and shift left marks back to 3, so one character is marked and the cursor
    // stands at 3 * 8 = 24. The marked part is masked like the rest.
    strokes(b, {key(KEY_END), key(KEY_LEFT, true)});
    EXPECT_EQ(drawn(b), (std::vector<std::wstring>{L"####", L"#", L"_"}));
    EXPECT_EQ(Font->Draws[2].Position.UpperLeftCorner.X, 24);
    // Copy and cut are taken, so that they do not travel on to other elements, yet neither reaches
    // the clipboard, and cut leaves the marked character in place.
    EXPECT_TRUE(stroke(b, key(KEY_KEY_C, false, true)));
    EXPECT_TRUE(stroke(b, key(KEY_KEY_X, false, true)));
    EXPECT_TRUE(op->Copies.empty());
    EXPECT_STREQ(b->getText(), L"abcd");
}

TEST_F(EditBoxTest, NothingIsDrawnWithoutASkinAndNoTextWithoutAFont)
{
    CGUIEditBox* b = box(L"ab", R(0, 0, 100, 20), true);
    test::TestElement* child = element(R(0, 0, 5, 5), b);
    Env->setFocus(b);

    // The extra reference keeps the skin alive while the environment has let go of it. It is given
    // back once the skin is set again; from there on the environment's reference carries it.
    Env->getSkin()->grab();
    IGUISkin* skin = Env->getSkin();
    Env->setSkin(nullptr);
    Driver->Draws.clear();
    EXPECT_TRUE(drawn(b).empty());
    EXPECT_TRUE(Driver->Draws.empty());
    // Without a skin the draw stops before the children as well, unlike the case without a font
    // further down.
    EXPECT_EQ(child->Draws, 0);
    Env->setSkin(skin);
    skin->drop();

    // Without a font the pane and the children are drawn, and every point is
    // position 0.
    b->setOverrideFont(nullptr);
    skin->setFont(nullptr);
    EXPECT_TRUE(drawn(b).empty());
    EXPECT_FALSE(Driver->Draws.empty());
    EXPECT_EQ(child->Draws, 1);
    // Moves the cursor off the start first, so that a press which did nothing could not pass for
    // one that found position 0.
    stroke(b, key(KEY_END));
    b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 50, 10));
    EXPECT_EQ(b->getCursorPosition(), 0);
}

TEST_F(EditBoxTest, TypingPastTheEdgeScrollsAndHomeScrollsBack)
{
    // 50 wide: the cursor and "_ " (16 pixels) fit up to position 4.
    CGUIEditBox* b = box(L"", R(0, 0, 50, 20));
    Env->setFocus(b);
    // The scroll is what the cursor and the 16 pixels after it need beyond the box's width. At
    // position 5 that is 5 * 8 + 16 - 50 = 6, at 6 it is 14 and at 7 it is 22, while position 4
    // needs 48 and fits.
    const s32 want[] = {0, 0, 0, 0, 6, 14, 22};
    for (s32 i = 1; i <= 7; ++i) {
        stroke(b, typed(L'a'));
        EXPECT_EQ(b->getScrollPosition().X, want[i - 1]) << i << " characters";
    }
    drawn(b);
    EXPECT_EQ(Font->Draws[0].Position.UpperLeftCorner.X, -22);
    stroke(b, key(KEY_HOME));
    EXPECT_EQ(b->getScrollPosition().X, 0);
    stroke(b, key(KEY_END));
    EXPECT_EQ(b->getScrollPosition().X, 22);
    // Three steps back lead from 7 to 4, the last position that fits without scrolling.
    for (int i = 0; i < 3; ++i)
        stroke(b, key(KEY_LEFT));
    EXPECT_EQ(b->getScrollPosition().X, 0);
}

// Maps points to text positions, first with presses sent straight to the box and then with a drag
// through the environment. A point near the right edge of a character already counts as after it:
// 14 goes to the edge at 16 and so to position 2, while 12 stays at 1. In the multi-line box a
// point below the text is taken to be on the last line, so x = 6 there gives 3 + 1 = 4.
TEST_F(EditBoxTest, PressesPlaceTheCursorAndDragsMark)
{
    CGUIEditBox* b = box(L"abcdef", R(0, 0, 100, 20));
    CGUIEditBox* m = box(L"ab\ncd", R(0, 30, 100, 60));
    m->setMultiLine(true);
    m->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    struct Case
    {
        const char* Name;
        CGUIEditBox* Box;
        s32 X, Y;
        s32 Cursor;
    };
    const Case cases[] = {
        {"2 pixels left of a character's edge is before it", b, 14, 10, 2},
        {"4 pixels left of it is still after the one before", b, 12, 10, 1},
        {"right of the end is after the last character", b, 90, 10, 6},
        {"left of the text is the start", b, 0, 10, 0},
        {"right of a line's end is after its trailing space", m, 90, 31, 3},
        {"below the last line is on it", m, 6, 59, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Takes the focus away so that the press meets a box without it; a focused box refuses
        // presses outside its area, as checked further down.
        Env->setFocus(nullptr);
        EXPECT_TRUE(c.Box->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y)));
        EXPECT_EQ(c.Box->getCursorPosition(), c.Cursor);
        EXPECT_EQ(c.Box->getMarkBegin(), c.Cursor);
        EXPECT_EQ(c.Box->getMarkEnd(), c.Cursor);
    }

    // Through the environment: press, drag, release. A focus change first ends
    // the drags the presses above started.
    Env->setFocus(b);
    // The box has to hold the focus before it can lose it, hence the two calls.
    Env->setFocus(nullptr);
    post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 10));
    EXPECT_EQ(Env->getFocus(), b);
    post(mouseEvent(EMIE_MOUSE_MOVED, 34, 10));
    // The release extends the mark too: the press at 10 gives 1, the move to 34 gives 4, and the
    // release at 42 moves the end on to 5.
    post(mouseEvent(EMIE_LMOUSE_LEFT_UP, 42, 10));
    EXPECT_EQ(b->getMarkBegin(), 1);
    EXPECT_EQ(b->getMarkEnd(), 5);
    EXPECT_EQ(b->getCursorPosition(), 5);
    // Moves without a drag are not taken; a press outside the box with the focus is not either.
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 20, 10)));
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 150, 10)));
    // Losing the focus ends the drag and empties the mark.
    b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 10));
    Env->setFocus(m);
    EXPECT_EQ(b->getMarkBegin(), 0);
    EXPECT_EQ(b->getMarkEnd(), 0);
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 20, 10)));
}

// Runs strokes against a fresh box and compares text, cursor and marks together, so a key that
// edits properly but leaves a stale mark behind still fails.
TEST_F(EditBoxTest, KeysEditAndMove)
{
    struct Case
    {
        const char* Name;
        const wchar_t* Text;
        bool MultiLine;
        // The largest number of characters, 0 for no limit.
        u32 Max;
        // Sent in order, starting with the cursor at 0. An empty list stands for a key release
        // instead of a press.
        std::vector<Key> Keys;
        bool Taken; // the last key
        const wchar_t* TextAfter;
        // Marks of 0 and 0 mean that nothing is marked.
        s32 Cursor, MarkBegin, MarkEnd;
    };
    // With control, End goes to the end of the whole text; without it, to the end of the cursor's
    // line. In "ab\ncd" that is 5 against 2.
    const Key ctrlEnd = key(KEY_END, false, true);
    const Key ctrlHome = key(KEY_HOME, false, true);
    const Key right = key(KEY_RIGHT);
    // Up and down keep the column but stop before the target line's last character, which for a
    // broken line is its break. In "abc\nabcdefg" the cursor at 10 is in column 6; the line above
    // has 4 characters with its break, so it lands on 3. The same rule holds on a last line
    // without a break: in "abcdefg\nabc" the second line starts at 8, and column 5 becomes 8 + 2 =
    // 10. The maximum is checked before a marked range is replaced, so typing over a mark in a
    // full box changes neither text nor marks.
    const Case cases[] = {
        {"typing inserts at the cursor",
         L"ac",
         false,
         0,
         {right, typed(L'b')},
         true,
         L"abc",
         2,
         0,
         0},
        {"control shift end marks to the end",
         L"abcd",
         false,
         0,
         {right, key(KEY_END, true, true)},
         true,
         L"abcd",
         4,
         1,
         4},
        {"control shift home marks to the start",
         L"abcd",
         false,
         0,
         {right, right, key(KEY_HOME, true, true)},
         true,
         L"abcd",
         0,
         0,
         2},
        {"control end and home clear the marks",
         L"abcd",
         false,
         0,
         {key(KEY_KEY_A, false, true), ctrlEnd},
         true,
         L"abcd",
         4,
         0,
         0},
        {"control A marks everything and keeps the cursor",
         L"abcd",
         false,
         0,
         {right, key(KEY_KEY_A, false, true)},
         true,
         L"abcd",
         1,
         0,
         4},
        {"shift left at the start changes nothing",
         L"ab",
         false,
         0,
         {key(KEY_LEFT, true)},
         true,
         L"ab",
         0,
         0,
         0},
        {"shift right twice marks two",
         L"abcdef",
         false,
         0,
         {right, right, key(KEY_RIGHT, true), key(KEY_RIGHT, true)},
         true,
         L"abcdef",
         4,
         2,
         4},
        {"a plain left then clears the marks",
         L"abcdef",
         false,
         0,
         {right, right, key(KEY_RIGHT, true), key(KEY_RIGHT, true), key(KEY_LEFT)},
         true,
         L"abcdef",
         3,
         0,
         0},
        {"right at the end stays", L"ab", false, 0, {ctrlEnd, right}, true, L"ab", 2, 0, 0},
        {"back space at the start changes nothing",
         L"ab",
         false,
         0,
         {key(KEY_BACK)},
         true,
         L"ab",
         0,
         0,
         0},
        {"back space removes the character before",
         L"abc",
         false,
         0,
         {right, right, key(KEY_BACK)},
         true,
         L"ac",
         1,
         0,
         0},
        {"back space removes a marked range",
         L"abcdef",
         false,
         0,
         {right, key(KEY_RIGHT, true), key(KEY_RIGHT, true), key(KEY_BACK)},
         true,
         L"adef",
         1,
         0,
         0},
        {"delete at the end changes nothing",
         L"ab",
         false,
         0,
         {ctrlEnd, key(KEY_DELETE)},
         true,
         L"ab",
         2,
         0,
         0},
        {"delete removes the character at the cursor",
         L"abc",
         false,
         0,
         {right, key(KEY_DELETE)},
         true,
         L"ac",
         1,
         0,
         0},
        {"typing over a marked range replaces it",
         L"abcd",
         false,
         0,
         {right, key(KEY_RIGHT, true), key(KEY_RIGHT, true), typed(L'x')},
         true,
         L"axd",
         2,
         0,
         0},
        {"a full box refuses typing, even over a mark",
         L"abcde",
         false,
         5,
         {key(KEY_KEY_A, false, true), typed(L'x')},
         true,
         L"abcde",
         0,
         0,
         5},
        {"a box with room takes it", L"abcd", false, 5, {typed(L'x')}, true, L"xabcd", 1, 0, 0},
        {"home and end of a single line",
         L"abc",
         false,
         0,
         {right, key(KEY_END)},
         true,
         L"abc",
         3,
         0,
         0},
        {"shift end marks from the cursor",
         L"abc",
         false,
         0,
         {right, key(KEY_END, true)},
         true,
         L"abc",
         3,
         1,
         3},
        {"end stops before a line break",
         L"ab\ncd",
         true,
         0,
         {key(KEY_END)},
         true,
         L"ab\ncd",
         2,
         0,
         0},
        {"end of the last line is the text's end",
         L"ab\ncd",
         true,
         0,
         {right, right, right, key(KEY_END)},
         true,
         L"ab\ncd",
         5,
         0,
         0},
        {"end on an empty last line goes before its break",
         L"ab\n",
         true,
         0,
         {ctrlEnd, key(KEY_END)},
         true,
         L"ab\n",
         2,
         0,
         0},
        {"home goes to the line's start",
         L"ab\ncd",
         true,
         0,
         {ctrlEnd, key(KEY_HOME)},
         true,
         L"ab\ncd",
         3,
         0,
         0},
        {"down from column 5 to a line of 3 goes before its last character",
         L"abcdefg\nabc",
         true,
         0,
         {right, right, right, right, right, key(KEY_DOWN)},
         true,
         L"abcdefg\nabc",
         10,
         0,
         0},
        {"up keeps the column when it fits",
         L"abc\nabcdefg",
         true,
         0,
         {ctrlEnd, key(KEY_HOME), right, key(KEY_UP)},
         true,
         L"abc\nabcdefg",
         1,
         0,
         0},
        {"up to a shorter line stops before its break",
         L"abc\nabcdefg",
         true,
         0,
         {ctrlEnd, key(KEY_LEFT), key(KEY_UP)},
         true,
         L"abc\nabcdefg",
         3,
         0,
         0},
        {"up on the first line stays",
         L"ab\ncd",
         true,
         0,
         {right, key(KEY_UP)},
         true,
         L"ab\ncd",
         1,
         0,
         0},
        {"shift down marks from the cursor",
         L"ab\ncd",
         true,
         0,
         {right, key(KEY_DOWN, true)},
         true,
         L"ab\ncd",
         4,
         1,
         4},
        {"up in a single-line box is not taken",
         L"ab",
         false,
         0,
         {key(KEY_UP)},
         false,
         L"ab",
         0,
         0,
         0},
        {"down in a single-line box is not taken",
         L"ab",
         false,
         0,
         {key(KEY_DOWN)},
         false,
         L"ab",
         0,
         0,
         0},
        {"return in a multi-line box breaks the line",
         L"ab",
         true,
         0,
         {right, key(KEY_RETURN)},
         true,
         L"a\nb",
         2,
         0,
         0},
        {"return in a full multi-line box inserts nothing",
         L"ab",
         true,
         2,
         {key(KEY_RETURN)},
         true,
         L"ab",
         0,
         0,
         0},
        {"function keys are not taken",
         L"ab",
         false,
         0,
         {key(static_cast<EKEY_CODE>(KEY_F1 + 4))},
         false,
         L"ab",
         0,
         0,
         0},
        {"escape is not taken", L"ab", false, 0, {key(KEY_ESCAPE)}, false, L"ab", 0, 0, 0},
        {"tab is not taken", L"ab", false, 0, {key(KEY_TAB)}, false, L"ab", 0, 0, 0},
        {"other control keys are not taken and insert nothing",
         L"ab",
         false,
         0,
         {Key{static_cast<EKEY_CODE>(66), L'b', false, true}},
         false,
         L"ab",
         0,
         0,
         0},
        {"a character 0 inserts nothing",
         L"ab",
         false,
         0,
         {Key{KEY_SPACE, 0, false, false}},
         true,
         L"ab",
         0,
         0,
         0},
        {"releases are not taken", L"ab", false, 0, {}, false, L"ab", 0, 0, 0},
        {"control home from the end", L"abc", false, 0, {ctrlEnd, ctrlHome}, true, L"abc", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIEditBox* b = box(c.Text);
        b->setMultiLine(c.MultiLine);
        b->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        b->setMax(c.Max);
        // With no keys, strokes() would return false without reaching the box, so the release is
        // sent here.
        const bool taken =
            c.Keys.empty() ? b->OnEvent(keyEvent(KEY_KEY_A, false, L'a')) : strokes(b, c.Keys);
        EXPECT_EQ(taken, c.Taken);
        EXPECT_EQ(std::wstring(b->getText()), std::wstring(c.TextAfter));
        EXPECT_EQ(b->getCursorPosition(), c.Cursor);
        EXPECT_EQ(b->getMarkBegin(), c.MarkBegin);
        EXPECT_EQ(b->getMarkEnd(), c.MarkEnd);
        b->remove();
    }
}

// Tells apart keys that restart the blink from those that do not, by moving the clock to where the
// cursor would just have vanished.
TEST_F(EditBoxTest, KeysRestartTheBlink)
{
    CGUIEditBox* b = box(L"ab", R(0, 0, 100, 20));
    Env->setFocus(b);
    struct Case
    {
        const char* Name;
        Key K;
        bool Restarts;
    };
    const Case cases[] = {
        {"shift left at the start", key(KEY_LEFT, true), true},
        {"back space at the start", key(KEY_BACK), true},
        {"a typed character", typed(L'x'), true},
        {"end", key(KEY_END), true},
        {"control end", key(KEY_END, false, true), false},
        {"control A", key(KEY_KEY_A, false, true), false},
    };
    u32 now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts back the text that the case before may have changed.
        b->setText(L"ab");
        setTime(now);
        stroke(b, key(KEY_LEFT)); // restarts the blink now
        // At this point 350 have passed since the left key. A key that restarts the blink brings
        // this to 0 and the cursor shows; after any other key the draw falls into the hidden half.
        setTime(now + 350);       // hidden unless the key restarts it again
        stroke(b, c.K);
        const std::vector<std::wstring> texts = drawn(b);
        const bool shown = std::find(texts.begin(), texts.end(), L"_") != texts.end();
        EXPECT_EQ(shown, c.Restarts);
        now += 1000;
    }
}

TEST_F(EditBoxTest, ReturnTellsTheParentWhichMayRemoveTheBox)
{
    CGUIEditBox* b = box(L"ab");
    Env->setFocus(b);
    // Drops the notices that setting the focus may have caused, so the list can be compared as a
    // whole.
    Events.Notices.clear();
    // Goes through the environment to the focused box. In a single-line box return inserts nothing
    // and is reported to the parent as a notice.
    EXPECT_TRUE(press(KEY_RETURN, L'\r'));
    EXPECT_EQ(Events.kinds(), std::vector<s32>{EGET_EDITBOX_ENTER});
    EXPECT_EQ(Events.Notices[0].Caller, b);
    EXPECT_EQ(Events.Notices[0].Element, nullptr);
    EXPECT_STREQ(b->getText(), L"ab");

    // A parent that removes the box on enter: the box finishes safely.
    struct Remover : test::TestElement
    {
        using TestElement::TestElement;
        bool OnEvent(const SEvent& event) override
        {
            if (event.EventType == EET_GUI_EVENT &&
                event.GUIEvent.EventType == EGET_EDITBOX_ENTER) {
                // The focus is released before the box is removed, so the environment does not
                // keep an element that has left the tree as its focus. Both happen while the box
                // is still inside its own OnEvent, so the rest of that call runs on an element
                // that already has no parent.
                Environment->removeFocus(event.GUIEvent.Caller);
                event.GUIEvent.Caller->remove();
                return true;
            }
            return TestElement::OnEvent(event);
        }
    };
    Remover* parent = new Remover(Env.get(), Env.get(), -1, R(0, 0, 300, 300));
    // The new element is a child of the environment, which keeps it alive after the test gives up
    // its own reference.
    parent->drop();
    CGUIEditBox* inner = box(L"cd", R(0, 0, 100, 20), false, parent);
    // Once this returns, inner must not be used again, because the parent has removed it; the
    // check that follows asks the parent instead.
    EXPECT_TRUE(inner->OnEvent(keyEvent(KEY_RETURN, true, L'\r')));
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(EditBoxTest, DisabledBoxesPassEventsOnAndEditNothing)
{
    CGUIEditBox* b = box(L"abc");
    b->setEnabled(false);
    // OnEvent turns disabled boxes away before any key handling, so the event is left for others.
    EXPECT_FALSE(b->OnEvent(keyEvent(KEY_KEY_X, true, L'x')));
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 5, 5)));
    // Direct calls: back space takes the event and removes nothing.
    EXPECT_TRUE(b->processKey(keyEvent(KEY_BACK)));
    // processKey and inputChar can be called without going through OnEvent, so they have to refuse
    // edits to a disabled box themselves.
    b->inputChar(L'y');
    EXPECT_STREQ(b->getText(), L"abc");
}

TEST_F(EditBoxTest, MaximumCutsTheTextAndKeepsTheCursorInside)
{
    CGUIEditBox* b = box(L"abcdef");
    // Leaves the cursor at 5 and a mark between 5 and 6, all beyond the new maximum, so that
    // cutting the text to 3 has to pull the cursor and both marks back to 3.
    strokes(b, {key(KEY_END, false, true), key(KEY_LEFT, true)});
    b->setMax(3);
    EXPECT_STREQ(b->getText(), L"abc");
    EXPECT_EQ(b->getCursorPosition(), 3);
    EXPECT_EQ(b->getMarkBegin(), 3);
    EXPECT_EQ(b->getMarkEnd(), 3);
    // Lifting the limit does not bring back what was cut.
    b->setMax(0);
    EXPECT_STREQ(b->getText(), L"abc");
    EXPECT_TRUE(stroke(b, key(KEY_BACK)));
    EXPECT_STREQ(b->getText(), L"ab");
}

TEST_F(EditBoxTest, TextDimensionSpansEveryBrokenLine)
{
    CGUIEditBox* b = box(L"ab\ncdef\ng", R(0, 0, 100, 30));
    b->setMultiLine(true);
    // The widest line is "cdef " with its trailing space, 5 * 8 = 40, and three lines of 10 make
    // 30.
    EXPECT_EQ(b->getTextDimension(), core::dimension2d<s32>(40, 30));
    // Set single-line, the lines stay as they were; each is now the box's height.
    b->setMultiLine(false);
    // The list still has three lines, now 30 high each, which makes 90. The width is measured on
    // the whole text instead of a line: 9 characters with the two breaks, so 72.
    EXPECT_EQ(b->getTextDimension(), core::dimension2d<s32>(72, 90));
}

TEST_F(EditBoxTest, ClipboardKeysGoThroughTheOperator)
{
    StandInOperator* op = new StandInOperator;
    Env.reset(new CGUIEnvironment(FileSystem.get(), Driver.get(), op));
    op->drop();
    // The receiver was set on the environment that has just been replaced, so the new one has to
    // be given it again.
    Env->setUserEventReceiver(&Events);
    CGUIEditBox* b = box(L"abcdef");
    const Key ctrlC = key(KEY_KEY_C, false, true);
    const Key ctrlX = key(KEY_KEY_X, false, true);
    const Key ctrlV = key(KEY_KEY_V, false, true);

    EXPECT_TRUE(stroke(b, ctrlC)); // nothing marked: nothing copied
    EXPECT_TRUE(op->Copies.empty());
    // Marks 1 to 3. Copying leaves text and marks as they are, which is what lets the cut below
    // work on the same range.
    strokes(b, {key(KEY_RIGHT), key(KEY_RIGHT, true), key(KEY_RIGHT, true), ctrlC});
    EXPECT_EQ(op->Copies, std::vector<std::string>{"bc"});
    EXPECT_STREQ(b->getText(), L"abcdef");
    EXPECT_EQ(b->getMarkEnd(), 3);

    EXPECT_TRUE(stroke(b, ctrlX));
    EXPECT_EQ(op->Copies.back(), "bc");
    EXPECT_STREQ(b->getText(), L"adef");
    EXPECT_EQ(b->getCursorPosition(), 1);

    // No clipboard text: the marks go, the text stays.
    strokes(b, {key(KEY_RIGHT, true), ctrlV});
    EXPECT_STREQ(b->getText(), L"adef");
    EXPECT_EQ(b->getMarkBegin(), b->getMarkEnd());

    // The last byte is 233, which as a signed character is 233 - 256 = -23. Pasting widens it with
    // its sign, hence the wchar_t(-23) in the expected text.
    op->Paste = "XY\xe9";
    // Marks the "a" at the start, so the paste replaces it and leaves the cursor after the three
    // pasted characters.
    strokes(b, {key(KEY_HOME), key(KEY_RIGHT, true), ctrlV});
    EXPECT_EQ(std::wstring(b->getText()), std::wstring(L"XY") + wchar_t(-23) + L"def");
    EXPECT_EQ(b->getCursorPosition(), 3);

    // A paste that would pass the maximum changes nothing.
    b->setMax(7);
    EXPECT_TRUE(stroke(b, ctrlV));
    EXPECT_EQ(std::wstring(b->getText()).size(), 6u);
    EXPECT_EQ(b->getCursorPosition(), 3);

    // A disabled box copies on control X but removes nothing, and pastes nothing.
    b->setMax(0);
    b->setText(L"abc");
    // Marking has to happen while the box is enabled. The later calls go straight to processKey,
    // since OnEvent would turn them away.
    strokes(b, {key(KEY_KEY_A, false, true)});
    b->setEnabled(false);
    EXPECT_TRUE(b->processKey(keyEvent(KEY_KEY_X, true, 0, false, true)));
    EXPECT_EQ(op->Copies.back(), "abc");
    EXPECT_TRUE(b->processKey(keyEvent(KEY_KEY_V, true, 0, false, true)));
    EXPECT_STREQ(b->getText(), L"abc");
}

TEST_F(EditBoxTest, CutAndPasteThroughTheProcessClipboard)
{
    // This clipboard is shared by the whole process, so text left by another test would break the
    // first check. It is emptied again at the end for the tests that follow.
    COSOperator::clearClipboard();
    COSOperator* op = new COSOperator("test");
    Env.reset(new CGUIEnvironment(FileSystem.get(), Driver.get(), op));
    op->drop();
    CGUIEditBox* from = box(L"hello world");
    CGUIEditBox* to = box(L"say ");

    const Key ctrlV = key(KEY_KEY_V, false, true);
    strokes(to, {key(KEY_END), ctrlV});
    EXPECT_STREQ(to->getText(), L"say "); // nothing copied yet

    // From position 0, control shift End marks the whole text, and the cut leaves the box empty.
    strokes(from, {key(KEY_END, true, true), key(KEY_KEY_X, false, true)});
    EXPECT_STREQ(from->getText(), L"");
    strokes(to, {key(KEY_END), ctrlV});
    EXPECT_STREQ(to->getText(), L"say hello world");
    // The 4 characters of "say " and the 11 pasted ones put the cursor at 15.
    EXPECT_EQ(to->getCursorPosition(), 15);
    COSOperator::clearClipboard();
}

TEST_F(EditBoxTest, AttributesRoundTrip)
{
    CGUIEditBox* b = box(L"secret");
    b->setMax(12);
    b->setWordWrap(true);
    b->setAutoScroll(false);
    b->setOverrideColor(video::SColor(255, 10, 20, 30));
    // Setting the colour switched the override on, so it is switched off afterwards to give a
    // colour and a flag that disagree.
    b->enableOverrideColor(false);
    b->setTextAlignment(EGUIA_CENTER, EGUIA_LOWERRIGHT);

    test::Ref<io::CAttributes> out(new io::CAttributes);
    b->serializeAttributes(out.get());
    // The box writes its own attributes in this order, ahead of those of its base element, which
    // begin with "Id".
    const char* own[] = {"OverrideColorEnabled",
                         "OverrideColor",
                         "MaxChars",
                         "WordWrap",
                         "MultiLine",
                         "AutoScroll",
                         "PasswordBox",
                         "PasswordChar",
                         "HTextAlign",
                         "VTextAlign",
                         "Id"};
    for (u32 i = 0; i < 11; ++i)
        EXPECT_STREQ(out->getAttributeName(static_cast<s32>(i)), own[i]);
    EXPECT_EQ(out->getAttributeAsStringW("PasswordChar"), core::stringw(L"*"));
    EXPECT_FALSE(out->existsAttribute("Border"));

    CGUIEditBox* copy = box(nullptr);
    copy->deserializeAttributes(out.get());
    EXPECT_STREQ(copy->getText(), L"secret");
    EXPECT_EQ(copy->getMax(), 12u);
    EXPECT_TRUE(copy->isWordWrapEnabled());
    EXPECT_FALSE(copy->isAutoScrollEnabled());
    // Reading has to set the flag after the colour, although the flag is written first: setting
    // the colour would otherwise switch the override on again.
    EXPECT_FALSE(copy->isOverrideColorEnabled());
    EXPECT_EQ(copy->getOverrideColor(), video::SColor(255, 10, 20, 30));
    // The alignments are checked by writing the copy out once more and reading the names from
    // there.
    test::Ref<io::CAttributes> again(new io::CAttributes);
    copy->serializeAttributes(again.get());
    EXPECT_EQ(again->getAttributeAsEnumeration("HTextAlign"), std::string("center"));
    EXPECT_EQ(again->getAttributeAsEnumeration("VTextAlign"), std::string("lowerRight"));

    // An empty "PasswordChar" in a password box reads as "*".
    test::Ref<io::CAttributes> in(new io::CAttributes);
    in->addBool("PasswordBox", true);
    in->addString("PasswordChar", L"");
    copy->deserializeAttributes(in.get());
    EXPECT_TRUE(copy->isPasswordBox());
    EXPECT_EQ(copy->getPasswordChar(), L'*');
}
