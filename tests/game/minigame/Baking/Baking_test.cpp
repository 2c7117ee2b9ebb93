/*
 * Checks the baking minigame from two sides. The static helpers, such as slice, heatOf and
 * stateFor, are called with plain numbers. The fixture tests run a Baking object on a staged
 * scene, with a touch screen and a recording sound player plugged into the Application. Those
 * tests call init first, often through bakeReady, and then either send touches through frame or
 * write the game's fields and step updateLevel and bakingStep by hand. What they compare is the
 * game's own state, its score and the sounds that were recorded.
 */
#include "game/minigame/Baking/Baking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SND.h"
#include "tests/support/HeatSamples.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

namespace
{

class BakingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check is what stops
        // the rest from running on a half-built stage.
        if (HasFatalFailure())
            return;
        stage(test::bakingObjects(), test::BakingConfig);
        Game = std::make_unique<Baking>();
        Touches = std::make_unique<TouchScreenBase>();
        Application::GetInstance()->m_TouchScreen = Touches.get();
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        // A fixed seed keeps the random draws of a later init the same from run to run.
        std::srand(7);
    }
    void TearDown() override
    {
        // The game goes first, while the stage and the sound player it may still use exist. The
        // touch screen goes last because the Application was given its raw pointer.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        MinigameStage::TearDown();
        Touches.reset();
    }
    //! The game ready in the baking phase, the knob's area round its centre.
    void bakeReady()
    {
        // ASSERT leaves only this helper, not the calling test; a test that goes on after a
        // failure here works on a game that is not ready.
        ASSERT_EQ(Game->init(), 0);
        Game->startGame();
        Game->m_knob->m_hasRect = true;
        // The order is left, right, top, bottom. The centre is therefore (400, 242), the same
        // centre that knobAngle measures from.
        const float rect[4] = {300.f, 500.f, 142.f, 342.f};
        std::copy(rect, rect + 4, Game->m_knob->m_rect);
        Game->m_phase = 6;
        // Value 5 gives heat 0 in heatOf, so baking starts with the oven off and one step more
        // would switch it on.
        Game->m_knobValue = 5;
    }
    //! One frame with the finger down at the point (or lifted).
    void frame(long dt, bool down, int x = 0, int y = 0)
    {
        STTouch t;
        t.touchId = 1;
        t.x = x;
        t.y = y;
        // Phase 0 is a press, 2 a move and 1 a release. Down remembers the last frame, so the
        // first frame with the finger down presses and the following ones move.
        t.phase = down ? (Down ? 2 : 0) : 1;
        // With the finger already up there is nothing to report; the release is sent once, in the
        // frame where down turns false.
        if (down || Down)
            Touches->consume(&t, 1000);
        Down = down;
        Game->update(dt);
    }
    int played(const char* name) const
    {
        const int id = SND::getSoundId(name);
        return static_cast<int>(std::count(Sounds.Played.begin(), Sounds.Played.end(), id));
    }

    std::unique_ptr<TouchScreenBase> Touches;
    std::unique_ptr<Baking> Game;
    // Declared after Game, so it would be destroyed before it; TearDown resets Game by hand to
    // keep the player alive longer than its user.
    test::RecordingSoundPlayer Sounds;
    bool Down = false;
};

} // namespace

TEST(Baking, RankRestsOnTheBadsAlone)
{
    // The rows sit on both sides of each step: no bad gives 3, one or two give 2, three or four
    // give 1, and five or more give 0.
    const struct
    {
        int Bads;
        int Rank;
    } cases[] = {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Baking::rankForBads(c.Bads), c.Rank) << c.Bads;
}

TEST(Baking, SlicesDealWholeUnitsUpToTheMaximum)
{
    // Slices are dealt in units of 1000. The half unit of 10500 counts as a whole one, giving
    // 11000. 5000 is less than three slices at their minimum, so the sum rises to 3 x 2000 = 6000.
    // 20000 is above 3 x 4000 = 12000 and is refused.
    const struct
    {
        float Total;
        int Count;
        float Down, Up;
        bool Dealt;
        float Sum;
    } cases[] = {
        {10000.f, 3, 2000.f, 4000.f, true, 10000.f},
        {10500.f, 3, 2000.f, 4000.f, true, 11000.f},
        {5000.f, 3, 2000.f, 4000.f, true, 6000.f},
        // More units than the slices can take, and no slice at all.
        {20000.f, 3, 2000.f, 4000.f, false, 0.f},
        {10000.f, 0, 2000.f, 4000.f, false, 0.f},
    };
    for (const auto& c : cases) {
        // Seeding inside the loop makes each row's deal independent of the rows before it.
        std::srand(3);
        std::vector<float> out;
        ASSERT_EQ(Baking::slice(out, c.Total, c.Count, c.Down, c.Up), c.Dealt) << c.Total;
        if (!c.Dealt) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), static_cast<size_t>(c.Count));
        // An exact float comparison works here because sums of whole thousands of this size have
        // no rounding error.
        EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0.f), c.Sum) << c.Total;
        for (float s : out) {
            EXPECT_GE(s, c.Down);
            EXPECT_LE(s, c.Up);
        }
    }
}

TEST(Baking, KnobAnglesTurnsAndHeats)
{
    // Screen y grows downwards, so y = 142 lies above the centre and gives 90 degrees, while y =
    // 342 gives 270.
    EXPECT_FLOAT_EQ(Baking::knobAngle(500, 242), 0.f);
    EXPECT_FLOAT_EQ(Baking::knobAngle(400, 142), 90.f);
    EXPECT_FLOAT_EQ(Baking::knobAngle(300, 242), 180.f);
    EXPECT_FLOAT_EQ(Baking::knobAngle(400, 342), 270.f);
    // Both results are the first angle minus the second, wrapped by a full circle where needed: 10
    // - 350 = -340, and -340 + 360 = 20.
    EXPECT_FLOAT_EQ(Baking::turn(10.f, 350.f), 20.f) << "across 0, counter-clockwise";
    EXPECT_FLOAT_EQ(Baking::turn(90.f, 0.f), 90.f) << "clockwise on screen is positive";
    // The pairs mark the band edges: 5 is off, 6 to 33 is heat 1, 34 to 63 is heat 2 and 64 to 94
    // is heat 3.
    const struct
    {
        int Value, Heat;
    } heats[] = {{5, 0}, {6, 1}, {33, 1}, {34, 2}, {63, 2}, {64, 3}, {94, 3}};
    for (const auto& h : heats)
        EXPECT_EQ(Baking::heatOf(h.Value), h.Heat) << h.Value;
    // 32,000 ms of oven time: each band 12,666; the end lies in the third.
    EXPECT_EQ(Baking::stateFor(32000, 12666), Baking::Perfect);
    // A band includes its upper end. The same holds for the sixth one: 6 x 12666 = 75996 is not
    // burnt yet, and one millisecond more is.
    EXPECT_EQ(Baking::stateFor(12666, 12666), Baking::Fresh);
    EXPECT_EQ(Baking::stateFor(6 * 12666, 12666), Baking::None);
    EXPECT_EQ(Baking::stateFor(6 * 12666 + 1, 12666), Baking::Singe);
}

TEST(Baking, ScheduleAndTotalTimeFollowTheSlices)
{
    std::srand(11);
    const std::list<Baking::LEVEL> levels = Baking::schedule({3000.f, 4000.f, 3000.f});
    ASSERT_EQ(levels.size(), 3u);
    // A start is the sum of the slices before it, 3000 and then 3000 + 4000. A length is two
    // thirds of its own slice, cut to whole milliseconds: 4000 x 2 / 3 = 2666.
    const int starts[] = {0, 3000, 7000};
    const int lengths[] = {2000, 2666, 2000};
    int i = 0;
    // 0 is no fire size, so the first level passes the comparison with its predecessor.
    int prev = 0;
    for (const Baking::LEVEL& level : levels) {
        EXPECT_EQ(level.start, starts[i]);
        EXPECT_EQ(level.length, lengths[i]);
        EXPECT_GE(level.fire, 1);
        EXPECT_LE(level.fire, 3);
        EXPECT_NE(level.fire, prev) << "never one size twice running";
        prev = level.fire;
        ++i;
    }
    const int total = Baking::totalTimeFor(30000, 160, 3000.f);
    EXPECT_EQ(total, 32000);
    // 32000 / 3 + 2000 = 12666.67, cut to the 12666 that the stateFor checks use as the band
    // length.
    EXPECT_EQ(static_cast<int>(total / 3.0 + 2000.0), 12666);
}

TEST_F(BakingGame, RulesWithoutRoomAreRefused)
{
    // With both bounds at 3000, three slices hold 9000 and can never reach 30000.
    script("Game.Rules.TotalTimes = 30000; Game.Rules.DownBoard = 3000; "
           "Game.Rules.UpBoard = 3000");
    EXPECT_EQ(Game->init(), -1);
    EXPECT_TRUE(logged("no room"));
    Game = std::make_unique<Baking>();
    // Raising the upper bound to 4000 lets three slices hold up to 12000, so a total of 10000
    // fits. Each of the three levels is then worth a third of the progress.
    script("Game.Rules.TotalTimes = 10000; Game.Rules.UpBoard = 4000");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->m_levels.size(), 3u);
    EXPECT_FLOAT_EQ(Game->m_progressStep, 1.f / 3.f);
}

TEST_F(BakingGame, InitRefusesWhatItCannotPlay)
{
    // Each row pairs a script change with text the log must contain. In Lua 0/0 is not a number,
    // which a plain range comparison could let through.
    expectRefusals(
        {
            {"Game.Rules.LevelCount = 0", "LevelCount"},
            {"Game.Rules.BarSpeed = 0", "BarSpeed"},
            {"Game.Rules.TotalTimes = 0/0", "TotalTimes"},
            {"Game.Rules.UpBoard = nil", "UpBoard"},
            {"Game.Oven.Obj = 'Nothing'", "Obj"},
            {"Game.Oven.Button = 'Knob'", "no node Knob"},
            {"Game.FoodPosition = nil", "FoodPosition"},
            {"Game.Config.Food.meshNode = 'Bottom'", "meshNode"},
            {"Game.Config.Food.Singe = '../singe.tga'", "no content path"},
            {"Game.Config.Food.MoveoutAnim = nil", "MoveoutAnim"},
        },
        [this] { return Game->init(); });
}

TEST_F(BakingGame, InitSetsTheOvenUp)
{
    ASSERT_EQ(Game->init(), 0);
    // 2 is also the value m_judge returns to once a fire has left the marker.
    EXPECT_EQ(Game->m_judge, 2);
    EXPECT_EQ(Game->m_shownFoodState, Baking::None);
    EXPECT_EQ(Game->m_food.obj->getRootNode()->getParent(), Game->m_food.position);
    EXPECT_FALSE(Game->m_food.obj->getRootNode()->isVisible());
    EXPECT_EQ(Game->m_oven.largeSmoke->getRootNode()->getParent(), Game->m_food.obj->getRootNode());
    EXPECT_FALSE(Game->m_oven.normalSmoke->getRootNode()->isVisible());
    EXPECT_NE(minigame::firstMesh(Game->m_food.meshNode), nullptr);
    // The counter belongs to the class and outlives a single Game, so init has to set it whatever
    // earlier tests left behind.
    EXPECT_EQ(Baking::ovenOpenTimes, 1);
}

TEST_F(BakingGame, TheFirstSizzleIsSilent)
{
    ASSERT_EQ(Game->init(), 0);
    // Three sizzles are asked for in all and two are recorded: the first one after init is
    // swallowed.
    Baking::playSfx("sfx_oven_grill_sizzle");
    EXPECT_EQ(played("SFX_OVEN_GRILL_SIZZLE"), 0);
    Baking::playSfx("sfx_oven_grill_sizzle");
    Baking::playSfx("sfx_oven_grill_sizzle");
    EXPECT_EQ(played("SFX_OVEN_GRILL_SIZZLE"), 2);
    Baking::playSfx("sfx_oven_door_close");
    Baking::playSfx("else");
    EXPECT_EQ(played("SFX_OVEN_DOOR_CLOSE"), 1);
}

TEST_F(BakingGame, KnobDragsTurnInsideTheAreaOnly)
{
    bakeReady();
    // Clockwise from up (90 degrees) to right (0): +45 knob steps at most per frame.
    frame(16, true, 400, 142);
    // The point (450, 155) lies at about 60 degrees, so coming from 90 the finger has turned about
    // 30 degrees clockwise and the value rises.
    frame(16, true, 450, 155);
    EXPECT_GT(Game->m_knobValue, 5);
    const int value = Game->m_knobValue;
    // Within 4 pixels of the centre nothing moves.
    frame(16, true, 402, 243);
    // The step out of the centre must not turn the knob either, although it ends at a valid angle.
    frame(16, true, 400, 142);
    EXPECT_EQ(Game->m_knobValue, value);
    // Ending outside the area changes nothing either.
    frame(16, true, 600, 242);
    EXPECT_EQ(Game->m_knobValue, value);
    frame(16, false);
    // Long clockwise turns stop at 94; back turns at 6.
    for (int i = 0; i < 8; ++i) {
        // One drag goes from 90 over 0 to 270 degrees, half a turn clockwise. Lifting the finger
        // between drags keeps the jump back to the top from counting as a turn the other way.
        frame(16, true, 400, 142);
        frame(16, true, 490, 242);
        frame(16, true, 400, 342);
        frame(16, false);
    }
    EXPECT_EQ(Game->m_knobValue, 94);
    EXPECT_EQ(Game->m_heat, 3);
    for (int i = 0; i < 8; ++i) {
        frame(16, true, 400, 342);
        frame(16, true, 490, 242);
        frame(16, true, 400, 142);
        frame(16, false);
    }
    EXPECT_EQ(Game->m_knobValue, 6);
    EXPECT_EQ(Game->m_heat, 1) << "once on, the oven never goes back to 0";
}

TEST_F(BakingGame, AMissingKnobAreaLeavesTheKnobInert)
{
    bakeReady();
    // Undoes what bakeReady set; the quarter turn that follows would otherwise raise the value.
    Game->m_knob->m_hasRect = false;
    frame(16, true, 400, 142);
    frame(16, true, 490, 242);
    EXPECT_EQ(Game->m_knobValue, 5);
}

TEST_F(BakingGame, FiresAreJudgedAtTheMarker)
{
    const struct
    {
        const char* Name;
        const char* Fire;
        int Heat;      // heat when the fire comes
        int TurnAfter; // ms after its arrival the heat is set right; -1 never
        int Great, Good, Bad;
        int Adjust; // the cook-time credit (over) or debt (under) left
    } cases[] = {
        {"already right", "small", 1, -1, 1, 0, 0, 0},
        {"turned at 500 ms", "small", 2, 500, 0, 1, 0, 0},
        {"turned at 501 ms", "small", 2, 501, 0, 0, 1, 0},
        {"too hot, never turned", "small", 3, -1, 0, 0, 1, 3000},
        {"too cold, never turned", "large", 1, -1, 0, 0, 1, -2000},
    };
    for (const auto& c : cases) {
        // The rows need a fresh game each, since score and cook-time credit add up within one.
        TearDown();
        SetUp();
        bakeReady();
        // An empty schedule leaves the fire sent by hand as the only one to judge.
        Game->m_levels.clear();
        Game->m_heat = c.Heat;
        viz::os::Timer::setTime(10000);
        Game->m_fireBarListener.OnFSCommand("FireCome", c.Fire);
        // A step of 0 ms lets the game take in the fire at tick 10000, from which the 500 ms for a
        // late turn are counted.
        Game->updateLevel(0);
        if (c.TurnAfter >= 0) {
            viz::os::Timer::setTime(static_cast<viz::u32>(10000 + c.TurnAfter));
            // Fire codes run against heat: small is 3 and needs heat 1, large is 1 and needs heat
            // 3, so 4 minus the code is the right heat.
            Game->m_heat = 4 - Game->m_fireBarListener.m_fire;
            Game->updateLevel(0);
        } else {
            // One millisecond past the window. The wrong heat is now judged bad, and two steps too
            // hot leave 3000 while two steps too cold leave -2000.
            viz::os::Timer::setTime(10501);
            Game->updateLevel(0);
        }
        EXPECT_EQ(Game->m_Score.m_Great, c.Great) << c.Name;
        EXPECT_EQ(Game->m_Score.m_Good, c.Good) << c.Name;
        EXPECT_EQ(Game->m_Score.m_Bad, c.Bad) << c.Name;
        EXPECT_EQ(Game->m_cookAdjust, c.Adjust) << c.Name;
    }
}

TEST_F(BakingGame, TurningAwayAtTheMarkerIsBadAndEarnsNoProgress)
{
    bakeReady();
    Game->m_levels.clear();
    Game->m_heat = 3;
    Game->m_fireBarListener.OnFSCommand("FireCome", "large");
    Game->updateLevel(0);
    EXPECT_EQ(Game->m_Score.m_Great, 1);
    // Large needs heat 3, so dropping to 2 while the fire is still at the marker adds a bad; the
    // great already given stays.
    Game->m_heat = 2;
    Game->updateLevel(0);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    Game->m_fireBarListener.OnFSCommand("FireLeave", "");
    Game->updateLevel(0);
    EXPECT_EQ(Game->evaluateProgress(), 0);
    EXPECT_EQ(Game->m_judge, 2);
    // Three fires handled: 33, 66, 100.
    const int progress[] = {33, 66, 100};
    // The heat is still 2, which is right for a normal fire. Two thirds are cut to 66, yet the
    // third fire must reach a full 100.
    for (int p : progress) {
        Game->m_fireBarListener.OnFSCommand("FireCome", "normal");
        Game->updateLevel(0);
        Game->m_fireBarListener.OnFSCommand("FireLeave", nullptr);
        Game->updateLevel(0);
        EXPECT_EQ(Game->evaluateProgress(), p);
    }
}

TEST_F(BakingGame, PenaltiesMoveTheCookTime)
{
    bakeReady();
    Game->m_levels.clear();
    Game->m_cookAdjust = 3000;
    Game->bakingStep(50);
    EXPECT_EQ(Game->m_cookTime, 3050) << "over time is added at once";
    // The debt is paid in 50 ms steps: -120, -70, -20, then 0. The 30 ms left over in the third
    // step are dropped, so the cook time moves again only in the fourth.
    Game->m_cookAdjust = -120;
    Game->bakingStep(50);
    Game->bakingStep(50);
    EXPECT_EQ(Game->m_cookTime, 3050);
    Game->bakingStep(50);
    EXPECT_EQ(Game->m_cookTime, 3050) << "the step paying off the rest adds nothing";
    Game->bakingStep(50);
    EXPECT_EQ(Game->m_cookTime, 3100);
}

TEST_F(BakingGame, ALongFrameCountsAsAHundredMilliseconds)
{
    bakeReady();
    Game->update(250);
    EXPECT_EQ(Game->m_ovenTime, 100);
}

TEST_F(BakingGame, TheHeatChangeClipStartsOncePerChange)
{
    bakeReady();
    Game->m_heat = 0;
    frame(16, true, 400, 142);
    frame(16, true, 450, 155);
    ASSERT_EQ(Game->m_heat, 1);
    Game->bakingStep(0);
    EXPECT_STREQ(Game->m_oven.obj->getCurrentAnimName(), "h1");
    // Playing another clip by hand works as a marker: if the next step restarted the heat clip,
    // the name would be "h1" again.
    Game->m_oven.obj->playAnim("open", false);
    // The pair still holds; the clip is not started again.
    Game->bakingStep(16);
    EXPECT_STREQ(Game->m_oven.obj->getCurrentAnimName(), "open");
    EXPECT_EQ(played("SFX_OVEN_SWITCH"), 1);
    EXPECT_EQ(played("SFX_OVEN_HUM_LOOP_LOW"), 1);
}

TEST_F(BakingGame, TheFoodBrownsAndTheOvenRingsAtTheEnd)
{
    bakeReady();
    Game->m_levels.clear();
    Game->m_heat = 2;
    // 100 ms is the longest step a frame counts for, so t keeps pace with the oven time.
    for (int t = 0; t < Game->m_totalTime; t += 100)
        Game->update(100);
    EXPECT_EQ(Game->m_phase, 7);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(played("SFX_OVEN_BELL"), 1);
    // About 12 s of cook time in bands of a third of it plus 2 s.
    EXPECT_EQ(Game->m_shownFoodState, Baking::Normal);
    EXPECT_FALSE(Game->m_oven.normalSmoke->getRootNode()->isVisible());
}

TEST(BakingListeners, ReportTheKnobAndTheFire)
{
    HUDSwitchKnobListener knob;
    knob.OnFSCommand("OTHER", nullptr);
    EXPECT_FALSE(knob.m_turnedOn);
    knob.OnFSCommand("TURNED_ON", "");
    EXPECT_TRUE(knob.m_turnedOn);

    HUDFireBarListener bar;
    // The rows share one listener and build on each other: an unknown size such as "huge" leaves
    // the 3 from the row before, and FireLeave clears the fire whatever its argument, null
    // included.
    const struct
    {
        const char* Command;
        const char* Argument;
        int Fire;
    } steps[] = {{"FireCome", "small", 3},  {"FireCome", "huge", 3},      {"FireCome", "large", 1},
                 {"printBar", "normal", 1}, {"FireLeave", "whatever", 0}, {"FireCome", "normal", 2},
                 {"FireLeave", nullptr, 0}};
    for (const auto& s : steps) {
        bar.OnFSCommand(s.Command, s.Argument);
        EXPECT_EQ(bar.m_fire, s.Fire) << s.Command << " " << (s.Argument ? s.Argument : "");
    }
    // Widgets without a movie do nothing.
    HUDFireBar empty;
    // 0 and 4 lie just outside the fire codes 1 to 3. The calls have no result to compare; they
    // only have to return.
    empty.setFireBar(0, 100);
    empty.setFireBar(4, 100);
    empty.moveFire(16);
}
