#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/Loader.h"
#include "game/core/LoadingFX.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "swf/menufx/DavevuVA.h"
#include "tests/support/MenuTest.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

// The frame (counted from 1) in which each callback ran.
struct Frames
{
    int now = 0;
    std::vector<int> steps;
    int endStep = 0;
    int endStepCalls = 0;
};

void step(void* user, const char*)
{
    auto* f = static_cast<Frames*>(user);
    f->steps.push_back(f->now);
}

void endStep(void* user, const char*)
{
    auto* f = static_cast<Frames*>(user);
    f->endStep = f->now;
    ++f->endStepCalls;
}

// A hub with a menu manager and a loader for the loading state to use.
class LoadingStateTest : public ::testing::Test
{
protected:
    void SetUp() override { Application::GetInstance()->m_Menus = &Menus; }
    void TearDown() override { Application::GetInstance()->m_Menus = nullptr; }

    //! Runs frames until the machine is empty (at most limit); the frame
    //! count is returned.
    int runUntilEmpty(StateMachine& machine, Frames& frames, int frameTime, int limit = 1000)
    {
        do {
            ++frames.now;
            machine.update(frameTime);
        } while (machine.size() > 0 && frames.now < limit);
        return frames.now;
    }

    //! Frames counted from the lift's; the updates the state stayed.
    struct SRun
    {
        int FirstStep, Pop, Stay;
    };
    static constexpr int FrameTime = 16;
    //! A state of three steps and an end step, entered in frame `entered`
    //! after a lift in frame 0 (or none), run to its pop. With `away`, the
    //! game is in the background for 12 s before that frame: the game's
    //! clock runs on, the hub's frame time leaves it out.
    SRun runAfterLift(bool lift, int entered, int away = -1)
    {
        viz::u32 now = 100000;
        viz::os::Timer::setTime(now);
        TouchScreenBase touches;
        Application::GetInstance()->m_TouchScreen = &touches;
        if (lift) {
            STTouch touch;
            touch.touchId = 7;
            touches.consume(&touch, long(now));
            touch.phase = 1;
            touches.consume(&touch, long(now));
        }
        Frames frames;
        frames.now = entered;
        Shared.initLoader();
        for (int i = 0; i < 3; ++i)
            Shared.addExternal("step", step, &frames);
        Shared.addEndStep("end", endStep, &frames);
        StateMachine machine;
        machine.pushState(new GSLoading(&Shared, false), true);
        do {
            if (frames.now == away)
                now += 12000;
            viz::os::Timer::setTime(now + viz::u32(frames.now * FrameTime));
            machine.update(FrameTime);
            ++frames.now;
        } while (machine.size() > 0 && frames.now < 1000);
        EXPECT_EQ(frames.steps.size(), 3u);
        Application::GetInstance()->m_TouchScreen = nullptr;
        return SRun{frames.steps.empty() ? -1 : frames.steps[0], frames.endStep,
                    frames.endStep - entered + 1};
    }

    MenuManager Menus;
    Loader Shared;
};

} // namespace

TEST_F(LoadingStateTest, StepsRunOneAFrameAndTheEndStepInTheFrameThatReachesTheLoadingTime)
{
    struct Case
    {
        int steps;
        bool end;
        int frameTime;
        int popFrame; // the frame whose update pops the state
    };
    const std::vector<Case> cases = {
        {5, true, 16, 188},   // 187 * 16 = 2992, 188 * 16 = 3008
        {0, false, 16, 188},  // nothing to do: waits out the time
        {0, true, 1000, 3},   // the end step alone
        {250, true, 16, 251}, // more steps than the time allows
        {1, false, 5000, 2},  // one long frame still runs the step first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Frames frames;
        Shared.initLoader();
        for (int i = 0; i < c.steps; ++i)
            Shared.addExternal("step", step, &frames);
        if (c.end)
            Shared.addEndStep("end", endStep, &frames);
        StateMachine machine;
        machine.pushState(new GSLoading(&Shared, false), true);

        // The pop is queued in popFrame and applied at the next update.
        EXPECT_EQ(runUntilEmpty(machine, frames, c.frameTime), c.popFrame + 1);
        std::vector<int> expected;
        for (int i = 1; i <= c.steps; ++i)
            expected.push_back(i);
        EXPECT_EQ(frames.steps, expected);
        EXPECT_EQ(frames.endStep, c.end ? c.popFrame : 0);
        EXPECT_EQ(frames.endStepCalls, c.end ? 1 : 0);
    }
}

// A button answers a lifted finger at its movie's next frame, so the state
// a tap asks for is entered up to three frames after the lift, five for a
// restart confirmed in the pause menu's dialog: its steps and its pop come
// the same number of frames after the lift whatever that delay, and it
// still stays at least the loading time. Without a recent lift nothing
// waits.
TEST_F(LoadingStateTest, AStateATapAskedForWorksAtTheSameFramesAfterTheLiftWhateverTheButtonsDelay)
{
    const viz::u32 saved = viz::os::Timer::getTime();
    const SRun first = runAfterLift(true, 0);
    for (int entered = 1; entered <= 5; ++entered) {
        SCOPED_TRACE(entered);
        const SRun later = runAfterLift(true, entered);
        EXPECT_EQ(later.FirstStep, first.FirstStep);
        EXPECT_EQ(later.Pop, first.Pop);
        EXPECT_GE(later.Stay * FrameTime, loadingTime);
    }
    // A lift older than the window, or none: the steps start at once.
    for (const bool lift : {true, false}) {
        SCOPED_TRACE(lift);
        const int entered = lift ? tapWindow / FrameTime + 1 : 0;
        const SRun alone = runAfterLift(lift, entered);
        EXPECT_EQ(alone.FirstStep, entered);
        EXPECT_EQ(alone.Stay, 188); // 188 * 16 = 3008
    }
    viz::os::Timer::setTime(saved);
}

// The game sent to the background while the state waits (12 s away, from
// two frames after the lift or later): the game's clock runs on, but the
// state counts only the time in the foreground, at least the loading time
// of it, as if the game had never been away.
TEST_F(LoadingStateTest, TimeInTheBackgroundCountsForNothing)
{
    const viz::u32 saved = viz::os::Timer::getTime();
    const SRun stayed = runAfterLift(true, 1);
    for (const int away : {2, 5, 100}) {
        SCOPED_TRACE(away);
        const SRun back = runAfterLift(true, 1, away);
        EXPECT_EQ(back.FirstStep, stayed.FirstStep);
        EXPECT_EQ(back.Pop, stayed.Pop);
    }
    viz::os::Timer::setTime(saved);
}

TEST_F(LoadingStateTest, WithoutTheMovieTheMenuFlagIsLeftUntilThePopClearsIt)
{
    for (bool before : {false, true}) {
        Menus.m_suspended = before;
        Frames frames;
        Shared.initLoader();
        Shared.addExternal("step", step, &frames);
        StateMachine machine;
        machine.pushState(new GSLoading(&Shared, false), true);
        machine.update(1000);
        machine.draw();
        EXPECT_EQ(loadingFX.GetRoot(), nullptr);
        EXPECT_EQ(loadingFX.getContext(), nullptr) << "no movie, no player context";
        machine.update(1000);
        EXPECT_EQ(Menus.m_suspended, before);
        machine.update(1000); // 3000 ms: pops
        EXPECT_FALSE(Menus.m_suspended);
        machine.update(0);
        EXPECT_EQ(machine.top(), nullptr);
    }
}

namespace
{

class LoadingMovieTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        Application::GetInstance()->m_Menus = &Menus;
    }
    void TearDown() override
    {
        Application::GetInstance()->m_Menus = nullptr;
        loadingFX.Unload();
        MenuTest::TearDown();
    }

    void redraw(const StateMachine& machine)
    {
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        machine.draw();
    }

    MenuManager Menus;
    Loader Shared;
};

} // namespace

TEST_F(LoadingMovieTest, TheMovieIsShownAndTheMenusStandStillUntilThePop)
{
    // One red button over the whole picture.
    tools::swf::MenuBuilder movie("loading");
    movie.addButton({"btnAll", {0, 480 * 20, 0, 320 * 20}, {255, 0, 0, 255}, "", "", false});
    Files->add("gfx/2d/Menu/loading.S", movie.bytes());

    StateMachine machine;
    machine.pushState(new GSLoading(&Shared, true), true);
    machine.update(16);
    EXPECT_TRUE(Menus.m_suspended);
    ASSERT_NE(loadingFX.GetRoot(), nullptr);
    ASSERT_NE(loadingFX.getContext(), nullptr);
    EXPECT_NE(loadingFX.getContext(), DavevuVA::GetDefaultContext());
    redraw(machine);
    EXPECT_EQ(readPixel(160, 240), (test::SPixel{255, 0, 0, 255}));

    machine.update(3000); // pops
    machine.update(16);
    EXPECT_FALSE(Menus.m_suspended);
    EXPECT_EQ(loadingFX.GetRoot(), nullptr);
    EXPECT_EQ(loadingFX.getContext(), nullptr);
    redraw(machine);
    EXPECT_EQ(readPixel(160, 240), (test::SPixel{0, 0, 0, 255}));
}

TEST_F(LoadingMovieTest, AMissingMovieLeavesNothingToDrawAndStillLoads)
{
    Frames frames;
    Shared.addExternal("step", step, &frames);
    StateMachine machine;
    machine.pushState(new GSLoading(&Shared, true), true);
    machine.update(16);
    EXPECT_EQ(loadingFX.GetRoot(), nullptr);
    redraw(machine);
    EXPECT_EQ(readPixel(160, 240), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(frames.steps.size(), 1u);
    machine.update(3000);
    machine.update(16);
    EXPECT_EQ(machine.top(), nullptr);
    EXPECT_EQ(loadingFX.getContext(), nullptr);
    EXPECT_FALSE(Menus.m_suspended);
}

TEST_F(LoadingMovieTest, TheBarFollowsTheStepsAndIsFullWhenTheStateLeaves)
{
    // setProgress writes its percentage into a field of the clip "Loading".
    tools::swf::MenuBuilder movie("Loading");
    movie.addField({"", "", {0, 200 * 20, 0, 20 * 20}, "", 240, "Percent"});
    movie.addFunction({"setProgress", tools::swf::MenuBuilder::EAction::SetText, {"Percent"}});
    Files->add("gfx/2d/Menu/loading.S", movie.bytes());
    const auto shown = [] {
        swfplayer::as_value text;
        if (swfplayer::character* field = loadingFX.Find("Loading.Percent"))
            field->get_member("text", &text);
        return std::string(text.to_string());
    };
    struct Case
    {
        int Steps;
        int FrameTime;
        //! The bar after each frame, the last one the frame that leaves.
        std::vector<std::string> Bar;
    } cases[] = {
        // Slow steps: the bar follows them.
        {4, 1000, {"25", "50", "75", "100", "100"}},
        // Quick steps: no further than the shortest stay has passed.
        {2, 750, {"25", "50", "75", "100"}},
        // Nothing to load: the stay alone.
        {0, 1500, {"50", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Steps);
        Frames frames;
        Shared.initLoader();
        for (int i = 0; i < c.Steps; ++i)
            Shared.addExternal("step", step, &frames);
        Shared.addEndStep("end", endStep, &frames);
        StateMachine machine;
        machine.pushState(new GSLoading(&Shared, true), true);
        std::vector<std::string> bar;
        while (bar.size() < c.Bar.size()) {
            machine.update(c.FrameTime);
            bar.push_back(shown());
        }
        EXPECT_EQ(bar, c.Bar);
        EXPECT_EQ(frames.endStepCalls, 1) << "the last frame left";
        machine.update(0);
    }
}

TEST(LoadingMovieExit, TheExitHandlersReachNothingThroughTheMovie)
{
    // A process of its own: the menu layer set up once, over a driver made
    // after the movie, so the exit handlers end the driver first, as a
    // benchmark's static driver ends.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static test::RecordingVideoDriver driver;
            DavevuVA::InitializationParameters params;
            params.videoDriver = &driver;
            DavevuVA::Initialize(params);
            loadingFX.Load(nullptr, nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
