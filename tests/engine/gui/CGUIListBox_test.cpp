/*
 * Checks the list box through its public calls and through mouse and key events built by hand,
 * reading the results back from recorders. Most tests make a list with the fixture's helper, give
 * it input, then compare the selection, the scroll position and the notices that reached the
 * fixture. Notices pile up in a shared recorder until a test clears it, and the clock moves only
 * when a test sets it. Tables of cases that reuse one list therefore depend on their order, since
 * selection, scroll position and last input time carry over from case to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUIListBox.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// Rows are 14 pixels high: the test font's 10 plus 4.
struct ListBoxTest : test::GUIWidgetTest
{
    // The cast relies on the environment making a CGUIListBox for addListBox. The caller gets a
    // plain pointer and owes no drop; the element tree keeps the list alive until it is removed.
    CGUIListBox* list(std::initializer_list<const wchar_t*> rows, const R& r = R(0, 0, 100, 100),
                      IGUIElement* parent = nullptr)
    {
        CGUIListBox* box = static_cast<CGUIListBox*>(Env->addListBox(r, parent));
        for (const wchar_t* row : rows)
            box->addItem(row);
        return box;
    }
    // Copies the texts so that a test can compare whole lists by content and not by pointer. The
    // index has to stay below getItemCount, because getListItem answers null past the end and a
    // std::wstring can't be built from null.
    static std::vector<std::wstring> rows(const IGUIListBox* box)
    {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < box->getItemCount(); ++i)
            out.push_back(box->getListItem(i));
        return out;
    }
    // Gives the notice kinds in the order they arrived, so one comparison checks both which were
    // sent and that there were no others.
    std::vector<s32> kinds() const { return Events.kinds(); }
    // Releases the left button on row i of a list at the top of the screen.
    static bool releaseOnRow(CGUIListBox* box, s32 i)
    {
        // The point lies well inside the row: row 3 gives y = 1 + 42 + 5 = 48, between 42 and 56.
        // This holds only for a list whose top is at 0 and that isn't scrolled. Only the answer to
        // the release is returned.
        box->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 1 + i * 14 + 5));
        return box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 10, 1 + i * 14 + 5));
    }
};

} // namespace

TEST_F(ListBoxTest, RowsAreAddedInsertedReplacedAndSwapped)
{
    CGUIListBox* box = list({L"a", L"b"});
    EXPECT_EQ(box->getType(), EGUIET_LIST_BOX);
    EXPECT_TRUE(box->isTabStop());
    EXPECT_EQ(box->getSelected(), -1);
    // addItem answers the index of the new row, here 2 after "a" and "b".
    EXPECT_EQ(box->addItem(L"c", 4), 2u);
    EXPECT_EQ(box->getIcon(2), 4);
    EXPECT_EQ(box->getIcon(0), -1);
    // A row without an icon and a row that doesn't exist both answer -1, so getIcon alone can't
    // tell them apart.
    EXPECT_EQ(box->getIcon(3), -1);
    EXPECT_EQ(box->getListItem(3), nullptr);
    EXPECT_EQ(box->insertItem(0, L"first", -1), 0);
    // Four rows are held at this point, so index 4 equals the count and still puts the row at the
    // end.
    EXPECT_EQ(box->insertItem(4, L"end", -1), 4);
    // The answer is the index the row really got, 5, and not the 99 asked for. A null text is
    // stored as an empty string, as the last entry below shows.
    EXPECT_EQ(box->insertItem(99, nullptr, -1), 5); // past the count appends
    EXPECT_EQ(rows(box), (std::vector<std::wstring>{L"first", L"a", L"b", L"c", L"end", L""}));

    box->setItemOverrideColor(1, EGUI_LBC_TEXT, video::SColor(255, 1, 2, 3));
    box->setItem(1, L"A", 7);
    // Six rows are held, so 6 is the first index out of range; the call neither changes a row nor
    // adds one.
    box->setItem(6, L"none", 1); // out of range
    box->swapItems(1, 3);
    // One good index isn't enough: with 6 out of range, row 0 must stay as it is.
    box->swapItems(0, 6);
    EXPECT_EQ(rows(box), (std::vector<std::wstring>{L"first", L"c", L"b", L"A", L"end", L""}));
    EXPECT_EQ(box->getIcon(3), 7);
    EXPECT_TRUE(box->hasItemOverrideColor(3, EGUI_LBC_TEXT)); // colours travel with the row
    EXPECT_FALSE(box->hasItemOverrideColor(1, EGUI_LBC_TEXT));
}

// The selection is an index, so removing a row above it has to lower it by one: with "c" selected
// at 2, removing row 0 leaves "c" at 1. Removing the selected row selects none and doesn't pass
// the selection to a neighbour.
TEST_F(ListBoxTest, RemovingRowsKeepsTheSelectionOnItsRow)
{
    struct Case
    {
        const char* Name;
        s32 Selected;
        u32 Removed;
        s32 After;
    };
    const Case cases[] = {
        {"the selected row", 2, 2, -1},
        {"a row above the selection", 2, 0, 1},
        {"a row below the selection", 1, 3, 1},
        {"no selection", -1, 1, -1},
        {"out of range", 2, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIListBox* box = list({L"a", L"b", L"c", L"d"});
        box->setSelected(c.Selected);
        box->removeItem(c.Removed);
        EXPECT_EQ(box->getSelected(), c.After);
        // Takes the list out of the tree so that the next case starts without it.
        box->remove();
    }
    CGUIListBox* box = list({L"a", L"b"});
    box->setSelected(1);
    box->clear();
    EXPECT_EQ(box->getItemCount(), 0u);
    EXPECT_EQ(box->getSelected(), -1);
    EXPECT_FALSE(box->getScrollBar()->isVisible());
}

// One list serves all cases, so each index meets the selection left by the one before. That is how
// 3 after 1 shows that a bad index drops the old selection and doesn't merely leave it alone.
TEST_F(ListBoxTest, SetSelectedOutsideTheRowsSelectsNone)
{
    CGUIListBox* box = list({L"a", L"b", L"c"});
    const struct
    {
        s32 Index, Selected;
    } cases[] = {{1, 1}, {3, -1}, {2, 2}, {-5, -1}, {0, 0}};
    for (const auto& c : cases) {
        box->setSelected(c.Index);
        EXPECT_EQ(box->getSelected(), c.Selected) << c.Index;
    }
    // Selecting from code is silent; notices are for input by the user.
    EXPECT_TRUE(Events.Notices.empty());
}

TEST_F(ListBoxTest, OverrideColoursPerRowAndKind)
{
    CGUIListBox* box = list({L"a", L"b"});
    const video::SColor red(255, 255, 0, 0);
    // The overload without a kind sets all kinds of the row at once, and the one-argument clear
    // further down undoes them all the same way.
    box->setItemOverrideColor(0, red);
    for (s32 k = 0; k < EGUI_LBC_COUNT; ++k) {
        EXPECT_TRUE(box->hasItemOverrideColor(0, static_cast<EGUI_LISTBOX_COLOR>(k)));
        EXPECT_EQ(box->getItemOverrideColor(0, static_cast<EGUI_LISTBOX_COLOR>(k)), red);
    }
    // Clearing turns off only the use of this colour. The stored value stays, so
    // hasItemOverrideColor has to be asked before getItemOverrideColor is relied on.
    box->clearItemOverrideColor(0, EGUI_LBC_ICON);
    EXPECT_FALSE(box->hasItemOverrideColor(0, EGUI_LBC_ICON));
    EXPECT_EQ(box->getItemOverrideColor(0, EGUI_LBC_ICON), red); // kept, not used
    box->clearItemOverrideColor(0);
    EXPECT_FALSE(box->hasItemOverrideColor(0, EGUI_LBC_TEXT));

    // Out of range: ignored, and answered with false and colour 0.
    const EGUI_LISTBOX_COLOR badKind = static_cast<EGUI_LISTBOX_COLOR>(4);
    box->setItemOverrideColor(5, red);
    // Here the row is good and only the kind is bad, so the kind must be checked apart from the
    // row.
    box->setItemOverrideColor(1, badKind, red);
    EXPECT_FALSE(box->hasItemOverrideColor(5, EGUI_LBC_TEXT));
    EXPECT_FALSE(box->hasItemOverrideColor(1, badKind));
    EXPECT_EQ(box->getItemOverrideColor(5, EGUI_LBC_TEXT), video::SColor(0));
    EXPECT_EQ(box->getItemOverrideColor(0, static_cast<EGUI_LISTBOX_COLOR>(-1)), video::SColor(0));

    // Indexed by kind, so the order must follow EGUI_LISTBOX_COLOR: text, highlighted text, icon,
    // highlighted icon.
    const EGUI_DEFAULT_COLOR defaults[] = {EGDC_BUTTON_TEXT, EGDC_HIGH_LIGHT_TEXT, EGDC_ICON,
                                           EGDC_ICON_HIGH_LIGHT};
    for (s32 k = 0; k < EGUI_LBC_COUNT; ++k)
        EXPECT_EQ(box->getItemDefaultColor(static_cast<EGUI_LISTBOX_COLOR>(k)),
                  skinColor(defaults[k]));

    // Filled beforehand so that the failed lookup can be seen to leave its output arguments alone.
    core::stringc use("unchanged"), color("unchanged");
    EXPECT_FALSE(CGUIListBox::getSerializationLabels(badKind, use, color));
    EXPECT_EQ(use, core::stringc("unchanged"));
    // These labels are the stems of the attribute names; serializing puts the row number after
    // them, as in "UseColIconHl0".
    EXPECT_TRUE(CGUIListBox::getSerializationLabels(EGUI_LBC_ICON_HIGHLIGHT, use, color));
    EXPECT_EQ(use, core::stringc("UseColIconHl"));
    EXPECT_EQ(color, core::stringc("ColIconHl"));
}

TEST_F(ListBoxTest, TheScrollBarShowsWhenTheRowsDoNotFit)
{
    CGUIListBox* box = list({});
    EXPECT_EQ(box->getItemHeight(), 14);
    IGUIScrollBar* bar = box->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isSubElement());
    // The bar takes the right 14 pixels of the list, from 86 to 100, over its whole height.
    EXPECT_EQ(bar->getRelativeRect(), R(86, 0, 100, 100));
    for (int i = 0; i < 7; ++i)
        box->addItem(L"row");
    EXPECT_FALSE(bar->isVisible()); // 98 pixels fit in 100
    box->addItem(L"row");
    EXPECT_TRUE(bar->isVisible());
    // Eight rows are 8 * 14 = 112 high, and 112 - 100 leaves 12 pixels to scroll.
    EXPECT_EQ(bar->getMax(), 12);
    EXPECT_EQ(bar->getPos(), 0); // adding never scrolls
}

// A release counts as "again" only when it hits the row already selected and comes within 500 ms.
// The times are absolute and build on each other: 1200 is 200 after 1000, while 1800 is 600 after
// 1200 and counts as a change though the row is the same.
TEST_F(ListBoxTest, ClicksSelectAndTellChangedOrSelectedAgain)
{
    CGUIListBox* box = list({L"a", L"b", L"c", L"d", L"e"});
    struct Case
    {
        const char* Name;
        u32 Time;
        s32 Row;
        s32 Kind;
    };
    const Case cases[] = {
        {"first click", 1000, 3, EGET_LISTBOX_CHANGED},
        {"again after 200 ms", 1200, 3, EGET_LISTBOX_SELECTED_AGAIN},
        {"again after 600 ms more", 1800, 3, EGET_LISTBOX_CHANGED},
        {"another row at once", 1900, 1, EGET_LISTBOX_CHANGED},
        {"below the last row selects it", 2000, 6, EGET_LISTBOX_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Events.Notices.clear();
        setTime(c.Time);
        EXPECT_TRUE(releaseOnRow(box, c.Row));
        // Five rows end at y = 70, and row 6 is released at y = 90, inside the list but below its
        // rows, so the last index, 4, is expected.
        EXPECT_EQ(box->getSelected(), c.Row < 5 ? c.Row : 4);
        EXPECT_EQ(kinds(), std::vector<s32>{c.Kind});
        EXPECT_EQ(Events.Notices[0].Caller, box);
    }

    // An empty list: a click leaves -1 and still tells.
    CGUIListBox* empty = list({}, R(0, 200, 100, 300));
    Events.Notices.clear();
    setTime(5000);
    // No press comes first: a release inside the list is enough to act on.
    empty->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 10, 210));
    EXPECT_EQ(empty->getSelected(), -1);
    EXPECT_EQ(kinds(), std::vector<s32>{EGET_LISTBOX_CHANGED});
    // A release outside is absorbed and selects nothing.
    Events.Notices.clear();
    EXPECT_TRUE(empty->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 10, 150)));
    EXPECT_TRUE(Events.Notices.empty());
}

TEST_F(ListBoxTest, DraggingSelectsSilentlyAndTheReleaseTells)
{
    CGUIListBox* box = list({L"a", L"b", L"c"});
    setTime(100);
    box->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 5));
    // y = 20 falls in row 1, which covers 14 to 28. The press before it is what makes the list
    // follow the mouse.
    EXPECT_TRUE(box->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 10, 20)));
    EXPECT_EQ(box->getSelected(), 1);
    EXPECT_TRUE(Events.Notices.empty());
    // The move stamped the time: a release on that row within 500 ms is "again".
    setTime(300);
    // The release comes 200 ms after the move to the same row, so the row chosen by dragging is
    // told as selected again and not as changed.
    box->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 10, 20));
    EXPECT_EQ(kinds(), std::vector<s32>{EGET_LISTBOX_SELECTED_AGAIN});
    // Without the button moves are passed on.
    EXPECT_FALSE(box->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 10, 35)));
    EXPECT_EQ(box->getSelected(), 1);
    // Losing the focus ends a drag.
    box->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 5));
    // The list must hold the focus first, otherwise there is none to lose and the drag would go
    // on.
    Env->setFocus(box);
    Env->setFocus(nullptr);
    EXPECT_FALSE(box->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 10, 35)));
}

// Steps past either end are clamped: page down from 15 aims at 22 and lands on 19, page up from 3
// aims at -4 and lands on 0. With nothing selected, down goes from -1 to 0, but an empty list has
// to stay at -1.
TEST_F(ListBoxTest, KeysMoveTheSelection)
{
    // 100 high with rows of 14: a page is 7 rows.
    struct Case
    {
        const char* Name;
        s32 Rows, Start;
        EKEY_CODE Key;
        s32 Selected;
        bool Told;
    };
    const Case cases[] = {
        {"down", 20, 3, KEY_DOWN, 4, true},
        {"up", 20, 3, KEY_UP, 2, true},
        {"up at the top", 20, 0, KEY_UP, 0, false},
        {"down with none selects the first", 20, -1, KEY_DOWN, 0, true},
        {"down at the end", 20, 19, KEY_DOWN, 19, false},
        {"home", 20, 5, KEY_HOME, 0, true},
        {"end", 20, 5, KEY_END, 19, true},
        {"page down", 20, 5, KEY_NEXT, 12, true},
        {"page down near the end", 20, 15, KEY_NEXT, 19, true},
        {"page up", 20, 10, KEY_PRIOR, 3, true},
        {"page up near the top", 20, 3, KEY_PRIOR, 0, true},
        {"empty list: home", 0, -1, KEY_HOME, -1, false},
        {"empty list: end", 0, -1, KEY_END, -1, false},
        {"empty list: down", 0, -1, KEY_DOWN, -1, false},
        {"empty list: page down", 0, -1, KEY_NEXT, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIListBox* box = list({});
        for (s32 i = 0; i < c.Rows; ++i)
            box->addItem(L"row");
        box->setSelected(c.Start);
        Events.Notices.clear();
        // The key is taken even when the selection can't move; only the notice depends on a real
        // change.
        EXPECT_TRUE(box->OnEvent(keyEvent(c.Key)));
        EXPECT_EQ(box->getSelected(), c.Selected);
        EXPECT_EQ(Events.Notices.size(), c.Told ? 1u : 0u);
        box->remove();
    }
}

TEST_F(ListBoxTest, TheSelectedRowIsScrolledIntoView)
{
    CGUIListBox* box = list({});
    for (int i = 0; i < 20; ++i)
        box->addItem(L"row"); // 280 high in 100: maximum 180
    IGUIScrollBar* bar = box->getScrollBar();
    // Row 19 ends at 280, so bringing its bottom edge into view scrolls to 280 - 100 = 180, the
    // maximum.
    box->OnEvent(keyEvent(KEY_END));
    EXPECT_EQ(bar->getPos(), 180);
    box->setSelected(10); // its top edge comes to the top
    EXPECT_EQ(bar->getPos(), 140);
    // Row 12 covers 168 to 182 and the view 140 to 240, so nothing has to move.
    box->setSelected(12); // fits
    EXPECT_EQ(bar->getPos(), 140);
    box->setSelected(17); // its bottom edge comes to the bottom: 17 * 14 + 14 - 100
    EXPECT_EQ(bar->getPos(), 152);
    box->setSelected(-1); // without a selection, to the end
    EXPECT_EQ(bar->getPos(), 180);

    box->setAutoScrollEnabled(false);
    EXPECT_FALSE(box->isAutoScrollEnabled());
    // With auto scroll off the selection changes but the view stays, although row 0 is out of
    // sight.
    box->setSelected(0);
    EXPECT_EQ(bar->getPos(), 180);

    // A wheel notch scrolls 10 pixels.
    const struct
    {
        f32 Wheel;
        s32 Pos;
    } wheels[] = {{1.f, 170}, {-2.f, 180}, {0.9f, 180}, {20.f, 0}};
    // The position carries over: 180 - 10 = 170, then 170 + 20 is held at 180. A turn of 0.9 is
    // less than a whole notch and does nothing, and 20 notches up stop at 0.
    for (const auto& w : wheels) {
        EXPECT_TRUE(box->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 10, 10, w.Wheel)));
        EXPECT_EQ(bar->getPos(), w.Pos) << w.Wheel;
    }
    // The bar's own changes are absorbed by the list.
    Events.Notices.clear();
    bar->OnEvent(keyEvent(KEY_NEXT));
    EXPECT_TRUE(Events.Notices.empty());
}

TEST_F(ListBoxTest, ReturnOrSpaceReleasedTellsSelectedAgain)
{
    CGUIListBox* box = list({L"a"});
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_RETURN, false)));
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_SPACE, false)));
    EXPECT_EQ(kinds(),
              (std::vector<s32>{EGET_LISTBOX_SELECTED_AGAIN, EGET_LISTBOX_SELECTED_AGAIN}));
    // Releasing a letter key is passed on even with a character, since the search by typing works
    // on the press.
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_KEY_A, false, L'a')));
    // Pressed without a character they are passed on.
    EXPECT_FALSE(box->OnEvent(keyEvent(KEY_RETURN, true)));

    // Removing the list drops the tree's reference, so the test takes its own to keep the object
    // alive for one more event. The drop at the end gives it back.
    box->grab();
    box->remove();
    EXPECT_TRUE(box->OnEvent(keyEvent(KEY_RETURN, false))); // no parent: absorbed
    box->drop();
}

// Characters typed within 500 ms of each other join into a prefix, and a longer pause starts a new
// one. Repeating the same letter steps on to the next match instead. A row that still fits the
// longer prefix stays selected: "b" then "e" remains on "berry", while "B" on "Bread" then "E" has
// to move to "berry". Without a match the selection is left alone.
TEST_F(ListBoxTest, TypingJumpsToTheNextRowWithThePrefix)
{
    CGUIListBox* box = list({L"banana", L"berry", L"cherry", L"Bread"});
    box->setSelected(0);
    struct Case
    {
        const char* Name;
        u32 Time;
        wchar_t Char;
        // The expected row follows from the row selected by the case before, because the search
        // starts from there.
        s32 Selected;
        // A running total, as the recorder isn't cleared between cases; an unchanged number means
        // that the key told nothing.
        size_t Told;
    };
    const Case cases[] = {
        {"b goes to the next b", 1000, L'b', 1, 1},
        {"b again within 500 ms searches on", 1100, L'b', 3, 2},
        {"and wraps round", 1200, L'b', 0, 3},
        {"b, then e matches berry", 5000, L'b', 1, 4},
        {"berry still matches be", 5100, L'e', 1, 4},
        {"c after a pause", 6000, L'c', 2, 5},
        {"h makes ch", 6100, L'h', 2, 5},
        {"nothing starts with x", 9000, L'x', 2, 5},
        {"upper case B finds Bread", 12000, L'B', 3, 6},
        {"and E then berry, case folded", 12100, L'E', 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        setTime(c.Time);
        // The key code is the same for all cases, so the match rests on the character alone. The
        // key is taken even when no row fits.
        EXPECT_TRUE(box->OnEvent(keyEvent(KEY_KEY_A, true, c.Char)));
        EXPECT_EQ(box->getSelected(), c.Selected);
        EXPECT_EQ(Events.Notices.size(), c.Told);
    }
}

TEST_F(ListBoxTest, MoveOverSelectChangesSilently)
{
    // Built directly to turn on selecting by moving over the rows. The parent holds its own
    // reference, so the one from new is dropped at once.
    CGUIListBox* box =
        new CGUIListBox(Env.get(), Env.get(), -1, R(0, 0, 100, 100), true, true, true);
    box->drop();
    for (const wchar_t* row : {L"a", L"b", L"c"})
        box->addItem(row);
    // No button was pressed, yet the move selects row 1.
    EXPECT_TRUE(box->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 10, 20)));
    EXPECT_EQ(box->getSelected(), 1);
    box->OnEvent(keyEvent(KEY_DOWN));
    // Down went to row 2 and typing "a" wraps round to row 0. In this mode changes made by keys
    // are silent too, and only the release of space below tells.
    box->OnEvent(keyEvent(KEY_KEY_A, true, L'a'));
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_TRUE(Events.Notices.empty());
    box->OnEvent(keyEvent(KEY_SPACE, false));
    EXPECT_EQ(kinds(), std::vector<s32>{EGET_LISTBOX_SELECTED_AGAIN});
}

TEST_F(ListBoxTest, DrawsRowsWithIconsAndTheHighlight)
{
    CGUIListBox* box = list({}, R(10, 10, 110, 110));
    // The only rectangle is 16 wide, which gives the icon width that the text positions below
    // build on.
    Bank->getPositions().push_back(R(0, 0, 16, 16));
    Bank->addSprite(0, 0);
    box->setSpriteBank(Bank.get());
    box->addItem(L"plain", 0);
    box->addItem(L"chosen", 0);
    box->addItem(L"none");
    box->setItemOverrideColor(0, EGUI_LBC_TEXT, video::SColor(255, 9, 9, 9));
    box->setSelected(1);
    setTime(700);
    // Forgets what was drawn so far, so that the indices below count from this draw alone.
    forgetDraws();
    box->draw();

    // The pane clipped to the client area, then the highlight of row 1.
    const test::GUIDrawRecorder::SDraw& highlight = Driver->Draws.back();
    // Row 1 starts one row height below the top edge: 10 + 14 = 24, and ends at 38.
    EXPECT_EQ(highlight.Rect, R(11, 24, 110, 38));
    EXPECT_EQ(highlight.color(), skinColor(EGDC_HIGH_LIGHT));
    EXPECT_EQ(highlight.Clip, R(11, 11, 110, 109));

    // Text starts icon width + 7 right of the edge, centred on the row.
    ASSERT_EQ(drawnTexts(), (std::vector<std::wstring>{L"plain", L"chosen", L"none"}));
    // 10 + 16 + 7 = 33 for the left edge; the row itself is 10 to 24.
    EXPECT_EQ(Font->Draws[0].Position, R(33, 10, 110, 24));
    EXPECT_EQ(Font->Draws[0].Color, video::SColor(255, 9, 9, 9));
    EXPECT_EQ(Font->Draws[1].Color, skinColor(EGDC_HIGH_LIGHT_TEXT));
    EXPECT_EQ(Font->Draws[2].Color, skinColor(EGDC_BUTTON_TEXT));
    EXPECT_TRUE(Font->Draws[0].VCenter);

    // The third row was added without an icon, so only two are drawn.
    ASSERT_EQ(Bank->Drawn.size(), 2u);
    // This is the icon's centre. At 16 wide it covers x 14 to 30 and so ends 3 pixels before the
    // text at 33.
    EXPECT_EQ(Bank->Drawn[0].Pos, core::position2d<s32>(22, 17));
    EXPECT_TRUE(Bank->Drawn[0].Center);
    EXPECT_EQ(Bank->Drawn[0].Color, skinColor(EGDC_ICON));
    EXPECT_EQ(Bank->Drawn[0].CurrentTime, 0u);
    EXPECT_EQ(Bank->Drawn[1].Color, skinColor(EGDC_ICON_HIGH_LIGHT));
    // Only the selected row's icon is given the clock's time; the other is drawn with 0 and so
    // stands still.
    EXPECT_EQ(Bank->Drawn[1].CurrentTime, 700u);

    // Without a font only the highlight; without a skin nothing.
    skin()->setFont(nullptr);
    forgetDraws();
    box->draw();
    EXPECT_TRUE(Font->Draws.empty());
    EXPECT_EQ(Driver->Draws.back().color(), skinColor(EGDC_HIGH_LIGHT));
    Env->setSkin(nullptr);
    forgetDraws();
    box->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

// The test keeps no reference to the list, so the parent's remove can free it while its OnEvent is
// still running. Whatever the list does after sending the notice has to allow for that.
TEST_F(ListBoxTest, AParentMayRemoveTheListWhenItHearsOfIt)
{
    struct Remover : test::TestElement
    {
        using TestElement::TestElement;
        bool OnEvent(const SEvent& event) override
        {
            if (event.EventType == EET_GUI_EVENT &&
                event.GUIEvent.EventType == EGET_LISTBOX_CHANGED) {
                // Runs inside the list's own call, before that call has returned.
                event.GUIEvent.Caller->remove();
                return true;
            }
            return TestElement::OnEvent(event);
        }
    };
    // Each input takes a different way to a changed notice: the mouse selects row 1, down goes
    // from none to row 0, and "b" finds row 1 by typing.
    const std::vector<SEvent> inputs = {mouseEvent(EMIE_LMOUSE_LEFT_UP, 10, 20), keyEvent(KEY_DOWN),
                                        keyEvent(KEY_KEY_A, true, L'b')};
    for (const SEvent& input : inputs) {
        Remover* parent = new Remover(Env.get(), Env.get(), -1, R(0, 0, 200, 200));
        parent->drop();
        CGUIListBox* box = list({L"a", L"b"}, R(0, 0, 100, 100), parent);
        // The list may be gone after this line, so the checks that follow look only at the parent.
        EXPECT_TRUE(box->OnEvent(input));
        EXPECT_TRUE(parent->getChildren().empty());
        parent->remove();
    }
}

TEST_F(ListBoxTest, AttributesWriteRowsAndTheirUsedColours)
{
    CGUIListBox* box = list({L"one", L"two"});
    box->setItemOverrideColor(0, EGUI_LBC_TEXT, video::SColor(255, 1, 2, 3));
    test::Ref<io::CAttributes> out(new io::CAttributes);
    box->serializeAttributes(out.get());
    // Attributes of the base element may come first, so positions are counted from the list's
    // first own name and not from 0.
    const s32 at = out->findAttribute("DrawBack");
    ASSERT_GE(at, 0);
    // Fifteen names: four for the list, six for row 0 and five for row 1. A colour is written only
    // when its use flag is set, which is why row 0 alone has "ColText0".
    const char* want[] = {"DrawBack",      "MoveOverSelect", "AutoScroll",   "ItemCount",
                          "text0",         "UseColText0",    "ColText0",     "UseColTextHl0",
                          "UseColIcon0",   "UseColIconHl0",  "text1",        "UseColText1",
                          "UseColTextHl1", "UseColIcon1",    "UseColIconHl1"};
    ASSERT_EQ(out->getAttributeCount(), static_cast<u32>(at) + 15);
    for (s32 i = 0; i < 15; ++i)
        EXPECT_STREQ(out->getAttributeName(at + i), want[i]);

    // Starts with a row of its own to show that reading replaces rows and doesn't add to them.
    CGUIListBox* copy = list({L"old"});
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(rows(copy), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_TRUE(copy->hasItemOverrideColor(0, EGUI_LBC_TEXT));
    EXPECT_EQ(copy->getItemOverrideColor(0, EGUI_LBC_TEXT), video::SColor(255, 1, 2, 3));
    EXPECT_TRUE(copy->isAutoScrollEnabled());

    // A negative count gives no rows; a count past the rows held stops at the
    // first missing one.
    const struct
    {
        s32 Count;
        size_t Rows;
    } counts[] = {{-3, 0}, {0, 0}, {1, 1}, {2000000000, 2}};
    for (const auto& c : counts) {
        out->setAttribute("ItemCount", c.Count);
        copy->deserializeAttributes(out.get());
        EXPECT_EQ(copy->getItemCount(), c.Rows) << c.Count;
    }
}
