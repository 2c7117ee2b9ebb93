/*
 * Checks context menus from layout to closing. The fixture's full menu has one item of each kind,
 * and its tests move the mouse to light an item before releasing the button on it. A menu takes
 * the focus when it is made and leaves its parent when it loses it, so making a second one removes
 * the first. Tests that go on using a menu after that hold a reference of their own. Sub-menus
 * hang both on an item and in the element tree, and they are reached through the menu that owns
 * them.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIContextMenu.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef core::position2d<s32> P;
using test::mouseEvent;
using test::TestElement;

// Items measure 8 pixels a character and 14 high, plus 40 in width.
struct ContextMenuTest : test::GUIWidgetTest
{
    ContextMenuTest() { Font->LineHeight = 14; }

    CGUIContextMenu* menu(const R& r = R(10, 10, 20, 20), IGUIElement* parent = nullptr)
    {
        return static_cast<CGUIContextMenu*>(Env->addContextMenu(r, parent, 9));
    }
    // A menu at (10, 10) with "Open" (3..17), a separator (17..27), a
    // disabled "Gone" (27..41), "More" with a sub-menu (41..55) and "Quit"
    // (55..69).
    CGUIContextMenu* fullMenu()
    {
        CGUIContextMenu* m = menu();
        m->addItem(L"Open", 1);
        m->addSeparator();
        m->addItem(L"Gone", 2, false);
        m->addItem(L"More", 3, true, true);
        m->addItem(L"Quit", 4);
        // Item 3 was added with a sub-menu, which exists at once and can be filled without being
        // open.
        m->getSubMenu(3)->addItem(L"Deep", 5);
        return m;
    }
    bool moveTo(s32 x, s32 y) { return post(mouseEvent(EMIE_MOUSE_MOVED, x, y)); }
    bool release(s32 x, s32 y) { return post(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y)); }
    size_t selections() const { return noticesOf(EGET_MENU_ITEM_SELECTED).size(); }
};

} // namespace

TEST_F(ContextMenuTest, SizesItselfToItsItems)
{
    struct Case
    {
        std::vector<const wchar_t*> Texts; // null: a separator
        s32 Width;
        s32 Height;
    };
    // Items start 3 below the top and 5 stay free at the bottom: one item gives 3 + 14 + 5 = 22,
    // three give 50, and a separator in the middle gives 3 + 14 + 10 + 14 + 5 = 46. Width and
    // height have lower limits of 100 and 10, which the empty menu shows.
    const Case cases[] = {
        {{}, 100, 10},
        {{L"abcdef"}, 100, 22},     // 88 wide: still 100
        {{L"abcdefghij"}, 120, 22}, // 80 + 40
        {{L"a", L"b", L"c"}, 100, 50},
        {{L"a", nullptr, L"c"}, 100, 46}, // a separator takes 10
        {{nullptr}, 100, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts.size());
        Env->clear();
        CGUIContextMenu* m = menu(R(10, 20, 15, 25));
        for (const wchar_t* t : c.Texts)
            m->addItem(t);
        EXPECT_EQ(m->getItemCount(), c.Texts.size());
        EXPECT_EQ(m->getRelativeRect(), R(10, 20, 10 + c.Width, 20 + c.Height));
    }

    // Without a menu font the layout stays as it was.
    CGUIContextMenu* m = menu(R(10, 20, 15, 25));
    // Every default font is taken away, so none is left to stand in for the menu font. With
    // nothing to measure by, the 100 by 10 of the empty menu remain.
    for (s32 i = 0; i < EGDF_COUNT; ++i)
        skin()->setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(i));
    m->addItem(L"abcdefghijklmn");
    EXPECT_EQ(m->getRelativeRect(), R(10, 20, 110, 30));
}

TEST_F(ContextMenuTest, SubMenusOpenToTheRight)
{
    CGUIContextMenu* m = menu();
    m->addItem(L"abcdefghij", 1);
    const u32 more = m->addItem(L"More", 7, true, true);
    IGUIContextMenu* sub = m->getSubMenu(more);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getParent(), m);
    EXPECT_EQ(sub->getID(), 7);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(sub->getReferenceCount(), 2); // the child link and the item
    // A sub-menu overlaps its parent by 5 and starts at the top of its item: 120 - 5 = 115 and 3 +
    // 14 = 17. One more character widens the parent to 128, and the sub-menu has to follow to 123.
    EXPECT_EQ(sub->getRelativeRect(), R(115, 17, 215, 27));
    sub->addItem(L"x");
    m->setItemText(0, L"abcdefghijk");
    EXPECT_EQ(sub->getRelativeRect(), R(123, 17, 223, 39));
}

TEST_F(ContextMenuTest, ItemAccessIsBounded)
{
    CGUIContextMenu* m = menu();
    m->addItem(L"a", 5, false, false, true);
    EXPECT_EQ(m->getItemText(1), nullptr);
    EXPECT_FALSE(m->isItemEnabled(1));
    EXPECT_FALSE(m->isItemChecked(1));
    EXPECT_EQ(m->getItemCommandId(1), -1);
    EXPECT_EQ(m->getSubMenu(1), nullptr);
    // Setters and removal beyond the last item must leave item 0 alone, which its check mark and
    // command then show.
    m->setItemEnabled(1, true);
    m->setItemChecked(1, false);
    m->setItemCommandId(1, 3);
    m->setItemText(1, L"b");
    m->removeItem(1);
    EXPECT_EQ(m->getItemCount(), 1u);
    EXPECT_TRUE(m->isItemChecked(0));
    EXPECT_EQ(m->getItemCommandId(0), 5);
    m->addSeparator();
    EXPECT_EQ(m->getItemCommandId(1), -1);
    m->removeItem(0);
    EXPECT_EQ(m->getItemCount(), 1u);
    // The separator has moved up to index 0. Its text is empty and not null, as null stands for a
    // missing item.
    EXPECT_STREQ(m->getItemText(0), L"");
}

TEST_F(ContextMenuTest, TakesTheFocusAndLeavesWithIt)
{
    CGUIContextMenu* m = fullMenu();
    EXPECT_EQ(Env->getFocus(), m);
    EXPECT_TRUE(m->isNoClip());
    // Its sub-menus never take the focus.
    EXPECT_FALSE(Env->setFocus(m->getSubMenu(3)));
    EXPECT_EQ(Env->getFocus(), m);

    TestElement* other = element(R(200, 200, 210, 210));
    // Losing the focus takes the menu out of its parent, which could release the last reference.
    // The extra one keeps the pointer valid for the checks, and a count of 1 shows that nothing
    // else holds the menu.
    m->grab();
    EXPECT_TRUE(Env->setFocus(other));
    EXPECT_EQ(m->getParent(), nullptr);
    EXPECT_EQ(m->getReferenceCount(), 1);
    m->drop();
}

TEST_F(ContextMenuTest, ReleasesActivateOnlyPlainEnabledItems)
{
    struct Case
    {
        const char* Name;
        P At;
        size_t Selections;
        bool Closes;
    };
    // Items lie at x 10..110 and, from y 10: Open 13..27, separator 27..37,
    // Gone 37..51, More 51..65, Quit 65..79.
    const Case cases[] = {
        {"plain item", P(50, 20), 1, true},
        {"separator", P(50, 30), 0, false},
        {"disabled item", P(50, 45), 0, false},
        {"item with a sub-menu", P(50, 58), 0, false},
        {"inside without highlight", P(50, 11), 0, true},
        {"outside", P(300, 300), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Env->clear();
        Events.Notices.clear();
        CGUIContextMenu* m = fullMenu();
        // A release acts on the item lit by the last move, so the move has to come first. At y 11
        // the mouse is inside the menu but above its first item at 13: nothing is lit, and the
        // release only closes the menu.
        moveTo(c.At.X, c.At.Y);
        EXPECT_TRUE(release(c.At.X, c.At.Y));
        EXPECT_EQ(selections(), c.Selections);
        if (c.Selections) {
            EXPECT_EQ(noticesOf(EGET_MENU_ITEM_SELECTED)[0].Caller, m);
        }
        EXPECT_EQ(Env->getChildren().empty(), c.Closes);
    }
}

TEST_F(ContextMenuTest, SubMenuItemsAreReachedThroughTheirMenu)
{
    CGUIContextMenu* m = fullMenu();
    IGUIContextMenu* sub = m->getSubMenu(3);
    moveTo(50, 58);
    EXPECT_EQ(m->getSelectedItem(), 3);
    ASSERT_TRUE(sub->isVisible());
    // Starts at 10 + 100 - 5 = 105 across and at 10 + 41 = 51 down, the top of "More".
    EXPECT_EQ(sub->getAbsoluteRect(), R(105, 51, 205, 73));

    // Into the sub-menu: the item stays lit, the sub-menu lights its own.
    moveTo(150, 60);
    EXPECT_EQ(m->getSelectedItem(), 3);
    EXPECT_EQ(sub->getSelectedItem(), 0);
    // Elsewhere in the open sub-menu's parent the open item stays lit too.
    moveTo(300, 300);
    EXPECT_EQ(m->getSelectedItem(), 3);

    moveTo(150, 60);
    // The release closes the whole menu, so the sub-menu is held for comparing it with the sender
    // of the notice.
    sub->grab();
    EXPECT_TRUE(release(150, 60));
    auto selected = noticesOf(EGET_MENU_ITEM_SELECTED);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Caller, sub);
    EXPECT_TRUE(Env->getChildren().empty()); // the whole menu closes
    sub->drop();

    // Another item hides the open sub-menu.
    m = fullMenu();
    moveTo(50, 58);
    moveTo(50, 70);
    EXPECT_FALSE(m->getSubMenu(3)->isVisible());
    EXPECT_EQ(m->getSelectedItem(), 4);
    m->setVisible(false);
    EXPECT_EQ(m->getSelectedItem(), -1);
}

TEST_F(ContextMenuTest, SubMenusCannotOpenTheirOwners)
{
    CGUIContextMenu* m = fullMenu();
    m->grab();
    CGUIContextMenu* sub = static_cast<CGUIContextMenu*>(m->getSubMenu(3));
    sub->addItem(L"loop", 1, true);
    // A sub-menu that opens its owner or itself would close a circle of menus holding one another.
    // Such a call is refused silently, and the item stays without a sub-menu.
    sub->setSubMenu(0, m);
    EXPECT_EQ(sub->getSubMenu(0), nullptr);
    sub->setSubMenu(0, sub);
    EXPECT_EQ(sub->getSubMenu(0), nullptr);
    // Nor a menu it lies below in the tree.
    CGUIContextMenu* inner = new CGUIContextMenu(Env.get(), sub, -1, R(0, 0, 1, 1), false, false);
    // The new menu is a child of sub, and that link keeps it alive once the creating reference is
    // given back.
    inner->drop();
    inner->addItem(L"up");
    inner->setSubMenu(0, sub);
    EXPECT_EQ(inner->getSubMenu(0), nullptr);

    // Another menu can; the focus it held moves to its new owner, and setting
    // it again keeps it alive.
    CGUIContextMenu* other = menu(R(200, 200, 210, 210)); // m loses the focus and leaves
    other->grab();
    m->setSubMenu(0, other);
    m->setSubMenu(0, other);
    EXPECT_EQ(m->getSubMenu(0), other);
    EXPECT_EQ(other->getReferenceCount(), 3); // the root's, ours and the item's
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(Env->getFocus(), m);
    EXPECT_FALSE(Env->setFocus(other)); // it no longer takes the focus
    // Clearing the item gives back its reference, which leaves the root's and the one grabbed
    // here.
    m->setSubMenu(0, nullptr);
    EXPECT_EQ(other->getReferenceCount(), 2);
    other->drop();
    m->drop();
}

TEST_F(ContextMenuTest, DrawsPaneItemsAndIcons)
{
    CGUIContextMenu* m = fullMenu();
    m->setItemChecked(0, true);
    moveTo(50, 20);
    // A time other than 0 tells the lit item's icon, which runs with the clock, from the others,
    // which are drawn at 0.
    setTime(300);
    forgetDraws();
    m->draw();

    // The pane first, unclipped.
    ASSERT_FALSE(Driver->Draws.empty());
    EXPECT_FALSE(Driver->Draws[0].Clipped);
    std::vector<test::GUIDrawRecorder::SDraw> fills;
    // Picks out the fills of items and separators: they start 5 in from the menu's left edge at
    // 10, and the limit of one row's height leaves out the pane.
    for (const auto& d : Driver->Draws)
        if (d.Kind == test::GUIDrawRecorder::Rectangle && d.Rect.getHeight() <= 14 &&
            d.Rect.UpperLeftCorner.X == 15)
            fills.push_back(d);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].Rect, R(15, 13, 105, 27)); // the lit item
    EXPECT_EQ(fills[0].color(), skinColor(EGDC_HIGH_LIGHT));
    // The separator spans 27 to 37 on the screen, and its two lines lie 3 and 4 below its top.
    EXPECT_EQ(fills[1].Rect, R(15, 30, 105, 31)); // the separator's two lines
    EXPECT_EQ(fills[1].color(), skinColor(EGDC_3D_SHADOW));
    EXPECT_EQ(fills[2].Rect, R(15, 31, 105, 32));
    EXPECT_EQ(fills[2].color(), skinColor(EGDC_3D_HIGH_LIGHT));

    ASSERT_EQ(Font->Draws.size(), 4u); // the sub-menu is hidden
    // Texts begin 20 in from the menu's edge, which leaves room for the check mark at 12 in,
    // halfway down the row: (13 + 27) / 2 = 20.
    EXPECT_EQ(Font->Draws[0].Position, R(30, 13, 110, 27));
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_HIGH_LIGHT_TEXT));
    EXPECT_FALSE(Font->Draws[0].HCenter);
    EXPECT_TRUE(Font->Draws[0].VCenter);
    EXPECT_EQ(Font->Draws[1].Color, skinColor(EGDC_GRAY_TEXT));
    EXPECT_EQ(Font->Draws[2].Color, skinColor(EGDC_BUTTON_TEXT));

    ASSERT_EQ(Bank->Drawn.size(), 2u);
    const auto& check = Bank->Drawn[0];
    EXPECT_EQ(check.Index, skin()->getIcon(EGDI_CHECK_BOX_CHECKED));
    EXPECT_EQ(check.Pos, P(22, 20));
    EXPECT_TRUE(check.Loop); // on the lit item
    EXPECT_EQ(check.CurrentTime, 300u);
    const auto& arrow = Bank->Drawn[1];
    EXPECT_EQ(arrow.Index, skin()->getIcon(EGDI_CURSOR_RIGHT));
    // The arrow marks the item with a sub-menu, 8 in from the right edge at 110 and halfway
    // between 51 and 65.
    EXPECT_EQ(arrow.Pos, P(102, 58));
    EXPECT_FALSE(arrow.Loop);
    EXPECT_EQ(arrow.StartTime, 0u);
    EXPECT_EQ(arrow.CurrentTime, 0u);
    EXPECT_EQ(arrow.Color, skinColor(EGDC_BUTTON_TEXT));
}

TEST_F(ContextMenuTest, AttributesKeepItemsButNotChecks)
{
    CGUIContextMenu* m = fullMenu();
    m->setItemChecked(0, true);
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    m->serializeAttributes(attr.get());
    EXPECT_EQ(attr->getAttributeAsInt("ItemCount"), 5);
    // A separator writes its flag but no text, so a reader has to look at the flag first.
    EXPECT_TRUE(attr->getAttributeAsBool("IsSeparator1"));
    EXPECT_FALSE(attr->existsAttribute("Text1"));
    EXPECT_EQ(attr->getAttributeAsStringW("Text4"), core::stringw(L"Quit"));
    EXPECT_EQ(attr->getAttributeAsInt("CommandID2"), 2);
    EXPECT_FALSE(attr->getAttributeAsBool("Enabled2"));
    EXPECT_FALSE(attr->existsAttribute("Checked0"));
    EXPECT_EQ(attr->getAttributeAsPosition2d("Position"), P(10, 10));
    EXPECT_FALSE(attr->existsAttribute("ParentItem"));

    // The sub-menu names the item it hangs on.
    test::Ref<io::CAttributes> subAttr(new io::CAttributes);
    m->getSubMenu(3)->serializeAttributes(subAttr.get());
    EXPECT_EQ(subAttr->getAttributeAsInt("ParentItem"), 3);

    // The copy takes the focus, and m leaves because of that, so both sets of attributes are
    // written before this point.
    CGUIContextMenu* copy = menu(R(0, 0, 1, 1));
    copy->deserializeAttributes(attr.get());
    ASSERT_EQ(copy->getItemCount(), 5u);
    EXPECT_FALSE(copy->isItemChecked(0));
    EXPECT_EQ(copy->getSubMenu(3), nullptr); // sub-menus come back as child elements
    EXPECT_STREQ(copy->getItemText(3), L"More");

    // A sub-menu read under a menu attaches itself to the item.
    CGUIContextMenu* child = new CGUIContextMenu(Env.get(), copy, -1, R(0, 0, 1, 1), false, false);
    child->drop();
    // ParentItem is 3, so the child hangs itself on item 3 of its parent while reading. The
    // parent's items have to exist by then, which is why the copy is read first.
    child->deserializeAttributes(subAttr.get());
    EXPECT_EQ(copy->getSubMenu(3), child);
    EXPECT_EQ(child->getItemCount(), 1u);

    // A count beyond the items written stops at the first one missing.
    attr->setAttribute("ItemCount", 2000000000);
    // Reading ends at item 5, for which nothing was written, so the huge count does no harm.
    // Finding five items and not ten also shows that the earlier ones are replaced.
    copy->deserializeAttributes(attr.get());
    EXPECT_EQ(copy->getItemCount(), 5u);
}
