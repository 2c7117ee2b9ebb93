/*
 * Checks how a tool bar places itself, lines up its buttons, takes mouse presses and paints. Bars
 * come from the environment and buttons from the bar, both as borrowed pointers, and the results
 * are read from rectangles, the parent's event log and the driver's record of draws. A test that
 * looks at draws empties that record first, so that it sees only the calls under test.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIToolBar.h"
#include "tests/support/GUIWidgetTest.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::GUIDrawRecorder;
using test::mouseEvent;

struct ToolBarTest : test::GUIWidgetTest
{
    ToolBarTest() : Icon(new test::TestTexture("icon", video::ECF_A8R8G8B8, {16, 16})) {}

    // Goes through the skin, so tests that take the skin away read the height before doing so.
    s32 menuHeight() const { return skin()->getSize(EGDS_MENU_HEIGHT); }

    test::Ref<test::TestTexture> Icon;
};

} // namespace

TEST_F(ToolBarTest, StacksUnderTheFullWidthBarsBeforeIt)
{
    const s32 h = menuHeight();
    element(R(0, 0, 320, 30)); // a menu bar
    IGUIToolBar* first = Env->addToolBar();
    EXPECT_EQ(first->getType(), EGUIET_TOOL_BAR);
    EXPECT_FALSE(first->isTabStop());
    EXPECT_EQ(first->getRelativeRect(), R(0, 30, 320, 30 + h));
    IGUIToolBar* second = Env->addToolBar();
    EXPECT_EQ(second->getRelativeRect(), R(0, 30 + h, 320, 30 + 2 * h));

    // A lower full-width bar earlier in the list than the one above it is
    // not seen.
    Env->clear();
    // The new bar's top must come out at 40. Had this first bar, which ends at 50, been counted
    // after the second one, the top would be 50.
    element(R(0, 40, 320, 50));
    element(R(0, 0, 320, 40));
    EXPECT_EQ(Env->addToolBar()->getRelativeRect(), R(0, 40, 320, 40 + h));

    // It keeps spanning its parent.
    test::TestElement* parent = element(R(0, 100, 200, 200));
    IGUIToolBar* inner = Env->addToolBar(parent, 3);
    EXPECT_EQ(inner->getID(), 3);
    EXPECT_EQ(inner->getRelativeRect(), R(0, 0, 200, h));
    parent->setDesiredRect(R(0, 100, 250, 200));
    EXPECT_EQ(inner->getRelativeRect(), R(0, 0, 250, h));

    // Without a skin the classic menu height stands in.
    Env->clear();
    Env->setSkin(nullptr);
    EXPECT_EQ(Env->addToolBar()->getRelativeRect(),
              R(0, 0, 320, CGUISkin::sizeOf(nullptr, EGDS_MENU_HEIGHT)));
}

TEST_F(ToolBarTest, LinesButtonsUpFromTheLeft)
{
    IGUIToolBar* bar = Env->addToolBar();
    test::Ref<test::TestTexture> pressed(new test::TestTexture("p", video::ECF_A8R8G8B8, {16, 16}));
    IGUIButton* a = bar->addButton(1, L"a", L"tip", Icon.get(), nullptr, true, true);
    // Each button is its 16 by 16 image plus 8 across and 6 down, so 24 by 22, and starts 3 past
    // the right edge of the one before: 32 + 3 = 35 and 35 + 24 = 59.
    IGUIButton* b = bar->addButton(2, nullptr, nullptr, Icon.get(), pressed.get());
    EXPECT_EQ(a->getParent(), bar);
    EXPECT_EQ(a->getReferenceCount(), 1); // only the child link
    EXPECT_EQ(a->getRelativeRect(), R(8, 2, 32, 24));
    EXPECT_EQ(b->getRelativeRect(), R(35, 2, 59, 24));
    EXPECT_STREQ(a->getText(), L"a");
    EXPECT_EQ(a->getToolTipText(), core::stringw(L"tip"));
    EXPECT_TRUE(a->isPushButton());
    EXPECT_TRUE(a->isAlphaChannelUsed());
    EXPECT_FALSE(b->isPushButton());
    EXPECT_FALSE(b->isAlphaChannelUsed());
    EXPECT_EQ(b->getID(), 2);

    // A button without an image keeps its lower corner at (0, 0), and the
    // next one starts from there.
    IGUIButton* plain = bar->addButton(3);
    EXPECT_EQ(plain->getRelativeRect(), R(62, 2, 0, 0));
    // The left edge is again the previous right edge plus 3, here 0 + 3 = 3.
    EXPECT_EQ(bar->addButton(4, nullptr, nullptr, Icon.get())->getRelativeRect(),
              R(3, 2, 27, 24));

    // The image alone shows pressed too, shifted by a pixel.
    Driver->Draws.clear();
    a->setPressed(true);
    a->draw();
    const GUIDrawRecorder::SDraw* image = nullptr;
    // Without a break the last image drawn wins. The pointer leads into the recorder's list and
    // holds only until that list changes.
    for (const auto& d : Driver->Draws)
        if (d.Kind == GUIDrawRecorder::Image)
            image = &d;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Texture, Icon.get());
    // A 16 by 16 image centred there starts at (12, 5), and the pressed shift of 1 makes it (13,
    // 6).
    EXPECT_EQ(image->Rect.UpperLeftCorner, core::position2d<s32>(13, 6)); // centred at (20, 13)
}

TEST_F(ToolBarTest, AbsorbsPressesOnItselfWhileEnabled)
{
    test::TestElement* parent = element(R(0, 0, 320, 480));
    IGUIToolBar* bar = Env->addToolBar(parent);
    const SEvent press = mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 300, 5);
    EXPECT_TRUE(bar->OnEvent(press));
    EXPECT_TRUE(parent->Input.empty());
    EXPECT_FALSE(bar->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 300, 300)));
    EXPECT_FALSE(bar->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 300, 5)));
    EXPECT_EQ(parent->Input.size(), 2u);
    bar->setEnabled(false);
    EXPECT_FALSE(bar->OnEvent(press));
    EXPECT_EQ(parent->Input.size(), 3u);
}

TEST_F(ToolBarTest, DrawsItsPaneClippedThenItsButtons)
{
    IGUIToolBar* bar = Env->addToolBar();
    bar->addButton(1, nullptr, nullptr, Icon.get());
    forgetDraws();
    bar->draw();
    ASSERT_FALSE(Driver->Draws.empty());
    const R area(0, 0, 320, menuHeight());
    EXPECT_TRUE(Driver->Draws[0].Clipped);
    EXPECT_EQ(Driver->Draws[0].Clip, area);
    EXPECT_EQ(Driver->Draws.back().Kind, GUIDrawRecorder::Image);

    forgetDraws();
    // The button still has its icon, yet without a skin neither it nor the pane leaves a draw.
    Env->setSkin(nullptr);
    bar->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}
