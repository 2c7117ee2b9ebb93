/*
 * Checks a scroll bar's geometry and the ways to move it: setters, buttons, keys, wheel, dragging
 * the thumb and holding the track. Setters change the position silently, while user input reports
 * through change notices, and the tests count these beside the position to tell the two apart. A
 * held track press is carried out while drawing and is paced by the real-time clock, which the
 * fixture replaces with a settable one. Many tests call OnEvent on the bar directly, so that its
 * return value shows whether the bar took the event or passed it on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/IGUIButton.h"
#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// The timer takes a plain function, which can't reach into a fixture, so the time is kept at file
// scope. It lasts from one test to the next, and a test that depends on the start time has to set
// it.
u32 RealNow = 0;
u32 realNow()
{
    return RealNow;
}

struct ScrollBarTest : test::GUIWidgetTest
{
    ScrollBarTest() { os::Timer::setRealTimeSource(realNow); }
    // The timer's source is shared by the whole program, so it is put back for tests that run
    // later.
    ~ScrollBarTest() override { os::Timer::setRealTimeSource(nullptr); }

    CGUIScrollBar* bar(bool horizontal, const R& r, s32 max = 100)
    {
        // The cast relies on the environment creating exactly this class for a scroll bar.
        CGUIScrollBar* b = static_cast<CGUIScrollBar*>(Env->addScrollBar(horizontal, r));
        b->setMax(max);
        return b;
    }
    // Counts the notices gathered so far from any bar, so callers compare against a running total.
    size_t changes() const { return noticesOf(EGET_SCROLL_BAR_CHANGED).size(); }
    static SEvent clicked(IGUIElement* caller)
    {
        // The caller can be chosen freely, which lets a test send a click that comes from neither
        // of the bar's buttons.
        SEvent e;
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = EGET_BUTTON_CLICKED;
        return e;
    }
    void drawAt(CGUIScrollBar* b, u32 realTime)
    {
        // The time must be set before drawing, because a held press decides during draw whether
        // its next step is due.
        RealNow = realTime;
        b->draw();
    }
};

} // namespace

TEST_F(ScrollBarTest, StartsWithDefaultsAndTwoSubButtons)
{
    CGUIScrollBar* b = bar(false, R(10, 10, 24, 110));
    EXPECT_EQ(b->getType(), EGUIET_SCROLL_BAR);
    EXPECT_EQ(b->getMax(), 100);
    EXPECT_EQ(b->getSmallStep(), 10);
    EXPECT_EQ(b->getLargeStep(), 50);
    EXPECT_EQ(b->getPos(), 0);
    EXPECT_TRUE(b->isTabStop());
    ASSERT_NE(b->getUpButton(), nullptr);
    ASSERT_NE(b->getDownButton(), nullptr);
    EXPECT_TRUE(b->getUpButton()->isSubElement());
    EXPECT_FALSE(b->getUpButton()->isTabStop());
    EXPECT_EQ(b->getChildren().size(), 2u);
}

TEST_F(ScrollBarTest, ButtonsAreSquaresAtBothEndsWithArrowIcons)
{
    struct Case
    {
        const char* Name;
        bool Horizontal;
        R Rect;
        R Up, Down; // relative to the bar
        EGUI_DEFAULT_ICON UpIcon, DownIcon;
    };
    // The side of a button is the bar's short side: a bar 20 high has its second button from 200 -
    // 20 = 180, and one 14 wide has it from 100 - 14 = 86.
    const Case cases[] = {
        {"horizontal", true, R(0, 0, 200, 20), R(0, 0, 20, 20), R(180, 0, 200, 20),
         EGDI_CURSOR_LEFT, EGDI_CURSOR_RIGHT},
        {"vertical", false, R(0, 0, 14, 100), R(0, 0, 14, 14), R(0, 86, 14, 100), EGDI_CURSOR_UP,
         EGDI_CURSOR_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CGUIScrollBar* b = bar(c.Horizontal, c.Rect);
        EXPECT_EQ(b->getUpButton()->getRelativeRect(), c.Up);
        EXPECT_EQ(b->getDownButton()->getRelativeRect(), c.Down);
        forgetDraws();
        b->draw();
        // The bar draws its buttons along with itself, the up button first, so the two icons come
        // in that order.
        ASSERT_EQ(Bank->Drawn.size(), 2u);
        EXPECT_EQ(Bank->Drawn[0].Index, skin()->getIcon(c.UpIcon));
        EXPECT_EQ(Bank->Drawn[1].Index, skin()->getIcon(c.DownIcon));
        EXPECT_EQ(Bank->Drawn[0].Color, skinColor(EGDC_WINDOW_SYMBOL));
        b->remove();
    }
    // The buttons follow the bar's size.
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20));
    b->setDesiredRect(R(0, 0, 300, 16));
    EXPECT_EQ(b->getDownButton()->getRelativeRect(), R(284, 0, 300, 16));
}

TEST_F(ScrollBarTest, SettersClampSilently)
{
    CGUIScrollBar* b = bar(false, R(0, 0, 14, 100));
    struct Case
    {
        const char* Name;
        void (*Apply)(CGUIScrollBar*);
        s32 Max, Pos, Small, Large;
    };
    // The rows work on one bar in turn, and each starts from the state the row before left. The
    // maximum of 20 set in the second row is what cuts 27 down to 20 in the fourth.
    const Case cases[] = {
        {"position 70", [](CGUIScrollBar* s) { s->setPos(70); }, 100, 70, 10, 50},
        {"a smaller maximum pulls the position", [](CGUIScrollBar* s) { s->setMax(20); }, 20, 20,
         10, 50},
        {"below 0", [](CGUIScrollBar* s) { s->setPos(-1); }, 20, 0, 10, 50},
        {"past the maximum", [](CGUIScrollBar* s) { s->setPos(27); }, 20, 20, 10, 50},
        {"small step 0 is the default", [](CGUIScrollBar* s) { s->setSmallStep(0); }, 20, 20, 10,
         50},
        {"small step 3", [](CGUIScrollBar* s) { s->setSmallStep(3); }, 20, 20, 3, 50},
        {"large step -5 is the default", [](CGUIScrollBar* s) { s->setLargeStep(-5); }, 20, 20, 3,
         50},
        {"a negative maximum is 0", [](CGUIScrollBar* s) { s->setMax(-3); }, 0, 0, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Apply(b);
        EXPECT_EQ(b->getMax(), c.Max);
        EXPECT_EQ(b->getPos(), c.Pos);
        EXPECT_EQ(b->getSmallStep(), c.Small);
        EXPECT_EQ(b->getLargeStep(), c.Large);
    }
    // With a maximum of 0 there is nowhere to scroll, so both buttons are disabled; a positive
    // maximum enables them again.
    EXPECT_FALSE(b->getUpButton()->isEnabled());
    EXPECT_FALSE(b->getDownButton()->isEnabled());
    b->setMax(5);
    EXPECT_TRUE(b->getUpButton()->isEnabled());
    EXPECT_EQ(changes(), 0u);
}

TEST_F(ScrollBarTest, ThumbMovesBetweenTheButtons)
{
    // 14 wide, 100 high, maximum 100.
    CGUIScrollBar* b = bar(false, R(0, 50, 14, 150));
    // Two buttons and the thumb take 3 * 14 = 42 of the 100 pixels and leave 58 for travel.
    // Position 50 moves the thumb by 29, so its top is 14 + 29 = 43. The offset is 7 less, 36. At
    // 100 the top is 72 and the thumb ends at 86, where the down button starts.
    const struct
    {
        s32 Pos, Offset, Top;
    } cases[] = {{0, 7, 14}, {50, 36, 43}, {100, 65, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pos);
        b->setPos(c.Pos);
        EXPECT_EQ(b->getThumbOffset(), c.Offset);
        forgetDraws();
        // The offset is up to date right after setPos, but the thumb rectangle is checked only
        // after a draw has brought it up to date.
        b->draw();
        EXPECT_EQ(b->getThumbRect(), R(0, 50 + c.Top, 14, 64 + c.Top));
        // The track in "ScrollBar", then the thumb as a button pane.
        ASSERT_FALSE(Driver->Draws.empty());
        EXPECT_EQ(Driver->Draws[0].Rect, R(0, 50, 14, 150));
        EXPECT_EQ(Driver->Draws[0].color(), skinColor(EGDC_SCROLLBAR));
    }
    // Without a maximum there is no thumb: the whole bar counts as one.
    b->setMax(0);
    b->draw();
    EXPECT_EQ(b->getThumbRect(), R(0, 50, 14, 150));
}

TEST_F(ScrollBarTest, DraggingTheThumbMapsThePointerToPositions)
{
    // 200 wide, 20 high: the track runs from x 30 to 170.
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20));
    // Drawing first puts the thumb rectangle in place, from x 20 to 40, so the press at 25 starts
    // a drag and not a step along the track.
    b->draw();
    ASSERT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 25, 10))); // on the thumb
    const struct
    {
        // The pointer stands for the centre of the thumb. 100 lies 70 pixels into the 140, so it
        // gives 70 * 100 / 140 = 50, and 65 gives 35 * 100 / 140 = 25. Points beyond the track
        // count as its nearer end.
        s32 X, Pos;
    } cases[] = {{100, 50}, {170, 100}, {30, 0}, {250, 100}, {0, 0}, {65, 25}};
    size_t sent = 0;
    s32 pos = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, c.X, 10)));
        EXPECT_EQ(b->getPos(), c.Pos);
        // A move is reported only if it changes the position. The first check also shows that the
        // press alone sent nothing.
        if (c.Pos != pos)
            ++sent;
        pos = c.Pos;
        EXPECT_EQ(changes(), sent);
    }
    // The release of a drag still places the thumb, so the position goes from 25 to 50 and is
    // reported once more.
    EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 100, 10)));
    EXPECT_EQ(b->getPos(), 50);
    EXPECT_EQ(changes(), sent + 1);
    // Released, moves are passed on.
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 30, 10)));
    EXPECT_EQ(b->getPos(), 50);
}

TEST_F(ScrollBarTest, ATrackWithoutRoomMapsEveryPointerToZero)
{
    // 40 wide and 20 high: the buttons and the thumb leave no track.
    CGUIScrollBar* b = bar(true, R(0, 0, 40, 20));
    b->setPos(60);
    b->draw();
    // 40 - 3 * 20 is negative, so there is no length to divide by. The place to press is read from
    // the drawn thumb instead of being worked out.
    const core::rect<s32> thumb = b->getThumbRect();
    b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, thumb.getCenter().X, 10));
    b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 0, 10));
    EXPECT_EQ(b->getPos(), 0);
    b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 39, 10));
    EXPECT_EQ(b->getPos(), 0);
}

TEST_F(ScrollBarTest, HoldingTheTrackStepsTowardThePointerOncePerDrawing)
{
    // Maximum 200 over a track of 140 pixels: x 114 lies at position 120.
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20), 200);
    RealNow = 0;
    // The pointer is (114 - 30) * 200 / 140 = 120 on the scale. The press only records it, and the
    // position stays 0 until the bar is drawn.
    ASSERT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 114, 10)));
    EXPECT_EQ(b->getPos(), 0);
    // A large step of 50 is due when more than 200 ms have passed since the last: 1200 is too
    // early after 1000, and 1201 is not. From 100 the next step would reach 150, but it stops at
    // the pointer's 120. After that, nothing moves or is reported.
    const struct
    {
        u32 Time;
        s32 Pos;
        size_t Sent;
    } draws[] = {{1000, 50, 1},  {1100, 50, 1},  {1200, 50, 1}, {1201, 100, 2},
                 {1402, 120, 3}, {1603, 120, 3}, {5000, 120, 3}};
    for (const auto& d : draws) {
        SCOPED_TRACE(d.Time);
        drawAt(b, d.Time);
        EXPECT_EQ(b->getPos(), d.Pos);
        EXPECT_EQ(changes(), d.Sent);
    }

    // Moving off the bar stops the walking; moving back on resumes it.
    b->setPos(0);
    // The press is still held here and the pointer is just below the bar, so the drawing at 6000
    // takes no step.
    b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 114, 100));
    drawAt(b, 6000);
    EXPECT_EQ(b->getPos(), 0);
    b->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 114, 10));
    drawAt(b, 6300);
    EXPECT_EQ(b->getPos(), 50);
    // A release ends it.
    b->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 114, 10));
    drawAt(b, 7000);
    EXPECT_EQ(b->getPos(), 50);
}

TEST_F(ScrollBarTest, ButtonClicksStepAndAlwaysReport)
{
    CGUIScrollBar* b = bar(false, R(0, 0, 14, 100));
    struct Case
    {
        const char* Name;
        IGUIElement* Caller;
        s32 Pos;
    };
    // The step depends on which button is named as the caller. The last row names the bar itself:
    // nothing moves, yet a notice is sent, as it is for the up button at 0.
    const Case cases[] = {
        {"up at 0 stays", b->getUpButton(), 0}, {"down", b->getDownButton(), 10},
        {"down again", b->getDownButton(), 20}, {"up", b->getUpButton(), 10},
        {"another button only reports", b, 10},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(b->OnEvent(clicked(c.Caller)));
        EXPECT_EQ(b->getPos(), c.Pos);
        EXPECT_EQ(changes(), ++sent);
    }
    // A real click on the down button.
    click(7, 93);
    EXPECT_EQ(b->getPos(), 20);
}

TEST_F(ScrollBarTest, KeysStepAndReportOnlyChanges)
{
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20), 120);
    struct Case
    {
        EKEY_CODE Key;
        s32 Pos;
        bool Sent;
    };
    // Small steps are 10 and large ones 50, and both arrow pairs work whichever way the bar lies.
    // The repeated KEY_PRIOR and KEY_END find the position already at its end: they are absorbed
    // but not reported.
    const Case cases[] = {{KEY_NEXT, 50, true},  {KEY_RIGHT, 60, true}, {KEY_DOWN, 70, true},
                          {KEY_LEFT, 60, true},  {KEY_UP, 50, true},    {KEY_PRIOR, 0, true},
                          {KEY_PRIOR, 0, false}, {KEY_END, 120, true},  {KEY_END, 120, false},
                          {KEY_HOME, 0, true}};
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_TRUE(b->OnEvent(keyEvent(c.Key)));
        EXPECT_EQ(b->getPos(), c.Pos);
        sent += c.Sent ? 1 : 0;
        EXPECT_EQ(changes(), sent);
    }
    // Key releases and keys without a meaning for the bar are passed on.
    EXPECT_FALSE(b->OnEvent(keyEvent(KEY_END, false)));
    EXPECT_FALSE(b->OnEvent(keyEvent(KEY_KEY_A, true, L'a')));
    EXPECT_EQ(b->getPos(), 0);
}

TEST_F(ScrollBarTest, TheWheelStepsOnlyWithTheFocus)
{
    CGUIScrollBar* b = bar(false, R(0, 0, 14, 100));
    b->setPos(50);
    // The pointer is over the bar, but without the focus the wheel event is passed on.
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 5, 50, 1.f)));
    EXPECT_EQ(b->getPos(), 50);
    Env->setFocus(b);
    Events.Notices.clear();
    // Whole wheel notches count, each worth a small step, and a positive one moves towards 0. 0.9
    // is cut to no notch. C++ leaves the conversion of NaN or 1e30 to an integer undefined, so
    // these rows need handling before it: NaN moves nothing, and huge values go to the end they
    // point to.
    const struct
    {
        f32 Wheel;
        s32 Pos;
    } cases[] = {{1.f, 40}, {-2.f, 60}, {0.9f, 60}, {std::nanf(""), 60}, {-1e30f, 100}, {1e30f, 0}};
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Wheel);
        EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 5, 50, c.Wheel)));
        EXPECT_EQ(b->getPos(), c.Pos);
        EXPECT_EQ(changes(), ++sent); // reported even when nothing moved
    }
}

TEST_F(ScrollBarTest, PressesOutsideAndDisabledBarsPassEventsOn)
{
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20));
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 100, 30)));
    // No press came before this release, so the bar has nothing to end and passes it on.
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 100, 10)));

    b->setEnabled(false);
    // The focus is given so that the refused key and wheel are due to the disabled state alone.
    Env->setFocus(b);
    EXPECT_FALSE(b->OnEvent(keyEvent(KEY_END)));
    EXPECT_FALSE(b->OnEvent(clicked(b->getDownButton())));
    EXPECT_FALSE(b->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 5, 5, -1.f)));
    EXPECT_EQ(b->getPos(), 0);
    forgetDraws();
    // A disabled bar ignores input but is still drawn.
    b->draw();
    EXPECT_FALSE(Driver->Draws.empty());
}

TEST_F(ScrollBarTest, LosingTheFocusEndsAHeldPress)
{
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20), 200);
    Env->setFocus(b);
    b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 114, 10));
    // The button is never released here. If the press outlived the focus, the drawing below would
    // step the bar to 50.
    Env->setFocus(nullptr);
    drawAt(b, 1000);
    EXPECT_EQ(b->getPos(), 0);
}

TEST_F(ScrollBarTest, WithoutASkinNothingIsDrawn)
{
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20));
    Env->setSkin(nullptr);
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_TRUE(Bank->Drawn.empty());
    // A bar can also be created without a skin, and its keys work as usual: one large step gives
    // 50.
    CGUIScrollBar* bare = bar(false, R(0, 0, 14, 100));
    EXPECT_TRUE(bare->OnEvent(keyEvent(KEY_NEXT)));
    EXPECT_EQ(bare->getPos(), 50);
}

TEST_F(ScrollBarTest, AttributesRoundTripAndAbsentOnesGiveAVerticalBarWithoutMaximum)
{
    CGUIScrollBar* b = bar(true, R(0, 0, 200, 20), 300);
    b->setPos(120);
    b->setSmallStep(3);
    b->setLargeStep(30);
    test::Ref<io::CAttributes> out(new io::CAttributes);
    b->serializeAttributes(out.get());
    // The bar's own attributes come last, behind those written before them, so they are counted
    // from the end. A change to their order breaks this check.
    const char* tail[] = {"Horizontal", "Value", "Max", "SmallStep", "LargeStep"};
    const u32 n = out->getAttributeCount();
    for (u32 i = 0; i < 5; ++i)
        EXPECT_STREQ(out->getAttributeName(static_cast<s32>(n - 5 + i)), tail[i]);

    // The copy starts as a vertical bar with a maximum of 100. The stored maximum therefore has to
    // be applied before the value, although it is written after it; otherwise 120 would be cut to
    // 100.
    CGUIScrollBar* copy = bar(false, R(0, 0, 14, 100));
    copy->deserializeAttributes(out.get());
    EXPECT_TRUE(copy->isHorizontal());
    EXPECT_EQ(copy->getMax(), 300);
    EXPECT_EQ(copy->getPos(), 120);
    EXPECT_EQ(copy->getSmallStep(), 3);
    EXPECT_EQ(copy->getLargeStep(), 30);
    // Reading the attributes must lay the buttons out again for the new direction and size: 200 -
    // 20 = 180.
    EXPECT_EQ(copy->getDownButton()->getRelativeRect(), R(180, 0, 200, 20));

    test::Ref<io::CAttributes> empty(new io::CAttributes);
    // Absent attributes do not keep the old values. They read as false and 0, and a step of 0
    // turns into the default, so the steps become 10 and 50 while the maximum stays 0 and disables
    // the buttons.
    copy->deserializeAttributes(empty.get());
    EXPECT_FALSE(copy->isHorizontal());
    EXPECT_EQ(copy->getMax(), 0);
    EXPECT_EQ(copy->getPos(), 0);
    EXPECT_EQ(copy->getSmallStep(), 10);
    EXPECT_EQ(copy->getLargeStep(), 50);
    EXPECT_FALSE(copy->getUpButton()->isEnabled());
}
