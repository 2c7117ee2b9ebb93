#include <gtest/gtest.h>

#include "engine/gui/CGUIMenu.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::mouseEvent;

// Titles measure 8 pixels a character plus 20; the bar is "A" (14) + 5 high.
struct MenuTest : test::GUIWidgetTest
{
    MenuTest() { Font->LineHeight = 14; }

    IGUIContextMenu* bar(IGUIElement* parent = nullptr) { return Env->addMenu(parent, 4); }
    // "File" (0..52) with "Open" and "Quit", "Edit" (52..104) with "Cut".
    IGUIContextMenu* fullBar()
    {
        IGUIContextMenu* b = bar();
        b->addItem(L"File", 1, true, true);
        b->addItem(L"Edit", 2, true, true);
        b->getSubMenu(0)->addItem(L"Open", 10);
        b->getSubMenu(0)->addItem(L"Quit", 11);
        b->getSubMenu(1)->addItem(L"Cut", 20);
        return b;
    }
    bool pressAt(s32 x, s32 y) { return post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y)); }
    bool moveTo(s32 x, s32 y) { return post(mouseEvent(EMIE_MOUSE_MOVED, x, y)); }
};

} // namespace

TEST_F(MenuTest, SpansTheTopOfItsParent)
{
    useScreen(core::dimension2d<s32>(640, 480));
    Font->LineHeight = 14;
    IGUIContextMenu* b = bar();
    EXPECT_EQ(b->getType(), EGUIET_MENU);
    EXPECT_FALSE(static_cast<CGUIMenu*>(b)->isNoClip());
    EXPECT_EQ(b->getRelativeRect(), R(0, 0, 640, 19));

    // Titles side by side; a separator takes no room.
    b->addItem(L"abc", 1, true, true); // 44 wide
    b->addSeparator();
    b->addItem(L"abcd", 2, true, true); // 52 wide
    EXPECT_EQ(b->getRelativeRect(), R(0, 0, 640, 19));
    // Each menu hangs below its title, 5 short of its present width at each
    // layout of the bar (three for the first menu); its own layout gives it
    // back its width.
    EXPECT_EQ(b->getSubMenu(2)->getRelativeRect(), R(44, 19, 139, 29));
    EXPECT_EQ(b->getSubMenu(0)->getRelativeRect(), R(0, 19, 85, 29));
    b->getSubMenu(0)->addItem(L"x");
    EXPECT_EQ(b->getSubMenu(0)->getRelativeRect(), R(0, 19, 100, 41));

    // It follows the parent's width.
    test::TestElement* parent = element(R(0, 0, 200, 100));
    IGUIContextMenu* inner = bar(parent);
    EXPECT_EQ(inner->getRelativeRect(), R(0, 0, 200, 19));
    parent->setDesiredRect(R(0, 0, 300, 100));
    EXPECT_EQ(inner->getRelativeRect(), R(0, 0, 300, 19));

    // Without a menu font it takes the skin's menu height and the parent's
    // right edge.
    test::TestElement* offset = element(R(10, 10, 210, 110));
    for (s32 i = 0; i < EGDF_COUNT; ++i)
        skin()->setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(i));
    IGUIContextMenu* plain = bar(offset);
    EXPECT_EQ(plain->getRelativeRect(), R(0, 0, 210, skin()->getSize(EGDS_MENU_HEIGHT)));
}

TEST_F(MenuTest, PressesOpenAndCloseTitlesMenus)
{
    struct Step
    {
        const char* Name;
        bool Press; // else a move
        s32 X, Y;
        s32 Lit;
        bool FileOpen;
        bool EditOpen;
    };
    // File spans x 0..52 and Edit 52..104, both y 0..19; File's menu lies at
    // (0, 19, 100, 53), Edit's at (52, 19, 152, 41).
    const Step steps[] = {
        {"move before anything is open", false, 10, 5, -1, false, false},
        {"press opens File", true, 10, 5, 0, true, false},
        {"move over Edit switches menus", false, 60, 5, 1, false, true},
        {"move into Edit's menu keeps Edit", false, 80, 30, 1, false, true},
        {"press on Edit again closes it", true, 60, 5, 1, false, false},
        {"move now only moves the highlight", false, 10, 5, 0, false, false},
        {"press opens File again", true, 10, 5, 0, true, false},
        {"press outside everything closes", true, 300, 300, -1, false, false},
    };
    IGUIContextMenu* b = fullBar();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        // Presses outside the bar go to the root, which takes the focus.
        if (s.Press)
            EXPECT_EQ(pressAt(s.X, s.Y), s.Y < 19);
        else
            EXPECT_TRUE(moveTo(s.X, s.Y));
        EXPECT_EQ(b->getSelectedItem(), s.Lit);
        EXPECT_EQ(b->getSubMenu(0)->isVisible(), s.FileOpen);
        EXPECT_EQ(b->getSubMenu(1)->isVisible(), s.EditOpen);
    }
    // The bar stays in the tree without the focus.
    EXPECT_EQ(b->getParent(), Env.get());
    EXPECT_EQ(noticesOf(EGET_MENU_ITEM_SELECTED).size(), 0u);
}

TEST_F(MenuTest, PressInsideAnOpenMenuActivatesItsItem)
{
    IGUIContextMenu* b = fullBar();
    pressAt(10, 5);
    moveTo(40, 40); // "Quit" of File's menu: 19 + 17 .. 19 + 31
    EXPECT_EQ(b->getSubMenu(0)->getSelectedItem(), 1);
    EXPECT_TRUE(pressAt(40, 40));
    auto selected = noticesOf(EGET_MENU_ITEM_SELECTED);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Caller, b->getSubMenu(0));
    EXPECT_EQ(b->getSubMenu(0)->getItemCommandId(1), 11);
    EXPECT_FALSE(b->getSubMenu(0)->isVisible());
    EXPECT_EQ(b->getSelectedItem(), -1);
    EXPECT_NE(Env->getFocus(), b);

    // A receiver that removes the bar on the selection does not pull it from
    // under the press.
    struct Remover : IEventReceiver
    {
        IGUIElement* Bar = nullptr;
        bool OnEvent(const SEvent& e) override
        {
            if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == EGET_MENU_ITEM_SELECTED)
                Bar->remove();
            return false;
        }
    } remover;
    remover.Bar = b;
    Env->setUserEventReceiver(&remover);
    pressAt(10, 5);
    moveTo(40, 25);
    EXPECT_TRUE(pressAt(40, 25));
    EXPECT_TRUE(Env->getChildren().empty());
}

TEST_F(MenuTest, DrawsClippedTitles)
{
    IGUIContextMenu* b = fullBar();
    b->addSeparator();
    b->addItem(L"Off", 3, false);
    pressAt(10, 5);
    forgetDraws();
    b->draw();

    ASSERT_FALSE(Driver->Draws.empty());
    for (const auto& d : Driver->Draws) {
        if (d.Rect.UpperLeftCorner.Y >= 19)
            continue; // the open menu's own drawing
        EXPECT_TRUE(d.Clipped);
        EXPECT_EQ(d.Clip, R(0, 0, 320, 19));
    }
    bool litPane = false;
    for (const auto& d : Driver->Draws)
        litPane |= d.Rect == R(0, 0, 52, 19) && d.color() == skinColor(EGDC_3D_DARK_SHADOW);
    EXPECT_TRUE(litPane);

    ASSERT_GE(Font->Draws.size(), 3u);
    const struct
    {
        const wchar_t* Text;
        R Rect;
        EGUI_DEFAULT_COLOR Color;
    } titles[] = {
        {L"File", R(0, 0, 52, 19), EGDC_HIGH_LIGHT_TEXT},
        {L"Edit", R(52, 0, 104, 19), EGDC_BUTTON_TEXT},
        {L"Off", R(104, 0, 148, 19), EGDC_GRAY_TEXT},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Font->Draws[i].Text, titles[i].Text);
        EXPECT_EQ(Font->Draws[i].Position, titles[i].Rect);
        EXPECT_EQ(Font->Draws[i].Color, skinColor(titles[i].Color));
        EXPECT_TRUE(Font->Draws[i].HCenter);
        EXPECT_TRUE(Font->Draws[i].VCenter);
    }
    // The open menu draws after the titles; no icons on the bar.
    EXPECT_EQ(Font->Draws[3].Text, L"Open");
    EXPECT_TRUE(Bank->Drawn.empty());
}

TEST_F(MenuTest, SubMenusComeBackFromAttributes)
{
    IGUIContextMenu* b = fullBar();
    test::Ref<io::CAttributes> barAttr(new io::CAttributes);
    test::Ref<io::CAttributes> subAttr(new io::CAttributes);
    b->serializeAttributes(barAttr.get());
    b->getSubMenu(1)->serializeAttributes(subAttr.get());
    EXPECT_EQ(subAttr->getAttributeAsInt("ParentItem"), 1);

    IGUIContextMenu* copy = bar();
    copy->deserializeAttributes(barAttr.get());
    ASSERT_EQ(copy->getItemCount(), 2u);
    EXPECT_EQ(copy->getSubMenu(1), nullptr);
    CGUIContextMenu* sub =
        new CGUIContextMenu(Env.get(), copy, -1, R(0, 0, 1, 1), false, false);
    sub->drop();
    sub->deserializeAttributes(subAttr.get());
    EXPECT_EQ(copy->getSubMenu(1), sub);
    EXPECT_EQ(sub->getRelativeRect(), R(52, 19, 152, 41));
}
