/*
 * Feeds synthetic fingers into the Application's touch screen and checks what a movie with one
 * button makes of them. The fixture loads the movie and listens to it; a test attaches that movie
 * to the cursor updater, sends touches, and reads the events and commands the listener collected.
 * Presses and releases are heard during the touch itself, while a click needs the movie to be
 * updated afterwards. Attachments are static state shared between tests, so the counts below hold
 * only if a test starts with nothing attached.
 */
#include "game/menus/MenuCursorUpdater.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "swf/menufx/DavevuVA.h"
#include "tests/support/MenuTest.h"
#include "tools/swf/MenuBuilder.h"

using tools::swf::MenuBuilder;

namespace
{

//! Hears the movie's button events.
class ButtonEvents : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event& event) override
    {
        // The event type is used as the index, so the order has to follow the enum's values:
        // clicked at 2, press at 4, release at 6. The other entries hold those places, because the
        // filter below lets just these three types through.
        static const char* const names[] = {"focus_in",  "focus_out", "clicked", "?",
                                            "press",     "drag",      "release", "release_outside",
                                            "roll_over", "roll_out"};
        if (event.type == DavevuVA::EET_PRESS || event.type == DavevuVA::EET_RELEASE ||
            event.type == DavevuVA::EET_CLICKED)
            Events.push_back(std::string(names[event.type]) + " " + event.name);
    }
    // The argument is dropped, so expectations compare the command name alone.
    void OnFSCommand(const char* command, const char*) override { Commands.push_back(command); }
    std::vector<std::string> Events;
    std::vector<std::string> Commands;
};

//! Stands for the running mini-game, behind the menus.
class GameListener : public TouchScreenBase::Listener
{
public:
    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap&) override
    {
        Phases.push_back(touch.phase);
        return false;
    }
    // The cursor's listener reports priority 1, so the two sit at different ranks in the same
    // touch screen.
    int getPriority() const override { return 2; }
    std::vector<int> Phases;
};

class MenuCursorUpdaterTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the movie would be loaded on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        MenuBuilder menu("Menu");
        // The tests take 150,150 and 160,160 as on this button, and 20,20 and 30,30 as off it. A
        // click makes the movie send the command "play".
        menu.addButton({"btnPlay", px(100, 100, 200, 200), {255, 0, 0, 255}, "play", "", true});
        Fx = loadMovie("gfx/2d/Menu/menu.S", menu.bytes());
        Fx->SetEventListener(&Events);
        Fx->Update(0, false);
    }
    void TearDown() override
    {
        // The movie goes before the base class takes down the environment it was loaded in.
        Fx.reset();
        MenuTest::TearDown();
    }

    void touch(int phase, int x, int y, int finger = 1)
    {
        STTouch t;
        t.touchId = finger;
        t.phase = phase;
        t.x = x;
        t.y = y;
        // Each touch comes 16 later than the one before, so the time handed to the touch screen
        // never repeats or runs back.
        Application::GetInstance()->m_TouchScreen->consume(&t, Tick += 16);
    }
    //! Whether a tap on the button reaches the movie.
    bool tapReaches()
    {
        // Earlier events are dropped, so the answer is about this tap alone. No update follows: a
        // press or release is enough for true, and a click is not waited for.
        Events.Events.clear();
        touch(0, 150, 150);
        touch(1, 150, 150);
        return !Events.Events.empty();
    }

    std::shared_ptr<DavevuVA> Fx;
    ButtonEvents Events;
    long Tick = 0;
};

} // namespace

TEST_F(MenuCursorUpdaterTest, ATouchPressesAndClicksTheButtonAndStillReachesTheGame)
{
    GameListener game;
    Application::GetInstance()->m_TouchScreen->registerListener(&game);
    MenuCursorUpdater::attach(Fx);
    ASSERT_NE(MenuCursorUpdater::listenerOf(Fx), nullptr);
    EXPECT_EQ(MenuCursorUpdater::listenerOf(Fx)->getPriority(), 1);

    touch(0, 150, 150);
    // The move goes from 150,150 to 160,160 and stays on the button, so the lift still counts as a
    // click.
    touch(2, 160, 160);
    touch(1, 160, 160);
    // The click follows the release animation.
    for (int i = 0; i < 2 * MenuBuilder::s_sectionFrames; ++i)
        Fx->Update(34, false);
    EXPECT_EQ(Events.Events,
              (std::vector<std::string>{"press btnPlay", "release btnPlay", "clicked btnPlay"}));
    // The game hears down, move and up once each, although the button answered the same touches.
    EXPECT_EQ(game.Phases, (std::vector<int>{0, 2, 1}));
    // The listener lives on this stack, so the touch screen has to let go of it before the test
    // returns.
    Application::GetInstance()->m_TouchScreen->unregisterListener(&game);
}

TEST_F(MenuCursorUpdaterTest, PausingStopsTouchesUntilResumed)
{
    MenuCursorUpdater::attach(Fx);
    MenuCursorUpdater::pause(Fx);
    EXPECT_FALSE(tapReaches());
    // Pauses do not add up: this is the second in a row, and the single resume after it is enough
    // to take touches again.
    MenuCursorUpdater::pause(Fx);
    MenuCursorUpdater::resume(Fx);
    EXPECT_TRUE(tapReaches());

    // A movie that was never attached has nothing to resume.
    MenuBuilder other("Other");
    std::shared_ptr<DavevuVA> stranger = loadMovie("gfx/2d/Menu/other.S", other.bytes());
    MenuCursorUpdater::resume(stranger);
    MenuCursorUpdater::pause(nullptr);
    // Neither call on a movie without an attachment added or removed one; Fx is still the only
    // entry.
    EXPECT_EQ(MenuCursorUpdater::attachedCount(), 1u);
    EXPECT_EQ(MenuCursorUpdater::listenerOf(stranger), nullptr);
}

TEST_F(MenuCursorUpdaterTest, DetachingAllLeavesNoListenerAndAttachingWorksAgain)
{
    MenuCursorUpdater::attach(Fx);
    // A second attach of the same movie replaces the listener: one event each.
    MenuCursorUpdater::attach(Fx);
    touch(0, 150, 150);
    EXPECT_EQ(Events.Events, (std::vector<std::string>{"press btnPlay"}));
    // The finger is lifted before detaching, so the next tap starts with no touch down.
    touch(1, 150, 150);

    MenuCursorUpdater::detachAll();
    EXPECT_EQ(MenuCursorUpdater::attachedCount(), 0u);
    EXPECT_FALSE(tapReaches());

    MenuCursorUpdater::attach(Fx);
    EXPECT_TRUE(tapReaches());
    MenuCursorUpdater::detach(Fx);
    EXPECT_FALSE(tapReaches());
}

// Two fingers in every order, some in one frame (no update between): the
// button answers the finger that pressed it, whatever the other does; a
// press the movie stopped hearing, or that was cancelled, never clicks.
TEST_F(MenuCursorUpdaterTest, AButtonAnswersOnlyTheFingerThatPressedIt)
{
    // Phases 0 down, 2 moved, 1 up; 3 pauses the movie's cursor, 4 resumes
    // it, 5 cancels every touch down.
    struct Touch
    {
        int finger, phase, x, y;
    };
    // Rows with these phases are carried out by the loop and never sent as touches; their finger
    // and coordinates are not read.
    const int Pause = 3, Resume = 4, CancelAll = 5;
    // In the dragged-off row, finger 1 presses at 150,150 and slides to 20,20, while finger 2
    // lands at 30,30 and slides onto the button. Finger 1 lifts away from the button and finger 2
    // never pressed it, so neither lift makes a click.
    const struct
    {
        const char* name;
        std::vector<Touch> touches;
        bool played;
    } cases[] = {
        {"first on the button, second on empty space, lifted in order",
         {{1, 0, 150, 150}, {2, 0, 20, 20}, {1, 1, 150, 150}, {2, 1, 20, 20}},
         true},
        {"first on the button, second on empty space, lifted the other way",
         {{1, 0, 150, 150}, {2, 0, 20, 20}, {2, 1, 20, 20}, {1, 1, 150, 150}},
         true},
        {"first on empty space, second on the button, lifted in order",
         {{1, 0, 20, 20}, {2, 0, 150, 150}, {1, 1, 20, 20}, {2, 1, 150, 150}},
         true},
        {"first on empty space, second taps the button while it rests",
         {{1, 0, 20, 20}, {2, 0, 150, 150}, {2, 1, 150, 150}, {1, 1, 20, 20}},
         true},
        {"second finger taps empty space while the first holds the button",
         {{1, 0, 150, 150},
          {2, 0, 20, 20},
          {2, 1, 20, 20},
          {2, 0, 30, 30},
          {2, 1, 30, 30},
          {1, 2, 152, 150},
          {1, 1, 152, 150}},
         true},
        {"both fingers on the button: one click",
         {{1, 0, 150, 150}, {2, 0, 160, 160}, {1, 1, 150, 150}, {2, 1, 160, 160}},
         true},
        {"a finger that went down elsewhere lifted over the button",
         {{1, 0, 20, 20}, {1, 2, 150, 150}, {1, 1, 150, 150}},
         false},
        {"the pressing finger dragged off, the other lifted over the button",
         {{1, 0, 150, 150},
          {1, 2, 20, 20},
          {2, 0, 30, 30},
          {2, 2, 150, 150},
          {1, 1, 20, 20},
          {2, 1, 150, 150}},
         false},
        {"every touch cancelled while the button is pressed",
         {{1, 0, 150, 150}, {1, CancelAll, 0, 0}},
         false},
        {"the release missed while paused, then another finger taps empty space",
         {{1, 0, 150, 150},
          {1, Pause, 0, 0},
          {1, 1, 150, 150},
          {1, Resume, 0, 0},
          {2, 0, 20, 20},
          {2, 1, 20, 20}},
         false},
        {"the release missed while paused, then another finger taps the button",
         {{1, 0, 150, 150},
          {1, Pause, 0, 0},
          {1, 1, 150, 150},
          {1, Resume, 0, 0},
          {2, 0, 150, 150},
          {2, 1, 150, 150}},
         true},
        {"paused while pressed, lifted once resumed",
         {{1, 0, 150, 150}, {1, Pause, 0, 0}, {1, Resume, 0, 0}, {1, 1, 150, 150}},
         false},
        {"the same finger down again after a release missed while paused",
         {{1, 0, 20, 20},
          {1, Pause, 0, 0},
          {1, 1, 20, 20},
          {1, Resume, 0, 0},
          {1, 0, 150, 150},
          {1, 1, 150, 150}},
         true},
    };
    // One attachment serves the whole table, so a press or finger left over from one case would
    // carry into the next.
    MenuCursorUpdater::attach(Fx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events.Commands.clear();
        Events.Events.clear();
        for (const Touch& t : c.touches) {
            if (t.phase == Pause)
                MenuCursorUpdater::pause(Fx);
            else if (t.phase == Resume)
                MenuCursorUpdater::resume(Fx);
            else if (t.phase == CancelAll)
                Application::GetInstance()->m_TouchScreen->cancelAll();
            else
                touch(t.phase, t.x, t.y, t.finger);
        }
        // This holds even where the lift came during a pause: pausing stops the movie's cursor,
        // while the touch screen still sees the finger go up.
        EXPECT_TRUE(Application::GetInstance()->m_TouchScreen->touches().empty());
        // A click still waiting on the release animation comes out here, inside its own case and
        // not in the next one.
        for (int i = 0; i < 2 * MenuBuilder::s_sectionFrames; ++i)
            Fx->Update(34, false);
        EXPECT_EQ(Events.Commands,
                  c.played ? std::vector<std::string>{"play"} : std::vector<std::string>{});
        // Presses and releases differ in number from case to case, so only the clicks are counted.
        const long clicks =
            std::count(Events.Events.begin(), Events.Events.end(), "clicked btnPlay");
        EXPECT_EQ(clicks, c.played ? 1 : 0);
    }
}

// The finger the view asks about: only while it holds a press on a button
// of a movie that takes touches.
TEST_F(MenuCursorUpdaterTest, AFingerPressesWhileItHoldsAButtonOfAMovieThatListens)
{
    MenuCursorUpdater::attach(Fx);
    touch(0, 20, 20, 1);
    // Finger 1 is down, but on empty space, and that is not a press.
    EXPECT_FALSE(MenuCursorUpdater::pressing(1));
    touch(1, 20, 20, 1);
    touch(0, 150, 150, 2);
    EXPECT_TRUE(MenuCursorUpdater::pressing(2));
    EXPECT_FALSE(MenuCursorUpdater::pressing(1));
    MenuCursorUpdater::pause(Fx);
    // Finger 2 is still on the button; the pause alone ends its press.
    EXPECT_FALSE(MenuCursorUpdater::pressing(2));
    MenuCursorUpdater::resume(Fx);
    touch(1, 150, 150, 2);
    EXPECT_FALSE(MenuCursorUpdater::pressing(2));
}
