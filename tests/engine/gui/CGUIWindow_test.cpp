/*
 * Checks a window's title bar buttons, dragging, stacking order, closing and painting, and the
 * modal screen that can hold it. Windows come from the environment, or are built alone when a test
 * needs one without a parent. Mouse, key and button events drive them, and the outcome is read
 * from rectangles, reference counts, notices and the records of the driver, font and sprite bank.
 * Closing can free the window, so a test that looks at it afterwards holds a reference of its own.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIWindow.h"
#include "engine/gui/IGUIButton.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef core::position2d<s32> P;
using test::GUIDrawRecorder;
using test::mouseEvent;
using test::TestElement;

struct WindowTest : test::GUIWidgetTest
{
    // A null parent puts the window directly under the environment. The pointer is borrowed and
    // good only while the window stays in the tree or the caller grabs it.
    IGUIWindow* window(const R& r = R(10, 20, 310, 220), IGUIElement* parent = nullptr)
    {
        return Env->addWindow(r, false, L"Title", parent, 4);
    }
};

} // namespace

TEST_F(WindowTest, TitleBarButtonsSitAtTheRightEnd)
{
    IGUIWindow* w = window();
    struct Case
    {
        IGUIButton* Button;
        R Rect;
        bool Visible;
        const wchar_t* Tip;
        EGUI_DEFAULT_ICON Icon;
    };
    // The window is 300 wide and each button 15. Close ends 4 before the right edge, at 296, and
    // the others follow leftwards with gaps of 2: 281 - 2 = 279 and 264 - 2 = 262.
    const Case cases[] = {
        {w->getCloseButton(), R(281, 3, 296, 18), true, L"Close", EGDI_WINDOW_CLOSE},
        {w->getMaximizeButton(), R(264, 3, 279, 18), false, L"Restore", EGDI_WINDOW_RESTORE},
        {w->getMinimizeButton(), R(247, 3, 262, 18), false, L"Minimize", EGDI_WINDOW_MINIMIZE},
    };
    ASSERT_EQ(w->getChildren().size(), 3u);
    EXPECT_EQ(w->getChildren()[0], w->getCloseButton()); // made first
    for (const Case& c : cases) {
        SCOPED_TRACE(core::stringc(c.Tip).c_str());
        IGUIButton* b = c.Button;
        EXPECT_EQ(b->getParent(), w);
        EXPECT_EQ(b->getRelativeRect(), c.Rect);
        EXPECT_EQ(b->isVisible(), c.Visible);
        EXPECT_EQ(b->getToolTipText(), core::stringw(c.Tip));
        EXPECT_TRUE(b->isSubElement());
        EXPECT_FALSE(b->isTabStop());
        EXPECT_EQ(b->getID(), -1);
        EXPECT_EQ(b->getReferenceCount(), 2); // the child link and the window's own

        // The symbol colour and the skin's icon, both states, no loop.
        Bank->Drawn.clear();
        // Two of the buttons start hidden, and a hidden element draws nothing, so each one is
        // shown for its two draws and put back afterwards.
        b->setVisible(true);
        b->draw();
        b->setPressed(true);
        b->draw();
        b->setPressed(false);
        b->setVisible(c.Visible);
        ASSERT_EQ(Bank->Drawn.size(), 2u);
        for (const auto& sprite : Bank->Drawn) {
            EXPECT_EQ(sprite.Index, skin()->getIcon(c.Icon));
            EXPECT_EQ(sprite.Color, skinColor(EGDC_WINDOW_SYMBOL));
            EXPECT_FALSE(sprite.Loop);
        }
    }

    // They keep their distance to the right edge.
    w->setDesiredRect(R(10, 20, 410, 220));
    EXPECT_EQ(w->getCloseButton()->getRelativeRect(), R(381, 3, 396, 18));
    EXPECT_EQ(w->getMinimizeButton()->getRelativeRect(), R(347, 3, 362, 18));
}

TEST_F(WindowTest, WithoutSkinButtonsTakeTheClassicDefaults)
{
    // A width that must not show up below: the close button still runs from 281 to 296, which is
    // 15 and not 30.
    skin()->setSize(EGDS_WINDOW_BUTTON_WIDTH, 30);
    test::Ref<IGUISkin> kept(skin());
    // The Ref takes over a reference without adding one, so this grab supplies the one it later
    // gives back. Without it the Ref would release the environment's.
    kept->grab();
    Env->setSkin(nullptr);
    IGUIWindow* w = window();
    EXPECT_EQ(w->getCloseButton()->getRelativeRect(), R(281, 3, 296, 18));
    EXPECT_EQ(w->getMaximizeButton()->getToolTipText(), core::stringw(L"Restore"));
    forgetDraws();
    w->getCloseButton()->draw();
    EXPECT_TRUE(Bank->Drawn.empty()); // no bank, no icon
    Env->drawAll();
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_TRUE(Font->Draws.empty());
}

TEST_F(WindowTest, IsATabGroupOfItsOwn)
{
    IGUIWindow* w = window();
    EXPECT_TRUE(w->isTabGroup());
    EXPECT_TRUE(w->isTabStop());
    EXPECT_EQ(w->getType(), EGUIET_WINDOW);
    EXPECT_EQ(w->getID(), 4);
    EXPECT_STREQ(w->getText(), L"Title");
    EXPECT_EQ(window()->getTabOrder(), w->getTabOrder() + 1);
}

// The window moves by as much as the pointer does. From (50, 50) to (60, 55) adds (10, 5), so the
// corner goes from (10, 20) to (20, 25). Pointer positions outside the parent are skipped and not
// remembered: after (60, 50) the next accepted point is (100, 50), which adds 40 and takes the
// left edge from 20 to 60.
TEST_F(WindowTest, DraggingFollowsThePointerInsideTheParent)
{
    struct Step
    {
        EMOUSE_INPUT_EVENT Kind;
        P At;
        P Corner; // the window's upper-left corner after the step
        bool Absorbed = true;
    };
    struct Case
    {
        const char* Name;
        bool Parent;
        std::vector<Step> Steps;
    };
    // The window starts at (10, 20) in a parent spanning (0, 0) to (320, 480).
    const Case cases[] = {
        {"follows",
         true,
         {{EMIE_LMOUSE_PRESSED_DOWN, P(50, 50), P(10, 20)},
          {EMIE_MOUSE_MOVED, P(60, 55), P(20, 25)},
          {EMIE_MOUSE_MOVED, P(70, 70), P(30, 40)},
          {EMIE_LMOUSE_LEFT_UP, P(70, 70), P(30, 40)},
          {EMIE_MOUSE_MOVED, P(100, 100), P(30, 40), false}}}, // not dragging: the parent's
        {"stops outside and jumps back",
         true,
         {{EMIE_LMOUSE_PRESSED_DOWN, P(50, 50), P(10, 20)},
          {EMIE_MOUSE_MOVED, P(60, 50), P(20, 20)},
          {EMIE_MOUSE_MOVED, P(320, 50), P(20, 20)}, // on the border: outside
          {EMIE_MOUSE_MOVED, P(60, -5), P(20, 20)},
          {EMIE_MOUSE_MOVED, P(100, 50), P(60, 20)}}},
        {"anywhere without a parent",
         false,
         {{EMIE_LMOUSE_PRESSED_DOWN, P(50, 50), P(10, 20)},
          {EMIE_MOUSE_MOVED, P(-100, 1000), P(-140, 970)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::Ref<CGUIWindow> alone;
        IGUIWindow* w;
        if (c.Parent) {
            w = window();
        } else {
            // Built directly, since addWindow would put the environment in place of a null parent.
            // The Ref is the only owner and frees the window at the end of the pass.
            alone.reset(new CGUIWindow(Env.get(), nullptr, -1, R(10, 20, 310, 220)));
            w = alone.get();
        }
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.Steps[i];
            EXPECT_EQ(w->OnEvent(mouseEvent(step.Kind, step.At.X, step.At.Y)), step.Absorbed);
            EXPECT_EQ(w->getAbsoluteRect().UpperLeftCorner, c.Steps[i].Corner);
        }
        if (c.Parent)
            w->remove();
    }
}

TEST_F(WindowTest, FocusAndPressesBringItToTheFront)
{
    IGUIWindow* a = window();
    IGUIWindow* b = window(R(50, 50, 250, 250));
    ASSERT_EQ(Env->getChildren().getLast(), b);
    Env->setFocus(a->getCloseButton());
    EXPECT_EQ(Env->getChildren().getLast(), a);
    // The point is below a, which ends at y = 220, and still inside b, which reaches 250.
    post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 240)); // on b alone
    EXPECT_EQ(Env->getChildren().getLast(), b);
    EXPECT_EQ(Env->getFocus(), b);
    // A stranger's focus does not.
    TestElement* other = element(R(0, 400, 10, 410));
    Env->setFocus(other);
    EXPECT_EQ(Env->getChildren().getLast(), other);
}

TEST_F(WindowTest, CloseAsksTheParent)
{
    IGUIWindow* w = window();
    Events.Absorb = true; // the user keeps it open
    // Keeps the window alive past its removal further down, so that its parent and count can still
    // be read.
    w->grab();
    // With the window's corner added, the button spans (291, 23) to (306, 38), so (300, 30) hits
    // it.
    EXPECT_TRUE(click(300, 30)); // the close button
    EXPECT_EQ(w->getParent(), Env.get());
    auto closed = noticesOf(EGET_ELEMENT_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].Caller, w);
    EXPECT_EQ(closed[0].Element, nullptr);

    Events.Absorb = false;
    EXPECT_TRUE(click(300, 30));
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(w->getReferenceCount(), 1);
    w->drop();

    // Removed and released by its own close button, with nobody else holding it.
    IGUIWindow* gone = window();
    Env->setFocus(gone->getCloseButton());
    // The window goes away as a result of its own button's key event, so gone must not be used
    // from here on.
    EXPECT_TRUE(press(KEY_SPACE));
    EXPECT_TRUE(Env->getChildren().empty());

    // Without a parent the answer is still true and nothing changes.
    test::Ref<CGUIWindow> alone(new CGUIWindow(Env.get(), nullptr, -1, R(0, 0, 100, 100)));
    SEvent clicked;
    clicked.EventType = EET_GUI_EVENT;
    clicked.GUIEvent.Caller = alone->getCloseButton();
    clicked.GUIEvent.Element = nullptr;
    clicked.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    EXPECT_TRUE(alone->OnEvent(clicked));
    EXPECT_EQ(alone->getReferenceCount(), 1);
}

TEST_F(WindowTest, DisabledWindowsPassEverythingOn)
{
    TestElement* parent = element(R(0, 0, 320, 480));
    IGUIWindow* w = window(R(10, 20, 310, 220), parent);
    w->setEnabled(false);
    EXPECT_FALSE(w->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 50, 50)));
    // Had the press started a drag, this move would have put the corner at (20, 30).
    EXPECT_FALSE(w->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 60, 60)));
    EXPECT_EQ(w->getAbsoluteRect().UpperLeftCorner, P(10, 20));
    EXPECT_EQ(parent->Input.size(), 2u);
}

TEST_F(WindowTest, DrawsBackgroundTitleBarAndCaption)
{
    IGUIWindow* w = window();
    forgetDraws();
    w->draw();
    // The raised frame (6 lines), the body and then the title bar.
    ASSERT_GE(Driver->Draws.size(), 8u);
    // Entries 0 to 5 are the frame and 6 is the body. The reference leads into the recorder's
    // list, so it is read only before the next forgetDraws.
    const auto& title = Driver->Draws[7];
    EXPECT_EQ(title.Kind, GUIDrawRecorder::Gradient);
    EXPECT_EQ(title.Rect, R(12, 22, 308, 39));
    EXPECT_EQ(title.Colors[0], skinColor(EGDC_ACTIVE_BORDER));
    ASSERT_EQ(Font->Draws.size(), 1u);
    EXPECT_EQ(Font->Draws[0].Text, L"Title");
    // The text starts 2 inside the title bar and stops at 288, short of the close button, which
    // begins at 291.
    EXPECT_EQ(Font->Draws[0].Position, R(14, 22, 288, 39));
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_ACTIVE_CAPTION));
    EXPECT_FALSE(Font->Draws[0].HCenter);
    EXPECT_TRUE(Font->Draws[0].VCenter);

    w->setText(L"");
    forgetDraws();
    w->draw();
    EXPECT_TRUE(Font->Draws.empty());
    EXPECT_FALSE(Driver->Draws.empty());
    w->setVisible(false);
    forgetDraws();
    w->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(WindowTest, ModalWindowsComeInAModalScreen)
{
    TestElement* parent = element(R(0, 0, 200, 200));
    IGUIWindow* w = Env->addWindow(R(10, 10, 100, 100), true, nullptr, parent);
    IGUIElement* screen = w->getParent();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(screen->getParent(), parent);
    EXPECT_EQ(screen->getID(), -1);
    EXPECT_STREQ(w->getText(), L"");
    EXPECT_EQ(Env->getFocus(), w);
    EXPECT_EQ(screen->getReferenceCount(), 1);

    // The window is 90 wide at (10, 10), so its close button spans 81 to 96 across and 95 hits it.
    // Neither w nor screen may be used after the click.
    EXPECT_TRUE(click(95, 15)); // closing it takes the modal screen along
    EXPECT_TRUE(parent->getChildren().empty());
}
