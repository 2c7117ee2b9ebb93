/*
 * Checks the soup-boiling minigame, from its small formulas up to whole stretches of play. The
 * static functions for texture stage, swirl and rank are called directly. The fixture stages a
 * pot, lid and ladle under a camera looking down, so that touches can be given as places in the
 * scene and projected to the screen. Its play helper moves the clock, the touch screen and the
 * game forward together in fixed frames. Many tests write the temperature or the stick time first
 * and then count the judgements that follow.
 */
#include "game/minigame/Boiling/Boiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/STCompPoints.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/CollectMeshSceneNode.h"
#include "game/sound/SND.h"
#include "tests/support/HeatSamples.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

namespace
{

using viz::core::vector3df;

class BoilingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The kitchen's own pot with its lid, on the burner behind the game's.
        stage(test::boilingObjects(), test::BoilingConfig,
              "node WorkTop\nnode Pot at 0 30 0\ncylinder Pot 12 16\n"
              "node Lid parent Pot at 0 16 0\ncylinder Lid 12.5 1.5\n");
        cameraAbove(200.f);
        Game = std::make_unique<Boiling>();
        Application::GetInstance()->m_TouchScreen = &Touches;
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        // Tests also call SetUp by hand between cases, so the clock has to start again from the
        // same tick here.
        Tick = 10000;
        viz::os::Timer::setTime(Tick);
    }
    void TearDown() override
    {
        // Destroying the game shows the kitchen's pot again, which needs the scene, so it must
        // come before the stage is taken down.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        MinigameStage::TearDown();
    }
    void touch(int phase, const vector3df& place, int id = 1)
    {
        // The place is projected through the camera. The event then goes straight to the game's
        // handler, past the dispatcher that tap uses.
        const viz::core::position2d<viz::s32> p = screenOf(place);
        TouchScreenBase::TouchInfo t;
        t.touchId = id;
        t.phase = phase;
        t.x = p.X;
        t.y = p.Y;
        Game->onTouchEvent(t, Touches.touches());
    }
    //! A tap through the dispatcher, seen by the next frame.
    void tap(const vector3df& place)
    {
        const viz::core::position2d<viz::s32> p = screenOf(place);
        STTouch t;
        t.touchId = 9;
        t.x = p.X;
        t.y = p.Y;
        t.phase = 0;
        Touches.consume(&t, Tick);
        // Press and release go in at the same tick with no frame between them, so the game meets
        // the finished tap in its next update.
        t.phase = 1;
        Touches.consume(&t, Tick);
    }
    //! Frames of the game with the clock going along.
    void play(int ms, int frame = 100)
    {
        for (int t = 0; t < ms; t += frame) {
            // The clock moves first so that the touch screen and the game see the same new time;
            // postUpdate closes the touch frame after the game has read it.
            Tick += static_cast<viz::u32>(frame);
            viz::os::Timer::setTime(Tick);
            Touches.update(frame);
            Game->update(frame);
            Touches.postUpdate();
        }
    }
    void ready()
    {
        ASSERT_EQ(Game->init(), 0);
        Game->startGame();
        // The game needs one frame after startGame to reach state 2, from which the tests begin.
        play(100);
        ASSERT_EQ(Game->m_state, 2);
    }

    TouchScreenBase Touches;
    test::RecordingSoundPlayer Sounds;
    // Declared after the touch screen and the sound player, so it is destroyed before them.
    std::unique_ptr<Boiling> Game;
    viz::u32 Tick = 0;
};

} // namespace

TEST(Boiling, PointsWithinOneAndAHalfAreOne)
{
    // The sizes of the three differences are added: 0.5 + 0.5 + 0.49 = 1.49 is inside, while
    // exactly 1.5 is already outside.
    EXPECT_TRUE(STCompPoints(vector3df(0.f, 0.f, 0.f), vector3df(0.5f, -0.5f, 0.49f)));
    EXPECT_FALSE(STCompPoints(vector3df(0.f, 0.f, 0.f), vector3df(0.5f, -0.5f, 0.5f)));
}

TEST(Boiling, TexturesFollowTheHeat)
{
    // With n textures, texture i from (i + 1) x 600 / (n + 1); 0 never.
    const struct
    {
        float Heat;
        int N, Stage;
    } cases[] = {{299.f, 3, -1}, {300.f, 3, 1},   {449.f, 3, 1},   {450.f, 3, 2},
                 {5000.f, 3, 2}, {5000.f, 1, -1}, {5000.f, 0, -1}, {400.f, 2, 1}};
    // With 3 textures the step is 600 / 4 = 150. Texture 0 would start at 150 but is never chosen,
    // so 299 still gives -1; texture 1 starts at 300 and texture 2 at 450. A single texture leaves
    // nothing to choose at any heat.
    for (const auto& c : cases)
        EXPECT_EQ(Boiling::STBoilingUnit::stageFor(c.Heat, c.N), c.Stage) << c.Heat << " " << c.N;
}

TEST(Boiling, TheSwirlFades)
{
    float speed = 90.f;
    // 90 a second for 100 ms turns 9. The speed is passed by reference and loses a tenth, the
    // decay of 1 times 0.1 s.
    EXPECT_FLOAT_EQ(Boiling::swirl(speed, 1.f, 100), 9.f);
    EXPECT_FLOAT_EQ(speed, 90.f * 0.9f);
    speed = 90.f;
    Boiling::swirl(speed, 0.f, 100);
    EXPECT_FLOAT_EQ(speed, 90.f * 0.995f) << "no decay still fades";
    // A speed this small is set to zero and turns nothing, so the swirl ends instead of creeping
    // on.
    speed = 0.1f;
    EXPECT_EQ(Boiling::swirl(speed, 1.f, 100), 0.f);
    EXPECT_EQ(speed, 0.f);
}

TEST(Boiling, RankOfAWonGame)
{
    // Type 0 is ranked by Cost, types 1 and 2 by Play, against a limit of 100000. A won game of
    // type 0 keeps rank 1 even at 200000, while the other types drop to 0 on reaching the limit.
    // Progress below 100 gives 0.
    const struct
    {
        int Progress, Type, Play, Cost, Rank;
    } cases[] = {{99, 0, 0, 0, 0},       {100, 0, 0, 49999, 3}, {100, 0, 0, 69999, 2},
                 {100, 0, 0, 200000, 1}, {100, 1, 49999, 0, 3}, {100, 2, 69999, 0, 2},
                 {100, 1, 99999, 0, 1},  {100, 2, 100000, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Boiling::rankFor(c.Progress, c.Type, c.Play, c.Cost, 100000), c.Rank)
            << c.Progress << " " << c.Type << " " << c.Play << " " << c.Cost;
}

TEST_F(BoilingGame, ScoreStepsByTemperatureAndSticking)
{
    ASSERT_EQ(Game->init(), 0);
    // The temperature alone gives 0, 0.3, 0.5 or 0, and being stuck takes 0.4 off: at 8 degrees
    // 0.3 - 0.4 = -0.1.
    const struct
    {
        float Temperature;
        bool Stuck;
        float Change;
    } cases[] = {{4.f, false, 0.f},   {4.f, true, -0.4f}, {8.f, false, 0.3f}, {8.f, true, -0.1f},
                 {12.f, false, 0.5f}, {12.f, true, 0.1f}, {13.f, false, 0.f}, {13.f, true, -0.4f}};
    for (const auto& c : cases) {
        Game->m_boiler.m_temperature = c.Temperature;
        Game->m_boiler.m_stuck = c.Stuck;
        // Far beyond the test's clock, so UpdateScore cannot make the soup stick by itself and
        // disturb m_stuck.
        Game->m_boiler.m_stickTime = 1000000;
        Game->m_boiler.m_boilScore = 5.f;
        Game->m_boiler.UpdateScore();
        EXPECT_NEAR(Game->m_boiler.m_boilScore, 5.f + c.Change, 1e-5f)
            << c.Temperature << (c.Stuck ? " stuck" : "");
    }
    // m_stuck is still true from the last row, so 0.1 - 0.4 would be negative; the score stops at
    // 0.
    Game->m_boiler.m_boilScore = 0.1f;
    Game->m_boiler.m_temperature = 2.f;
    Game->m_boiler.UpdateScore();
    EXPECT_EQ(Game->m_boiler.m_boilScore, 0.f);
}

TEST_F(BoilingGame, InitBuildsThePiecesAndRefusesWhatItLacks)
{
    ASSERT_EQ(Game->init(), 0);
    ASSERT_EQ(Game->m_units.size(), 3u);
    // Three pieces but two drawing nodes: the first two share one, and m_unit tells which part of
    // it belongs to which piece.
    EXPECT_EQ(Game->m_meshNodes.size(), 2u) << "one drawing node a name";
    EXPECT_EQ(Game->m_units[0].m_node, Game->m_units[1].m_node);
    EXPECT_EQ(Game->m_units[1].m_unit, 1);
    EXPECT_EQ(Game->m_units[0].m_textures.size(), 3u);
    EXPECT_EQ(Game->m_units[0].m_path.size(), 6u);
    EXPECT_FALSE(Game->m_pot2->getRootNode()->isVisible());
    EXPECT_FLOAT_EQ(Game->m_lidBox.MinEdge.X, -50.f);
    EXPECT_TRUE(Game->m_temperators.front().m_objLow->getRootNode()->isVisible());
    EXPECT_FALSE(Game->m_temperators.front().m_objMid->getRootNode()->isVisible());

    // 1/0 is infinity in Lua, so the limits must be checked for being finite as well as present.
    expectRefusals(
        {
            {"Game.pot = 'Kettle'", "pot"},
            {"Game.Config.Moving_Info.Raduis = nil", "Raduis"},
            {"Game.Config.Moving_Info.Top = 1/0", "Top"},
            {"Game.Resources.Pic_Carrot_02.Name = '../../c2.tga'", "no content path"},
            {"Game.Resources.Leek_Mode = nil", "Leek_Mode"},
            {"Game.Config.Temperator_Animator.Steam_Mid = nil", "Steam_Mid"},
            {"Game.LadleBlink = 'spoon_glow'", "LadleBlink"},
            {"Game.TimeLimit = -1", "TimeLimit"},
        },
        [this] { return Game->init(); });
    // A piece whose object has no mesh is skipped.
    TearDown();
    SetUp();
    script("Game.Resources.Leek_Mode.Name = 'Empty'");
    ASSERT_EQ(Game->init(), 0);
    // One piece fewer and the game still starts, whereas the missing Leek_Mode entry in the table
    // above stops it.
    EXPECT_EQ(Game->m_units.size(), 2u);
    EXPECT_TRUE(logged("Leek has no mesh node"));
}

TEST_F(BoilingGame, TheKitchensOwnPotIsPutAwayWhileTheGameRuns)
{
    // Has to be set before init, which searches this scene for the kitchen's pot in order to hide
    // it.
    Game->m_Scene = Objects->getScene();
    viz::scene::ISceneNode* kitchenPot = Game->m_Scene->getRootNode()->getSceneNodeFromName("Pot");
    ASSERT_NE(kitchenPot, nullptr);
    ASSERT_EQ(Game->init(), 0);
    EXPECT_FALSE(kitchenPot->isVisible());
    EXPECT_TRUE(Game->m_pot->getRootNode()->isVisible());
    Game.reset();
    EXPECT_TRUE(kitchenPot->isVisible()) << "back for what the kitchen shows next";
}

TEST_F(BoilingGame, TheLidTogglesOnceADragAndAtATapsRelease)
{
    ready();
    // A drag starting on the lid toggles once however long it is held.
    touch(0, vector3df(0.f, 0.f, 0.f));
    // The move turns the press into a drag, and a drag toggles without waiting for the release.
    touch(2, vector3df(5.f, 0.f, 0.f));
    play(500);
    EXPECT_TRUE(Game->m_boiler.m_lidOff);
    EXPECT_STREQ(Game->m_lid->getCurrentAnimName(), "lid_open");
    // The release ending a drag must not count as a tap as well, or the lid would close again.
    touch(1, vector3df(5.f, 0.f, 0.f));
    play(100);
    EXPECT_TRUE(Game->m_boiler.m_lidOff);
    // A tap toggles at its release; a tap off the lid does nothing.
    touch(0, vector3df(0.f, 0.f, 0.f));
    play(100);
    EXPECT_TRUE(Game->m_boiler.m_lidOff);
    touch(1, vector3df(0.f, 0.f, 0.f));
    play(100);
    EXPECT_FALSE(Game->m_boiler.m_lidOff);
    // 60 along y is outside the lid, so this tap has nothing to toggle.
    touch(0, vector3df(0.f, 60.f, 0.f));
    touch(1, vector3df(0.f, 60.f, 0.f));
    play(100);
    EXPECT_FALSE(Game->m_boiler.m_lidOff);
}

TEST_F(BoilingGame, TheLadleSpinFreezesTheClockButNotTheJudgements)
{
    ready();
    // Stirring needs the lid off; the second half of the test shows the same tap without it.
    Game->m_boiler.m_lidOff = true;
    Game->m_ladleGlowShown = 1;
    tap(vector3df(50.f, 0.f, 0.f));
    play(100);
    EXPECT_EQ(Game->m_ladleGlowShown, 0);
    EXPECT_STREQ(Game->m_ladle->getCurrentAnimName(), "spin");
    const int clock = Game->m_clock;
    const float temperature = Game->m_boiler.m_temperature;
    // The judgement time is given in timer ticks, which play keeps moving, and not in m_clock,
    // which stands still during the spin. It falls due inside the next 200 ms.
    Game->m_scoreManager.m_goodTime = static_cast<int>(Tick) + 100;
    play(200);
    EXPECT_EQ(Game->m_clock, clock);
    EXPECT_EQ(Game->m_boiler.m_temperature, temperature);
    EXPECT_EQ(Game->m_Score.m_Great, 1) << "judgements go on";
    // A tap on the ladle with the lid on hides the hint but does not stir.
    Game->m_ladle->stopAnim();
    Game->m_boiler.m_lidOff = false;
    Game->m_ladleGlowShown = 1;
    tap(vector3df(50.f, 0.f, 0.f));
    play(100);
    EXPECT_EQ(Game->m_ladleGlowShown, 0);
    // The last spin was stopped by hand, so a clip still running here would mean the tap had
    // started a new one.
    EXPECT_TRUE(Game->m_ladle->isAnimEnd());
}

TEST_F(BoilingGame, CrossingTwelveAndAHalfIsBadWithRemindersAndBubbles)
{
    ready();
    Game->m_boiler.m_stickTime = 1000000; // nothing sticks here
    Game->m_boiler.m_temperature = 12.4f;
    play(100);
    EXPECT_EQ(Game->m_Score.m_Bad, 0);
    // Going from 12.4 to 12.6 crosses 12.5, and the bad comes with the crossing itself, before any
    // reminder.
    Game->m_boiler.m_temperature = 12.6f;
    play(100);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    EXPECT_EQ(Game->m_lidGlowHot, 1) << "the lift-the-lid hint";
    EXPECT_TRUE(Game->m_lid->getSubObject("glow")->getMeshNode(0)->isVisible());
    // Hold it hot: a reminder every 4 s, and the bubbles once after 4 s.
    for (int i = 0; i < 85; ++i) {
        // The game changes the temperature in each update, so it has to be set again before every
        // frame.
        Game->m_boiler.m_temperature = 12.6f;
        play(100);
    }
    // One bad for the crossing and two reminders, at 4 s and 8 s of the 8.5 s played.
    EXPECT_EQ(Game->m_Score.m_Bad, 3);
    EXPECT_EQ(std::count(Sounds.Played.begin(), Sounds.Played.end(),
                         SND::getSoundId("SFX_WATER_BOILING_RED_BUBBLES")),
              1);
}

TEST_F(BoilingGame, InTheBandAJudgementEveryThreeSeconds)
{
    ready();
    Game->m_boiler.m_temperature = 7.f;
    // Making the last temperature equal the present one keeps the first frame from seeing a
    // change; the entry into the band comes only with the 10 below.
    Game->m_scoreManager.m_lastTemperature = 7.f;
    play(100);
    Game->m_boiler.m_temperature = 10.f;
    Game->m_boiler.m_stickTime = 1000000;
    Game->m_lid->playAnim("lid_idle", false);
    for (int i = 0; i < 95; ++i) {
        Game->m_boiler.m_temperature = 10.f;
        play(100);
    }
    // First entry: GREAT, then GOOD, then GREATs.
    EXPECT_EQ(Game->m_Score.m_Great, 2);
    EXPECT_EQ(Game->m_Score.m_Good, 1);
}

TEST_F(BoilingGame, StuckSoupIsFreedByAStir)
{
    const struct
    {
        int After; // ms from sticking to the stir's end
        int Great, Good;
    } cases[] = {{1500, 1, 0}, {2500, 0, 1}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ready();
        // StickFood marks the pieces and lights the ladle hint. The boiler's own flag is set apart
        // from it, so the test sets both to get the full stuck state.
        Game->StickFood();
        Game->m_boiler.m_stuck = true;
        EXPECT_EQ(Game->m_ladleGlowShown, 1);
        EXPECT_TRUE(Game->m_units[0].m_sticking);
        // Leaves 400 ms for the spin, so that the stir ends about c.After ms after the sticking.
        // The 500 ms played next add one frame of fading swirl.
        play(c.After - 400);
        Game->m_boiler.m_lidOff = true;
        tap(vector3df(50.f, 0.f, 0.f));
        play(500);
        EXPECT_FALSE(Game->m_boiler.m_stuck);
        EXPECT_FALSE(Game->m_units[0].m_sticking);
        EXPECT_EQ(Game->m_Score.m_Great, c.Great) << c.After;
        EXPECT_EQ(Game->m_Score.m_Good, c.Good) << c.After;
        EXPECT_FLOAT_EQ(Game->m_stirSpeed, 90.f * 0.9f) << "the stir's swirl, fading";
    }
}

TEST_F(BoilingGame, RiceNeverSticks)
{
    script("Game.Config.Type = 'rice'; Game.Config.Rice = 'Pot'");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_TRUE(Game->m_units.empty());
    Game->m_boiler.m_temperature = 10.f;
    for (int i = 0; i < 40; ++i) {
        // UpdateScore is called without the game's update, so the clock is moved by hand: 40 x 500
        // ms = 20 s at a temperature inside the band.
        Game->m_clock += 500;
        Game->m_boiler.UpdateScore();
    }
    EXPECT_FALSE(Game->m_boiler.m_stuck);
}

TEST_F(BoilingGame, ATimeUpEndsAtOnce)
{
    ready();
    Game->timeOver();
    // Remembered so that the update after the time-up can be shown to ask for no sound, not even a
    // stop.
    const size_t calls = Sounds.Calls.size();
    EXPECT_TRUE(Game->update(16));
    EXPECT_EQ(Sounds.Calls.size(), calls);
}

TEST_F(BoilingGame, AScoreOfFifteenWins)
{
    ready();
    // A scoring step adds 0.3 at 8 degrees and 0.5 at 12, so the first one at 10 is enough to pass
    // 15.
    Game->m_boiler.m_boilScore = 14.9f;
    Game->m_boiler.m_temperature = 10.f;
    Game->m_boiler.m_stickTime = 1000000;
    play(600);
    EXPECT_EQ(Game->m_state, 4);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_TRUE(Game->update(16));
    // The winning frame may leave a hint glowing; the epilogue has to put it out.
    Game->onEpilogueInit();
    EXPECT_FALSE(Game->m_lid->getSubObject("glow")->getMeshNode(0)->isVisible());
}
