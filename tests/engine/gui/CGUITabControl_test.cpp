/*
 * Checks a tab control: a strip of buttons above or below its pages, where a mouse release on a
 * button picks the active page. Pages come in by caption or as separate tabs with a number of
 * their own; the control places, numbers and shows them. Mouse points and draws are in screen
 * coordinates, while page and scroll button rectangles are relative to the control. Notices and
 * draws pile up, so they are cleared where a count begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUITab.h"
#include "engine/gui/CGUITabControl.h"
#include "engine/gui/IGUIButton.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::mouseEvent;

// Controls at (10, 10), 300 by 200; the skin's "ButtonHeight" 30 gives a strip
// 32 high; captions measure 8 pixels a character.
struct TabControlTest : test::GUIWidgetTest
{
    CGUITabControl* control(std::initializer_list<const wchar_t*> captions,
                            const R& r = R(10, 10, 310, 210))
    {
        CGUITabControl* c = static_cast<CGUITabControl*>(Env->addTabControl(r));
        for (const wchar_t* caption : captions)
            c->addTab(caption);
        Events.Notices.clear();
        return c;
    }
    // The list can have empty places, for which getTab() gives null; they count as not shown.
    static std::vector<bool> shown(const CGUITabControl* c)
    {
        std::vector<bool> out;
        for (s32 i = 0; i < c->getTabCount(); ++i)
            out.push_back(c->getTab(i) && c->getTab(i)->isVisible());
        return out;
    }
    // The tab is a child of the root, not of a control. Its number has to be set before it is
    // handed to a control, since addTab() picks the place by it.
    CGUITab* freeTab(s32 number)
    {
        CGUITab* tab = static_cast<CGUITab*>(Env->addTab(R(0, 0, 10, 10)));
        tab->setNumber(number);
        return tab;
    }
    size_t changes() const { return noticesOf(EGET_TAB_CHANGED).size(); }
    bool drewRect(const R& r, video::SColor color) const
    {
        for (const auto& d : Driver->Draws)
            if (d.Rect == r && d.color() == color)
                return true;
        return false;
    }
};

} // namespace

// The strip takes 32 of the height and the frame one pixel at the other sides, so 300 by 200
// leaves a page from (1, 32) to (299, 199). With the strip at the bottom the page ends at 200 - 32
// = 168.
TEST_F(TabControlTest, PagesFillTheBodyBelowOrAboveTheStrip)
{
    CGUITabControl* top = control({L"one", L"two"});
    EXPECT_EQ(top->getTabHeight(), 32);
    EXPECT_EQ(top->getTabExtraWidth(), 20);
    ASSERT_EQ(top->getTabCount(), 2);
    EXPECT_EQ(top->getTab(0)->getRelativeRect(), R(1, 32, 299, 199));
    EXPECT_EQ(top->getTab(1)->getNumber(), 1);
    EXPECT_STREQ(top->getTab(1)->getText(), L"two");
    EXPECT_EQ(top->getActiveTab(), 0);
    EXPECT_EQ(shown(top), (std::vector<bool>{true, false}));
    EXPECT_EQ(changes(), 0u); // the first page becomes active silently
    EXPECT_EQ(top->getTab(2), nullptr);
    EXPECT_EQ(top->getTab(-1), nullptr);

    CGUITabControl* bottom = control({}, R(0, 0, 300, 200));
    bottom->setTabVerticalAlignment(EGUIA_LOWERRIGHT);
    bottom->addTab(L"x");
    EXPECT_EQ(bottom->getTab(0)->getRelativeRect(), R(1, 1, 299, 168));

    // A page follows the control's size.
    top->setDesiredRect(R(10, 10, 410, 260));
    EXPECT_EQ(top->getTab(0)->getRelativeRect(), R(1, 32, 399, 249));
}

// Both buttons are 15 square with one pixel between them, 9 below the strip's upper edge. With the
// strip at the bottom that edge is at 168, hence 177.
TEST_F(TabControlTest, ScrollButtonsSitAtTheEndOfTheStrip)
{
    CGUITabControl* c = control({});
    EXPECT_EQ(c->getScrollAreaWidth(), 37);
    ASSERT_NE(c->getUpButton(), nullptr);
    EXPECT_EQ(c->getUpButton()->getRelativeRect(), R(262, 9, 277, 24));
    EXPECT_EQ(c->getDownButton()->getRelativeRect(), R(278, 9, 293, 24));
    EXPECT_FALSE(c->getUpButton()->isVisible());
    EXPECT_TRUE(c->getUpButton()->isSubElement());

    c->setTabVerticalAlignment(EGUIA_CENTER); // anything but upperLeft: the bottom
    EXPECT_EQ(c->getTabVerticalAlignment(), EGUIA_CENTER);
    EXPECT_EQ(c->getUpButton()->getRelativeRect(), R(262, 177, 277, 192));

    c->setTabHeight(-5);
    EXPECT_EQ(c->getTabHeight(), 0);
    EXPECT_EQ(c->getScrollAreaWidth(), 0);
    c->setTabExtraWidth(-1);
    EXPECT_EQ(c->getTabExtraWidth(), 0);
}

// A button is as wide as its caption plus 20, so "abc" takes 24 + 20 = 44 pixels, from 12 to 56.
// The rows share one control and `Told` is a running total, so their order matters. Choosing the
// active page again is taken but adds no notice. The press is taken at all of these points, the
// release only where it hits a button.
TEST_F(TabControlTest, AReleaseOnAButtonActivatesItsPage)
{
    // Buttons: "abc" from x 12 to 56, "de" to 92, "f" to 120, edges included;
    // the strip runs from y 12 to 44.
    CGUITabControl* c = control({L"abc", L"de", L"f"});
    struct Case
    {
        const char* Name;
        s32 X, Y;
        bool Taken;
        s32 Active;
        size_t Told;
    };
    const Case cases[] = {
        {"the second button", 57, 20, true, 1, 1},
        {"the same button again", 60, 20, true, 1, 1},
        {"the first button's left edge, on the strip's bottom", 12, 44, true, 0, 2},
        {"the third button, on the strip's top", 100, 12, true, 2, 3},
        {"right of the last button", 200, 20, false, 2, 3},
        {"left of the first", 11, 20, false, 2, 3},
        {"below the strip", 20, 45, false, 2, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_TRUE(c->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, k.X, k.Y)));
        EXPECT_EQ(c->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, k.X, k.Y)), k.Taken);
        EXPECT_EQ(c->getActiveTab(), k.Active);
        EXPECT_EQ(changes(), k.Told);
    }
    EXPECT_EQ(shown(c), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(noticesOf(EGET_TAB_CHANGED)[0].Caller, c);

    EXPECT_FALSE(c->setActiveTab(3));
    EXPECT_FALSE(c->setActiveTab(-1));
    EXPECT_TRUE(c->setActiveTab(c->getTab(0)));
    test::TestElement* stranger = element(R(0, 0, 5, 5));
    EXPECT_FALSE(c->setActiveTab(stranger));

    // x 60 is on the second button, so an enabled control would have left page 0.
    c->setEnabled(false);
    EXPECT_FALSE(c->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 60, 20)));
    EXPECT_EQ(c->getActiveTab(), 0);
}

TEST_F(TabControlTest, ScrollButtonsShowEarlierAndLaterButtons)
{
    // Ten buttons of 60 pixels do not fit in 300.
    CGUITabControl* c = control({});
    // Each button is 5 x 8 + 20 = 60 wide. These pages are added after control() cleared the
    // notices, so the total at the end covers them too.
    for (int i = 0; i < 10; ++i)
        c->addTab(L"tab12");
    EXPECT_TRUE(c->getUpButton()->isVisible());
    EXPECT_TRUE(c->getDownButton()->isVisible());
    EXPECT_EQ(c->getChildren().getLast(), c->getDownButton());

    click(295, 25); // the down button
    EXPECT_EQ(c->getFirstVisibleTab(), 1);
    // The first visible button now starts at the left edge.
    EXPECT_TRUE(c->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 14, 20)));
    EXPECT_EQ(c->getActiveTab(), 1);
    // More clicks than pages: scrolling stops at 6, where the four buttons left need 240 of 300 -
    // 37 = 263 pixels. Five would need 300.
    for (int i = 0; i < 20; ++i)
        click(295, 25);
    EXPECT_EQ(c->getFirstVisibleTab(), 6); // the last buttons fit beside the scroll buttons
    click(280, 25);                        // the up button
    EXPECT_EQ(c->getFirstVisibleTab(), 5);
    for (int i = 0; i < 10; ++i)
        click(280, 25);
    EXPECT_EQ(c->getFirstVisibleTab(), 0);
    // The one notice comes from the release on the strip; neither scrolling nor the first page
    // becoming active sent one.
    EXPECT_EQ(changes(), 1u);
}

// The pages are removed as elements, so the control has to react to a child leaving. Losing the
// active last page activates the one before it, losing page 0 turns "b" from 1 into 0 with the
// active index following, and no pages means -1. None of this sends a notice.
TEST_F(TabControlTest, RemovingPagesRenumbersAndKeepsTheActiveIndexOnAPage)
{
    CGUITabControl* c = control({L"a", L"b", L"c"});
    c->setActiveTab(2);
    Events.Notices.clear();
    c->getTab(2)->remove(); // the active last page
    EXPECT_EQ(c->getTabCount(), 2);
    EXPECT_EQ(c->getActiveTab(), 1);
    EXPECT_EQ(shown(c), (std::vector<bool>{false, true}));
    c->getTab(0)->remove();
    EXPECT_EQ(c->getTab(0)->getNumber(), 0);
    EXPECT_STREQ(c->getTab(0)->getText(), L"b");
    EXPECT_EQ(c->getActiveTab(), 0);
    c->getTab(0)->remove();
    EXPECT_EQ(c->getActiveTab(), -1);
    EXPECT_EQ(changes(), 0u);
    // The scroll buttons stay children.
    EXPECT_EQ(c->getChildren().size(), 2u);
}

TEST_F(TabControlTest, TabsOfTheirOwnNumberJoinTheList)
{
    CGUITabControl* c = control({L"a"});
    CGUITab* three = freeTab(3);
    // The list holds one page, so places 1 and 2 are filled with null to reach number 3.
    c->addTab(three);
    EXPECT_EQ(c->getTabCount(), 4);
    EXPECT_EQ(c->getTab(1), nullptr);
    EXPECT_EQ(c->getTab(2), nullptr);
    EXPECT_EQ(c->getTab(3), three);
    EXPECT_EQ(three->getReferenceCount(), 2); // the root's and the list's

    IGUITab* first = c->getTab(0);
    // Place 0 is taken: the newcomer gets it, and the page that held it moves to the end and is
    // renumbered.
    CGUITab* zero = freeTab(0);
    c->addTab(zero);
    EXPECT_EQ(c->getTab(0), zero);
    EXPECT_EQ(c->getTab(4), first);
    EXPECT_EQ(first->getNumber(), 4);
    c->addTab(zero); // already there
    c->addTab(static_cast<CGUITab*>(nullptr));
    EXPECT_EQ(c->getTabCount(), 5);

    // Numbers below -1 and past 65535 are appended.
    const s32 numbers[] = {-1, -7, 65536, 2000000000};
    // Free numbers pad the list with null, so 2000000000 taken at its word would ask for that many
    // places.
    for (s32 n : numbers) {
        CGUITab* tab = freeTab(n);
        c->addTab(tab);
        EXPECT_EQ(tab->getNumber(), c->getTabCount() - 1) << n;
        EXPECT_EQ(c->getTab(tab->getNumber()), tab);
    }
    EXPECT_EQ(c->getTabCount(), 9);
}

TEST_F(TabControlTest, DrawsButtonsCaptionsAndTheStripLine)
{
    CGUITabControl* c = control({L"abc", L"de"});
    c->getTab(1)->setTextColor(video::SColor(255, 1, 2, 3));
    forgetDraws();
    // The active button comes last because it overlaps its neighbour: it grows from 12 to 56 into
    // 10 to 58, while "de" begins at 56.
    c->draw();
    // The other tab first, then the active one, 2 wider on each side.
    ASSERT_EQ(drawnTexts(), (std::vector<std::wstring>{L"de", L"abc"}));
    EXPECT_EQ(Font->Draws[0].Position, R(56, 12, 92, 44));
    EXPECT_EQ(Font->Draws[0].Color, video::SColor(255, 1, 2, 3));
    EXPECT_TRUE(Font->Draws[0].HCenter && Font->Draws[0].VCenter);
    EXPECT_EQ(Font->Draws[1].Position, R(10, 10, 58, 44));
    EXPECT_EQ(Font->Draws[1].Color, skinColor(EGDC_BUTTON_TEXT));
    // The line along the strip breaks under the active button.
    EXPECT_TRUE(drewRect(R(10, 43, 11, 44), skinColor(EGDC_3D_HIGH_LIGHT)));
    EXPECT_TRUE(drewRect(R(56, 43, 310, 44), skinColor(EGDC_3D_HIGH_LIGHT)));

    // The line lies 33 below the control's upper edge, at 43 for the first control and at 333
    // here. With no active button to break under, it runs through in one piece.
    CGUITabControl* empty = control({}, R(0, 300, 100, 400));
    forgetDraws();
    empty->draw();
    EXPECT_TRUE(drewRect(R(0, 300, 100, 400), skinColor(EGDC_3D_HIGH_LIGHT)));
    EXPECT_TRUE(drewRect(R(0, 333, 100, 334), skinColor(EGDC_3D_HIGH_LIGHT)));

    // With the strip at the bottom and no active page the line runs to x 1000.
    empty->setTabVerticalAlignment(EGUIA_LOWERRIGHT);
    forgetDraws();
    empty->draw();
    EXPECT_TRUE(drewRect(R(0, 366, 1000, 367), skinColor(EGDC_3D_DARK_SHADOW)));

    // Without a font only the fill of an empty control; without a skin nothing.
    skin()->setFont(nullptr);
    // This control has pages, so nothing at all is expected from it. The recording is not cleared
    // again before the skin goes, and must still be empty after the second draw.
    forgetDraws();
    c->draw();
    EXPECT_TRUE(Driver->Draws.empty());
    Env->setSkin(nullptr);
    empty->draw();
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_EQ(c->addTab(L"no skin"), nullptr);
}

TEST_F(TabControlTest, PagesCarryColours)
{
    CGUITabControl* c = control({L"a"});
    IGUITab* tab = c->getTab(0);
    EXPECT_EQ(tab->getTextColor(), skinColor(EGDC_BUTTON_TEXT));
    EXPECT_EQ(tab->getBackgroundColor(), video::SColor(0, 0, 0, 0));
    EXPECT_FALSE(tab->isDrawingBackground());
    tab->setBackgroundColor(video::SColor(255, 4, 5, 6));
    tab->setDrawBackground(true);
    forgetDraws();
    tab->draw();
    EXPECT_TRUE(drewRect(R(11, 42, 309, 209), video::SColor(255, 4, 5, 6)));

    // Without a skin the text colour falls back to black. A tab that has joined no control has the
    // number -1.
    Env->setSkin(nullptr);
    IGUITab* bare = Env->addTab(R(0, 0, 10, 10));
    EXPECT_EQ(bare->getTextColor(), video::SColor(255, 0, 0, 0));
    EXPECT_EQ(bare->getNumber(), -1);
}

TEST_F(TabControlTest, StoredPagesJoinTheirControlWhenRead)
{
    CGUITabControl* c = control({L"a", L"b"});
    // The page stored below has to be the active one: its stored visibility is what makes it
    // active again in the copy.
    c->setActiveTab(1);
    test::Ref<io::CAttributes> tabAttributes(new io::CAttributes);
    c->getTab(1)->serializeAttributes(tabAttributes.get());
    const char* tabKeys[] = {"TabNumber", "DrawBackground", "BackColor", "TextColor"};
    // The tab's own entries are counted from the end, whatever number of general ones comes before
    // them.
    const u32 n = tabAttributes->getAttributeCount();
    for (u32 i = 0; i < 4; ++i)
        EXPECT_STREQ(tabAttributes->getAttributeName(static_cast<s32>(n - 4 + i)), tabKeys[i]);
    test::Ref<io::CAttributes> controlAttributes(new io::CAttributes);
    c->serializeAttributes(controlAttributes.get());
    EXPECT_EQ(controlAttributes->getAttributeAsInt("ActiveTab"), 1);

    // A new control reads its attributes first, then its pages join it.
    CGUITabControl* copy = control({});
    controlAttributes->setAttribute("TabHeight", 40);
    copy->deserializeAttributes(controlAttributes.get());
    EXPECT_EQ(copy->getActiveTab(), -1); // no pages yet
    EXPECT_EQ(copy->getTabHeight(), 40);
    // Being a child of the control is not enough; reading the stored attributes brings the page
    // in, at the place "TabNumber" gives.
    IGUITab* page = Env->addTab(R(0, 0, 10, 10), copy);
    page->deserializeAttributes(tabAttributes.get());
    EXPECT_EQ(copy->getTab(1), page);
    EXPECT_EQ(copy->getActiveTab(), 1); // it was visible

    // A control read without "TabVerticalAlignment" puts the strip at the bottom.
    controlAttributes.reset(new io::CAttributes);
    copy->deserializeAttributes(controlAttributes.get());
    EXPECT_NE(copy->getTabVerticalAlignment(), EGUIA_UPPERLEFT);
}
