/*
 * Checks a table of columns and rows: its content, cut texts, sorting, selection, resizing, scroll
 * bars, drawing and storing. Tests feed mouse events straight into OnEvent() at screen positions,
 * then read the table's state, the notices it sent or what was drawn. For a table at (10, 100) the
 * header ends at y 120, row n is hit from 121 + 20n on, and the columns follow one another from x
 * 11. Cells exist only where a row meets a column, so columns are added before texts are set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/CGUITable.h"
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

/* Tables at (10, 100), 300 by 200. The test font is 6 pixels a character and 16
   high, so rows and the header are 20 high (2 pixels of padding above and
   below), and a column gets its caption's width + 2 x 5 + 15. */
struct TableTest : test::GUIWidgetTest
{
    // Set before a test makes its table, since row height and column widths are worked out from
    // the font.
    TableTest()
    {
        Font->CharWidth = 6;
        Font->LineHeight = 16;
    }
    CGUITable* table(std::initializer_list<const wchar_t*> columns,
                     const R& r = R(10, 100, 310, 300))
    {
        CGUITable* t = static_cast<CGUITable*>(Env->addTable(r));
        for (const wchar_t* c : columns)
            t->addColumn(c);
        return t;
    }
    // Rows with the texts of column 0.
    static void fill(CGUITable* t, std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* text : texts) {
            // Adding at the index equal to the count appends; addRow() ignores anything beyond.
            // Column 0 must exist for the text to be kept.
            const u32 row = static_cast<u32>(t->getRowCount());
            t->addRow(row);
            t->setCellText(row, 0, text);
        }
    }
    // Column `c` must exist: getCellText() gives null past the edge, and a standard string cannot
    // be built from null.
    static std::vector<std::wstring> column(const CGUITable* t, u32 c)
    {
        std::vector<std::wstring> out;
        for (s32 r = 0; r < t->getRowCount(); ++r)
            out.push_back(t->getCellText(static_cast<u32>(r), c));
        return out;
    }
    static std::vector<std::wstring> captions(const CGUITable* t)
    {
        std::vector<std::wstring> out;
        for (s32 i = 0; i < t->getColumnCount(); ++i)
            out.push_back(t->getColumn(static_cast<u32>(i))->Name.c_str());
        return out;
    }
    std::vector<s32> kinds() const { return Events.kinds(); }
    static bool release(CGUITable* t, s32 x, s32 y)
    {
        return t->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y));
    }
    static bool press(CGUITable* t, s32 x, s32 y)
    {
        return t->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y));
    }
};

} // namespace

TEST_F(TableTest, ColumnsAreAddedWithEmptyCellsInEveryRow)
{
    CGUITable* t = table({});
    EXPECT_EQ(t->getType(), EGUIET_TABLE);
    EXPECT_EQ(t->getActiveColumn(), -1);
    EXPECT_EQ(t->getSelectedColumn(), -1);
    EXPECT_EQ(t->getItemHeight(), 20);
    t->addColumn(L"abc");
    EXPECT_EQ(t->getActiveColumn(), 0);
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_NONE);
    EXPECT_EQ(t->getColumn(0)->Width, 18u + 10 + 15);
    EXPECT_EQ(t->getColumn(0)->TextColor, skinColor(EGDC_BUTTON_TEXT));
    fill(t, {L"x", L"y"});
    // Both -1 and 99 append, while 0 and 1 insert and push the cells of existing rows along. That
    // is why "x" and "y" end up in column 2.
    t->addColumn(L"end", -1);
    t->addColumn(L"front", 0);
    t->addColumn(L"mid", 1);
    t->addColumn(L"far", 99);
    EXPECT_EQ(captions(t), (std::vector<std::wstring>{L"front", L"mid", L"abc", L"end", L"far"}));
    EXPECT_EQ(column(t, 2), (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"", L""}));
    EXPECT_EQ(t->getCell(1, 1)->Color, skinColor(EGDC_BUTTON_TEXT));
    // The index is not moved along with its column: 0 meant "abc" before and means "front" now.
    EXPECT_EQ(t->getActiveColumn(), 0); // unchanged
    // "front" takes 5 x 6 + 25 = 55, each three-letter caption 3 x 6 + 25 = 43.
    EXPECT_EQ(t->getTotalWidth(), 55 + 43 + 43 + 43 + 43);
    // Row 2 and column 5 are the first ones past the end here.
    EXPECT_EQ(t->getCellText(2, 0), nullptr);
    EXPECT_EQ(t->getCellText(0, 5), nullptr);

    Env->setSkin(nullptr);
    t->addColumn(L"bare");
    t->addRow(0);
    EXPECT_EQ(t->getColumn(5)->TextColor, video::SColor(255, 0, 0, 0));
    EXPECT_EQ(t->getCell(0, 5)->Color, video::SColor(255, 0, 0, 0));
}

// The second row tells a reset from a shift: with column 2 active, removing column 0 gives 0, not
// 1. Removing a later column or an index past the end leaves the active one alone.
TEST_F(TableTest, RemovingColumnsMovesTheActiveOne)
{
    struct Case
    {
        const char* Name;
        s32 Active;
        u32 Removed;
        s32 After;
    };
    const Case cases[] = {
        {"the active column", 1, 1, 0},
        {"one before it", 2, 0, 0},
        {"one after it", 0, 2, 0},
        {"past the end: nothing", 1, 7, 1},
        {"the active last of one column", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An expected -1 marks the case that starts with a single column, the only one to end
        // without columns.
        CGUITable* t = c.After == -1 ? table({L"a"}) : table({L"a", L"b", L"c"});
        fill(t, {L"1"});
        t->setActiveColumn(c.Active);
        t->removeColumn(c.Removed);
        EXPECT_EQ(t->getActiveColumn(), c.After);
        t->remove();
    }
    CGUITable* t = table({L"a", L"b"});
    fill(t, {L"1"});
    t->setCellText(0, 1, L"2");
    // Cells go with their column, so the text of column 1 is found at index 0 afterwards.
    t->removeColumn(0);
    EXPECT_EQ(column(t, 0), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(t->getTotalWidth(), 6 + 25);
}

// A new column gets 42 + 10 + 15 = 67. A width set later stops at 42 + 10 = 52, the caption and
// its padding without the extra 15. The total follows each change.
TEST_F(TableTest, ColumnsAreNeverNarrowerThanTheirCaption)
{
    CGUITable* t = table({L"caption"}); // 42 wide text
    EXPECT_EQ(t->getColumn(0)->Width, 67u);
    t->setColumnWidth(0, 0);
    EXPECT_EQ(t->getColumn(0)->Width, 52u);
    t->setColumnWidth(0, 200);
    EXPECT_EQ(t->getColumn(0)->Width, 200u);
    EXPECT_EQ(t->getTotalWidth(), 200);
    t->setColumnWidth(3, 10); // out of range
    t->setColumnOrdering(3, EGCO_ASCENDING);
    EXPECT_EQ(t->getColumn(0)->OrderingMode, EGCO_NONE);
}

TEST_F(TableTest, CellTextsAreCutToTheirColumn)
{
    // Padding 5 in a column 40 wide: 30 pixels of room, 12 before "...".
    CGUITable* t = table({L""});
    // Possible because an empty caption asks for no more than its 10 of padding.
    t->setColumnWidth(0, 40);
    struct Case
    {
        const wchar_t* Text;
        const wchar_t* Shown;
    };
    // "abcde" is exactly 30 wide and stays whole, so the limit itself still fits; "abcdef" is 36
    // wide and is cut. A null text counts as an empty one.
    const Case cases[] = {{L"abcde", L"abcde"}, {L"abcdefgh", L"abcd..."},
                          {L"ab\ncd", L"..."},  {L"", L""},
                          {nullptr, L""},       {L"abcdef", L"abcd..."}};
    fill(t, {L"0"});
    for (const Case& c : cases) {
        t->setCellText(0, 0, c.Text);
        EXPECT_EQ(std::wstring(t->getCell(0, 0)->BrokenText.c_str()), c.Shown);
    }
    // Widening the column breaks the cells again.
    t->setCellText(0, 0, L"abcdefgh");
    // This works because a cell keeps its full text beside the cut one; the cut text alone could
    // not bring back "efgh".
    t->setColumnWidth(0, 100);
    EXPECT_EQ(std::wstring(t->getCell(0, 0)->BrokenText.c_str()), L"abcdefgh");

    // A cell without room for its padding shows "..." alone.
    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    // The padding is changed by writing the table out, altering the entries and reading them back.
    // Twice 60 is more than the column's 40, so no room is left.
    t->serializeAttributes(attributes.get());
    attributes->setAttribute("CellWidthPadding", 60);
    attributes->setAttribute("Column0width", 40);
    t->deserializeAttributes(attributes.get());
    t->setCellText(0, 0, L"abc");
    EXPECT_EQ(std::wstring(t->getCell(0, 0)->BrokenText.c_str()), L"...");

    // The four-argument form sets the colour; without a skin the other keeps it.
    t->setCellText(0, 0, L"x", video::SColor(255, 1, 2, 3));
    EXPECT_EQ(t->getCell(0, 0)->Color, video::SColor(255, 1, 2, 3));
    // Without a font the text cannot be cut anew, so the cell still shows what "x" gave.
    Env->setSkin(nullptr);
    t->setCellText(0, 0, L"y");
    EXPECT_EQ(t->getCell(0, 0)->Color, video::SColor(255, 1, 2, 3));
    EXPECT_EQ(std::wstring(t->getCell(0, 0)->BrokenText.c_str()), L"..."); // not broken again
}

TEST_F(TableTest, RowsAreInsertedRemovedAndSwapped)
{
    CGUITable* t = table({L"a", L"b"});
    fill(t, {L"r0", L"r1", L"r2"});
    t->addRow(5); // past the count: nothing
    EXPECT_EQ(t->getRowCount(), 3);
    t->addRow(0);
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"", L"r0", L"r1", L"r2"}));
    EXPECT_EQ(t->getCellText(0, 1), std::wstring(L""));

    // Any pointer will do as cell data, and the table's own address is at hand. It has to travel
    // with its row in the swap below.
    t->setCellData(1, 1, t);
    EXPECT_EQ(t->getCellData(1, 1), t);
    EXPECT_EQ(t->getCellData(9, 1), nullptr);
    // Rows start at 121 and are 20 high, so this y, 166, lies 5 pixels into row 2.
    release(t, 20, 100 + 20 + 1 + 2 * 20 + 5); // select row 2
    ASSERT_EQ(t->getSelected(), 2);
    t->swapRows(1, 2);
    EXPECT_EQ(t->getSelected(), 1); // follows its row
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"", L"r1", L"r0", L"r2"}));
    EXPECT_EQ(t->getCellData(2, 1), t);
    t->swapRows(0, 4); // out of range
    EXPECT_EQ(t->getSelected(), 1);

    struct Case
    {
        const char* Name;
        s32 Selected;
        u32 Removed;
        s32 After;
        s32 Rows;
    };
    // These rows work on one table, which shrinks from 4 to 3 to 2. Removing a row before the
    // selection leaves the index as it is, so it then names the row that moved up into that place;
    // only an index past the end is pulled back.
    const Case cases[] = {
        {"the count: nothing", 1, 4, 1, 4},
        {"before the selection: it keeps its index", 1, 0, 1, 3},
        {"the selected last row: the new last", 2, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        release(t, 20, 100 + 20 + 1 + c.Selected * 20 + 5);
        t->removeRow(c.Removed);
        EXPECT_EQ(t->getSelected(), c.After);
        EXPECT_EQ(t->getRowCount(), c.Rows);
    }
    t->removeRow(0);
    t->removeRow(0);
    EXPECT_EQ(t->getSelected(), -1);

    // Clearing drops the rows or columns but not the indices into them, so a caller has to compare
    // those with the counts before using them.
    fill(t, {L"a"});
    release(t, 20, 125);
    t->clearRows();
    EXPECT_EQ(t->getRowCount(), 0);
    EXPECT_EQ(t->getSelected(), 0); // kept
    t->clear();
    EXPECT_EQ(t->getColumnCount(), 0);
    EXPECT_EQ(t->getTotalWidth(), 0);
    EXPECT_EQ(t->getActiveColumn(), 0); // kept
}

TEST_F(TableTest, OrderingComparesCharacterCodes)
{
    CGUITable* t = table({L"key", L"tag"});
    fill(t, {L"b", L"a", L"B", L"ab", L""});
    // The second column tags each row with its first position, which shows that whole rows move
    // and not single cells.
    for (u32 r = 0; r < 5; ++r)
        t->setCellText(r, 1, std::to_wstring(r).c_str());
    release(t, 20, 121 + 3 * 20); // select "ab"
    t->orderRows(0, EGOM_ASCENDING);
    // Capitals have lower codes than small letters ("B" is 66, "a" is 97). The empty text comes
    // first, and "a" goes before the longer "ab".
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"", L"B", L"a", L"ab", L"b"}));
    EXPECT_EQ(column(t, 1), (std::vector<std::wstring>{L"4", L"2", L"1", L"3", L"0"}));
    // The selection stays with "ab", which was row 3 and is row 3 again by chance; the descending
    // order below takes it to 1.
    EXPECT_EQ(t->getSelected(), 3);
    t->orderRows(-1, EGOM_DESCENDING); // the active column
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"b", L"ab", L"a", L"B", L""}));
    EXPECT_EQ(t->getSelected(), 1);
    t->orderRows(0, EGOM_NONE);
    t->orderRows(5, EGOM_ASCENDING);
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"b", L"ab", L"a", L"B", L""}));

    // Equal texts keep their order.
    t->setCellText(0, 0, L"same");
    t->setCellText(4, 0, L"same");
    // The rows tagged 0 and 4 now share one text, and 0 stands before 4, so that is how they must
    // come out.
    t->orderRows(0, EGOM_ASCENDING);
    EXPECT_EQ(column(t, 1), (std::vector<std::wstring>{L"2", L"1", L"3", L"0", L"4"}));
}

TEST_F(TableTest, ActivatingAColumnFollowsItsOrderingMode)
{
    CGUITable* t = table({L"flip", L"custom", L"none", L"down"});
    t->setColumnOrdering(0, EGCO_FLIP_ASCENDING_DESCENDING);
    t->setColumnOrdering(1, EGCO_CUSTOM);
    t->setColumnOrdering(3, EGCO_DESCENDING);
    fill(t, {L"b", L"c", L"a"});
    // Column 3 repeats column 0, so that sorting by it can be read off column 0.
    for (u32 r = 0; r < 3; ++r)
        t->setCellText(r, 3, t->getCellText(r, 0));
    struct Case
    {
        const char* Name;
        s32 Column;
        EGUI_ORDERING_MODE Ordering;
        std::vector<std::wstring> Rows;
        size_t HeaderEvents;
    };
    // The rows build on one another, because a flip depends on the ordering in force. One event
    // tells that the active column changed, and a custom column adds one each time, as its sorting
    // is left to the listener: 2 at first, then 1. Column 0 is active from the start, so the first
    // three rows send none.
    const Case cases[] = {
        {"flip: ascending", 0, EGOM_ASCENDING, {L"a", L"b", L"c"}, 0},
        {"flip again: descending", 0, EGOM_DESCENDING, {L"c", L"b", L"a"}, 0},
        {"flip a third time", 0, EGOM_ASCENDING, {L"a", L"b", L"c"}, 0},
        {"custom: told twice, rows stay", 1, EGOM_NONE, {L"a", L"b", L"c"}, 2},
        {"custom again: told once", 1, EGOM_NONE, {L"a", L"b", L"c"}, 1},
        {"none", 2, EGOM_NONE, {L"a", L"b", L"c"}, 1},
        {"descend", 3, EGOM_DESCENDING, {L"c", L"b", L"a"}, 1},
        {"after descending, flip gives ascending", 0, EGOM_ASCENDING, {L"a", L"b", L"c"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Events.Notices.clear();
        // The second argument asks for the column's ordering to be applied, as a click on its
        // header does.
        EXPECT_TRUE(t->setActiveColumn(c.Column, true));
        EXPECT_EQ(t->getActiveColumn(), c.Column);
        EXPECT_EQ(t->getActiveColumnOrdering(), c.Ordering);
        EXPECT_EQ(column(t, 0), c.Rows);
        EXPECT_EQ(Events.Notices.size(), c.HeaderEvents);
    }
    EXPECT_EQ(Events.Notices[0].Kind, EGET_TABLE_HEADER_CHANGED);
    EXPECT_FALSE(t->setActiveColumn(4));
    EXPECT_FALSE(t->setActiveColumn(-1));
}

TEST_F(TableTest, ScrollBarsAppearWhenTheContentDoesNotFit)
{
    // 300 by 200: 299 wide inside, 178 high below the header.
    CGUITable* t = table({L"a"});
    IGUIScrollBar* v = t->getVerticalScrollBar();
    IGUIScrollBar* h = t->getHorizontalScrollBar();
    ASSERT_TRUE(v && h);
    EXPECT_TRUE(v->isSubElement());
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(h->isVisible());

    // Nine rows of 20 against 178 leave 2 to scroll. The bar that appears takes up the right side,
    // which leaves 285 of the 299 for columns.
    for (int i = 0; i < 9; ++i)
        t->addRow(0); // 180 high
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->getMax(), 2);
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(v->getRelativeRect(), R(286, 1, 299, 199));

    // 290 would fit in 299, but not in 285. The vertical bar is cut to end at 185, just above the
    // horizontal one, which starts at 186 and itself stops at 285.
    t->setColumnWidth(0, 290); // fits beside nothing but the vertical bar's room
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->getMax(), 290 - 285);
    EXPECT_EQ(v->getRelativeRect(), R(286, 1, 299, 185));
    EXPECT_EQ(h->getRelativeRect(), R(1, 186, 285, 199));

    // 400 is more than even the full 299, so the horizontal bar is settled first and its maximum
    // is counted from 299. It takes 14 off the height, and the rows then have 178 - 14 = 164.
    t->setColumnWidth(0, 400); // wider than the table: the horizontal bar first
    EXPECT_EQ(h->getMax(), 400 - 299);
    EXPECT_EQ(v->getMax(), 180 - 164);
}

TEST_F(TableTest, ReleasesSelectRowsBelowTheHeader)
{
    CGUITable* t = table({L"a"});
    fill(t, {L"0", L"1", L"2"});
    struct Case
    {
        const char* Name;
        s32 Y;
        s32 Selected;
        s32 Kind; // -1: nothing told
    };
    // Rows start at 121, yet 120 counts as row 0 too, and a point below the last row takes the
    // last one. Picking the selected row again has its own kind of notice, with no time limit
    // between the clicks. Inside the header the release is still taken, but changes nothing.
    const Case cases[] = {
        {"row 0", 121, 0, EGET_TABLE_CHANGED},
        {"row 1", 141, 1, EGET_TABLE_CHANGED},
        {"row 1 again, however late", 150, 1, EGET_TABLE_SELECTED_AGAIN},
        {"the header's edge is row 0", 120, 0, EGET_TABLE_CHANGED},
        {"inside the header nothing", 119, 0, -1},
        {"far below selects the last row", 290, 2, EGET_TABLE_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Events.Notices.clear();
        EXPECT_TRUE(release(t, 20, c.Y));
        EXPECT_EQ(t->getSelected(), c.Selected);
        EXPECT_EQ(kinds(), c.Kind == -1 ? std::vector<s32>{} : std::vector<s32>{c.Kind});
    }
}

TEST_F(TableTest, HitTestsAgreeWithTheSelection)
{
    CGUITable* t = table({L"a", L"b"}); // columns 31 and 31 wide from x 11
    fill(t, {L"0", L"1"});
    struct Case
    {
        u32 X, Y;
        s32 Row, Column;
    };
    // 99 is put in beforehand, so it marks an output left untouched: right of the last column (x
    // 73) the column is, and in the header both are. Below the last row the row becomes -1
    // instead. Column 0 covers x 11 to 41 and column 1 covers 42 to 72.
    const Case cases[] = {{11, 121, 0, 0},  {41, 141, 1, 0}, {42, 141, 1, 1},  {72, 130, 0, 1},
                          {73, 130, 0, 99}, {20, 120, 0, 0}, {20, 180, -1, 0}, {20, 119, 99, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        s32 row = 99, column = 99;
        t->getRowColumn(c.X, c.Y, row, column);
        EXPECT_EQ(row, c.Row);
        EXPECT_EQ(column, c.Column);
    }
    // With the rows scrolled, a hidden bar counts as no offset in both.
    for (int i = 0; i < 20; ++i)
        t->addRow(0);
    // Three notches move 30 pixels, so the first visible point, y 121, belongs to row (0 + 30) /
    // 20 = 1.
    t->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 20, 150, -3.f));
    ASSERT_EQ(t->getVerticalScrollBar()->getPos(), 30);
    s32 row = 99, column = 99;
    t->getRowColumn(20, 121, row, column);
    EXPECT_EQ(row, 1);
    for (int i = 0; i < 20; ++i)
        t->removeRow(0); // the bar hides and keeps its position
    ASSERT_FALSE(t->getVerticalScrollBar()->isVisible());
    // The hidden bar still stands at 30. If that were counted, y 141 would give (20 + 30) / 20 =
    // 2, a row that does not exist.
    t->getRowColumn(20, 141, row, column);
    EXPECT_EQ(row, 1);
    release(t, 20, 141);
    EXPECT_EQ(t->getSelected(), 1);
}

TEST_F(TableTest, HeaderClicksActivateAndDividersResize)
{
    CGUITable* t = table({L"abcde", L"b"}); // widths 55 and 31: edges at x 66 and 97
    t->setColumnOrdering(0, EGCO_FLIP_ASCENDING_DESCENDING);
    fill(t, {L"b", L"a"});
    // Cleared so that the focus found on the table below comes from a press in this test.
    Env->setFocus(nullptr);

    EXPECT_TRUE(press(t, 20, 110)); // on the first header
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_ASCENDING);
    EXPECT_EQ(column(t, 0), (std::vector<std::wstring>{L"a", L"b"}));
    release(t, 20, 110);

    // 2 pixels right of the first edge takes the divider; 3 pixels clicks the next header.
    EXPECT_TRUE(press(t, 68, 110));
    EXPECT_EQ(Env->getFocus(), t);
    // The width follows the distance from the press: 55 + (88 - 68) = 75. Such a move is acted on,
    // yet not reported as taken.
    EXPECT_FALSE(t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 88, 110)));
    EXPECT_EQ(t->getColumn(0)->Width, 75u);
    t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, -500, 110));
    EXPECT_EQ(t->getColumn(0)->Width, 40u); // the caption and its padding
    // The release ends the drag; otherwise the next move would widen the column again.
    release(t, 0, 110);
    t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 200, 110));
    EXPECT_EQ(t->getColumn(0)->Width, 40u);

    // Puts the edge back at x 66, from which the 3 pixels of the next press are counted.
    t->setColumnWidth(0, 55);
    Events.Notices.clear();
    EXPECT_TRUE(press(t, 69, 110));
    EXPECT_EQ(t->getActiveColumn(), 1);
    EXPECT_EQ(kinds(), std::vector<s32>{EGET_TABLE_HEADER_CHANGED});

    // Without resizable columns the divider is a header click.
    t->setResizableColumns(false);
    EXPECT_FALSE(t->hasResizableColumns());
    // x 65 is close enough to the edge at 66 to take the divider if that were allowed. Here it
    // clicks column 0, and the flip begins anew: the earlier ascending order does not turn into a
    // descending one.
    press(t, 65, 110);
    EXPECT_EQ(t->getActiveColumn(), 0);
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_ASCENDING); // column 1 had set none
}

TEST_F(TableTest, MovingSelectsWhileHeldOrWithMoveOverSelect)
{
    CGUITable* t = table({L"a"});
    fill(t, {L"0", L"1", L"2"});
    // No press came before, so the move is not taken and selects nothing.
    EXPECT_FALSE(t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 20, 141)));
    EXPECT_TRUE(press(t, 20, 125));
    EXPECT_EQ(t->getSelected(), -1); // a press only starts
    EXPECT_EQ(Env->getFocus(), t);
    Events.Notices.clear();
    EXPECT_TRUE(t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 20, 141)));
    EXPECT_EQ(t->getSelected(), 1);
    EXPECT_EQ(kinds(), std::vector<s32>{EGET_TABLE_CHANGED});
    // Focus lost ends it.
    Env->setFocus(nullptr);
    EXPECT_FALSE(t->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 20, 161)));

    // Made directly to pass the last argument, which turns on selecting by mere movement. The
    // parent holds its own reference, so the one from `new` is dropped at once.
    CGUITable* hover =
        new CGUITable(Env.get(), Env.get(), -1, R(400, 100, 600, 300), true, false, true);
    hover->drop();
    hover->addColumn(L"a");
    fill(hover, {L"0", L"1"});
    Events.Notices.clear();
    // No press is needed here. Both points lie in row 1, so the second move tells of the same row
    // again.
    EXPECT_TRUE(hover->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 420, 141)));
    EXPECT_TRUE(hover->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 420, 150)));
    EXPECT_EQ(kinds(), (std::vector<s32>{EGET_TABLE_CHANGED, EGET_TABLE_SELECTED_AGAIN}));
}

TEST_F(TableTest, TheWheelScrollsWithoutFocusOrEvents)
{
    CGUITable* t = table({L"a"});
    for (int i = 0; i < 30; ++i)
        t->addRow(0); // 600 high: maximum 422
    IGUIScrollBar* v = t->getVerticalScrollBar();
    // One notch is 10 pixels, half a notch moves nothing, and the maximum is 600 - 178 = 422. In
    // C++ turning a float that is out of range or not a number into an integer is undefined, so
    // the huge value has to be limited before conversion, and the last one must leave the position
    // alone.
    const struct
    {
        f32 Wheel;
        s32 Pos;
    } cases[] = {{-2.f, 20}, {1.f, 10}, {0.5f, 10}, {-1e30f, 422}, {std::nanf(""), 422}};
    for (const auto& c : cases) {
        EXPECT_TRUE(t->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 20, 150, c.Wheel)));
        EXPECT_EQ(v->getPos(), c.Pos) << c.Wheel;
    }
    EXPECT_TRUE(Events.Notices.empty());
    EXPECT_FALSE(t->OnEvent(keyEvent(KEY_DOWN)));
}

TEST_F(TableTest, SelectableColumnsAreReportedOnRelease)
{
    CGUITable* t = table({L"a", L"b", L"c"}); // from x 11, 31 wide each
    fill(t, {L"0"});
    t->setSelectableColumn(true);
    EXPECT_TRUE(t->getSelectableColumn());
    Events.Notices.clear();
    // Column 2 starts at 11 + 2 x 31 = 73, so x 80 and x 75 both hit it. Each release sends two
    // notices, one for the row and one for the column.
    release(t, 80, 125); // column 2
    EXPECT_EQ(t->getSelectedColumn(), 2);
    EXPECT_EQ(kinds(), (std::vector<s32>{EGET_TABLE_CHANGED, EGET_TABLE_CHANGED}));
    Events.Notices.clear();
    release(t, 75, 125);
    EXPECT_EQ(kinds(), (std::vector<s32>{EGET_TABLE_SELECTED_AGAIN, EGET_TABLE_SELECTED_AGAIN}));
}

TEST_F(TableTest, AParentMayRemoveTheTableWhenItHears)
{
    // A parent that removes the sender on hearing a notice. Events it sent itself are passed on,
    // as it would otherwise remove itself.
    struct Remover : test::TestElement
    {
        using TestElement::TestElement;
        bool OnEvent(const SEvent& event) override
        {
            if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller != this) {
                event.GUIEvent.Caller->remove();
                return true;
            }
            return TestElement::OnEvent(event);
        }
    };
    // Both inputs give the table two things to tell: x 50 is on the header of the custom column,
    // which starts at 42, and the release picks a row and a column. The parent removes the table
    // at the first notice, so the table has to stay alive until its handler returns and cope with
    // having no parent by then.
    const std::vector<SEvent> inputs = {mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 50, 110),
                                        mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 125)};
    for (const SEvent& input : inputs) {
        Remover* parent = new Remover(Env.get(), Env.get(), -1, R(0, 0, 320, 480));
        parent->drop();
        CGUITable* t = static_cast<CGUITable*>(Env->addTable(R(10, 100, 310, 300), parent));
        t->addColumn(L"a");
        t->addColumn(L"custom");
        t->setColumnOrdering(1, EGCO_CUSTOM);
        t->setSelectableColumn(true);
        fill(t, {L"0"});
        EXPECT_TRUE(t->OnEvent(input));
        EXPECT_TRUE(parent->getChildren().empty());
        parent->remove();
    }
}

TEST_F(TableTest, DrawsRowsUnderTheHeader)
{
    CGUITable* t = table({L"abc", L"d"}); // 43 and 31 wide
    t->setColumnOrdering(0, EGCO_ASCENDING);
    fill(t, {L"r0", L"r1"});
    t->setCellText(0, 1, L"c01", video::SColor(255, 7, 7, 7));
    release(t, 20, 141); // row 1
    // Puts the ascending arrow into the header. The rows are already in that order, so "r1" stays
    // selected as row 1.
    t->setActiveColumn(0, true);
    forgetDraws();
    t->draw();

    std::vector<std::wstring> texts = drawnTexts();
    // Cells come row by row, the empty one included, and the captions last, so that the header
    // lies on top of the rows.
    ASSERT_EQ(texts, (std::vector<std::wstring>{L"r0", L"c01", L"r1", L"", L"abc", L"d"}));
    // Column 0 spans x 11 to 54, and 5 of padding on both sides gives 16 to 49. Rows are drawn
    // from y 122, one pixel below where clicks begin to count.
    EXPECT_EQ(Font->Draws[0].Position, R(16, 122, 49, 142));
    EXPECT_EQ(Font->Draws[1].Color, video::SColor(255, 7, 7, 7));
    EXPECT_EQ(Font->Draws[2].Color, skinColor(EGDC_HIGH_LIGHT_TEXT));
    EXPECT_EQ(Font->Draws[4].Position, R(16, 101, 54, 121));
    EXPECT_EQ(Font->Draws[4].Color, skinColor(EGDC_BUTTON_TEXT));
    auto drew = [this](const R& r, EGUI_DEFAULT_COLOR c) {
        for (const auto& d : Driver->Draws)
            if (d.Rect == r && d.color() == skinColor(c))
                return true;
        return false;
    };
    // 85 is 11 + 43 + 31, the end of the last column; the line and the selection bar stop there
    // and not at the table's edge.
    EXPECT_TRUE(drew(R(11, 141, 85, 142), EGDC_3D_SHADOW));  // under row 0
    EXPECT_TRUE(drew(R(11, 142, 85, 162), EGDC_HIGH_LIGHT)); // row 1
    EXPECT_TRUE(drew(R(54, 122, 55, 300), EGDC_3D_SHADOW));  // left of column 1
    ASSERT_FALSE(Bank->Drawn.empty());
    EXPECT_EQ(Bank->Drawn[0].Index, skin()->getIcon(EGDI_CURSOR_UP));
    EXPECT_EQ(Bank->Drawn[0].Pos, core::position2d<s32>(44, 108));

    // Flags of 0 take away the bar behind the selected row, but not the highlight colour of its
    // text.
    t->setDrawFlags(0);
    EXPECT_EQ(t->getDrawFlags(), 0);
    forgetDraws();
    t->draw();
    EXPECT_FALSE(drew(R(11, 142, 85, 162), EGDC_HIGH_LIGHT));
    EXPECT_EQ(Font->Draws[2].Color, skinColor(EGDC_HIGH_LIGHT_TEXT));

    t->setEnabled(false);
    forgetDraws();
    t->draw();
    // Grey replaces the other text colours, even the one set for a single cell and that of the
    // selected row.
    for (const auto& d : Font->Draws)
        EXPECT_EQ(d.Color, skinColor(EGDC_GRAY_TEXT));
    EXPECT_FALSE(release(t, 20, 121));

    // Without a font draw() leaves out everything, background and frame included.
    skin()->setFont(nullptr);
    forgetDraws();
    t->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(TableTest, AttributesRoundTripAndStopAtTheFirstMissingItem)
{
    CGUITable* t = table({L"name", L"size"});
    t->setColumnOrdering(1, EGCO_FLIP_ASCENDING_DESCENDING);
    fill(t, {L"x", L"y"});
    t->setCellText(1, 1, L"big", video::SColor(255, 3, 3, 3));
    t->setActiveColumn(1, true); // ascending
    test::Ref<io::CAttributes> out(new io::CAttributes);
    t->serializeAttributes(out.get());
    // General entries of the element come first, so the table's own are checked by their distance
    // from this one.
    const s32 at = out->findAttribute("ColumnCount");
    ASSERT_GE(at, 0);
    // The column count, 4 entries for each of 2 columns, the row count, 2 for each of 4 cells and
    // 8 settings make 26. Their order is checked as well.
    const char* want[] = {"ColumnCount",
                          "Column0name",
                          "Column0color",
                          "Column0width",
                          "Column0OrderingMode",
                          "Column1name",
                          "Column1color",
                          "Column1width",
                          "Column1OrderingMode",
                          "RowCount",
                          "Row0cell0text",
                          "Row0cell0color",
                          "Row0cell1text",
                          "Row0cell1color",
                          "Row1cell0text",
                          "Row1cell0color",
                          "Row1cell1text",
                          "Row1cell1color",
                          "Clip",
                          "DrawBack",
                          "MoveOverSelect",
                          "ResizableColumns",
                          "CellWidthPadding",
                          "CellHeightPadding",
                          "CurrentOrdering",
                          "DrawFlags"};
    ASSERT_EQ(out->getAttributeCount(), static_cast<u32>(at) + 26);
    for (s32 i = 0; i < 26; ++i)
        EXPECT_STREQ(out->getAttributeName(at + i), want[i]);
    EXPECT_STREQ(out->getAttributeAsEnumeration("Column1OrderingMode"), "ascend_descend");
    EXPECT_STREQ(out->getAttributeAsEnumeration("CurrentOrdering"), "descending");

    // Starts without columns, so all content found in it was read. Selection and active column
    // have no entry in the list above, and are -1 afterwards.
    CGUITable* copy = table({});
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(captions(copy), (std::vector<std::wstring>{L"name", L"size"}));
    EXPECT_EQ(column(copy, 1), (std::vector<std::wstring>{L"", L"big"}));
    EXPECT_EQ(copy->getCell(1, 1)->Color, video::SColor(255, 3, 3, 3));
    EXPECT_EQ(copy->getColumn(1)->OrderingMode, EGCO_FLIP_ASCENDING_DESCENDING);
    EXPECT_EQ(copy->getActiveColumnOrdering(), static_cast<EGUI_ORDERING_MODE>(1));
    EXPECT_EQ(copy->getSelected(), -1);
    EXPECT_EQ(copy->getActiveColumn(), -1);
    EXPECT_EQ(copy->getItemHeight(), 20);
    EXPECT_EQ(copy->getTotalWidth(), t->getTotalWidth());

    // Counts past the items held stop at the first missing one; negative
    // widths and paddings read as 0.
    out->setAttribute("ColumnCount", 1000000);
    // The counts act as upper limits only. Without the stop at the first missing entry, reading
    // would go on to build two thousand million rows.
    out->setAttribute("RowCount", 2000000000);
    // Widths are unsigned, so -40 taken as it stands would wrap round to 4294967256.
    out->setAttribute("Column0width", -40);
    out->setAttribute("CellWidthPadding", -3);
    out->setAttribute("CellHeightPadding", -9);
    out->setAttribute("CurrentOrdering", "descending", GUIOrderingModeNames);
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getColumnCount(), 2);
    EXPECT_EQ(copy->getRowCount(), 2);
    // Reading does not apply the caption's least width, which setColumnWidth() would have
    // enforced.
    EXPECT_EQ(copy->getColumn(0)->Width, 0u);
    EXPECT_EQ(copy->getCellWidthPadding(), 0);
    EXPECT_EQ(copy->getCellHeightPadding(), 0);
    EXPECT_EQ(copy->getItemHeight(), 16);
    EXPECT_EQ(copy->getActiveColumnOrdering(), static_cast<EGUI_ORDERING_MODE>(1));
    out->setAttribute("CurrentOrdering", "", GUIOrderingModeNames);
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getActiveColumnOrdering(), static_cast<EGUI_ORDERING_MODE>(-1));

    // Rows need a column to hold their cells.
    out->setAttribute("ColumnCount", 0);
    // "RowCount" still asks for two thousand million rows at this point, yet none is made.
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getRowCount(), 0);
}
