#include "game/menus/MenuCursorUpdater.h"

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
        static const char* const names[] = {"focus_in",  "focus_out", "clicked", "?",
                                            "press",     "drag",      "release", "release_outside",
                                            "roll_over", "roll_out"};
        if (event.type == DavevuVA::EET_PRESS || event.type == DavevuVA::EET_RELEASE ||
            event.type == DavevuVA::EET_CLICKED)
            Events.push_back(std::string(names[event.type]) + " " + event.name);
    }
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
    int getPriority() const override { return 2; }
    std::vector<int> Phases;
};

class MenuCursorUpdaterTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        MenuBuilder menu("Menu");
        menu.addButton({"btnPlay", px(100, 100, 200, 200), {255, 0, 0, 255}, "play", "", true});
        Fx = loadMovie("gfx/2d/Menu/menu.S", menu.bytes());
        Fx->SetEventListener(&Events);
        Fx->Update(0, false);
    }
    void TearDown() override
    {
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
        Application::GetInstance()->m_TouchScreen->consume(&t, Tick += 16);
    }
    //! Whether a tap on the button reaches the movie.
    bool tapReaches()
    {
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
    touch(2, 160, 160);
    touch(1, 160, 160);
    // The click follows the release animation.
    for (int i = 0; i < 2 * MenuBuilder::s_sectionFrames; ++i)
        Fx->Update(34, false);
    EXPECT_EQ(Events.Events,
              (std::vector<std::string>{"press btnPlay", "release btnPlay", "clicked btnPlay"}));
    EXPECT_EQ(game.Phases, (std::vector<int>{0, 2, 1}));
    Application::GetInstance()->m_TouchScreen->unregisterListener(&game);
}

TEST_F(MenuCursorUpdaterTest, PausingStopsTouchesUntilResumed)
{
    MenuCursorUpdater::attach(Fx);
    MenuCursorUpdater::pause(Fx);
    EXPECT_FALSE(tapReaches());
    MenuCursorUpdater::pause(Fx);
    MenuCursorUpdater::resume(Fx);
    EXPECT_TRUE(tapReaches());

    // A movie that was never attached has nothing to resume.
    MenuBuilder other("Other");
    std::shared_ptr<DavevuVA> stranger = loadMovie("gfx/2d/Menu/other.S", other.bytes());
    MenuCursorUpdater::resume(stranger);
    MenuCursorUpdater::pause(nullptr);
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
    touch(1, 150, 150);

    MenuCursorUpdater::detachAll();
    EXPECT_EQ(MenuCursorUpdater::attachedCount(), 0u);
    EXPECT_FALSE(tapReaches());

    MenuCursorUpdater::attach(Fx);
    EXPECT_TRUE(tapReaches());
    MenuCursorUpdater::detach(Fx);
    EXPECT_FALSE(tapReaches());
}

TEST_F(MenuCursorUpdaterTest, AButtonAnswersOnlyTheFingerThatPressedIt)
{
    struct Touch
    {
        int finger, phase, x, y;
    };
    const struct
    {
        const char* name;
        std::vector<Touch> touches;
        bool played;
    } cases[] = {
        {"a second finger going down takes the press away",
         {{1, 0, 150, 150}, {2, 0, 20, 20}, {1, 1, 150, 150}, {2, 1, 20, 20}},
         false},
        {"a finger tapping the button while another is held",
         {{1, 0, 20, 20}, {2, 0, 150, 150}, {2, 1, 150, 150}, {1, 1, 20, 20}},
         true},
        {"a finger that went down elsewhere lifted over the button",
         {{1, 0, 20, 20}, {1, 2, 150, 150}, {1, 1, 150, 150}},
         false},
    };
    MenuCursorUpdater::attach(Fx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events.Commands.clear();
        for (const Touch& t : c.touches)
            touch(t.phase, t.x, t.y, t.finger);
        for (int i = 0; i < 2 * MenuBuilder::s_sectionFrames; ++i)
            Fx->Update(34, false);
        EXPECT_EQ(Events.Commands,
                  c.played ? std::vector<std::string>{"play"} : std::vector<std::string>{});
    }
}
