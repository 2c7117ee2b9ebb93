/*
 * Plays a cooking minigame phase by phase with made-up touches, a written tilt value and
 * hand-stepped updates, then checks the state number, the step count and the judgement totals.
 * Tests jump ahead with setState and end animations by hand, because a phase moves on in the
 * update that finds its clip finished. Everything but the rank table runs on the fixture and needs
 * a successful init first. The steps run in one order: pour, strike, carry, cover.
 */
#include "game/minigame/Flambe/Flambe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/HeatSamples.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

namespace
{

class FlambeGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base setup only leaves that function, so the failure has to be
        // asked for before staging on top of it.
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        stage(test::flambeObjects(), test::FlambeConfig);
        Game = std::make_unique<Flambe>();
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        Application::GetInstance()->m_Accelerometer = &Tilt;
        Tilt.m_Y = 0.f;
    }
    void TearDown() override
    {
        // The game goes first, while the sound player and the staged objects it was given still
        // exist.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        MinigameStage::TearDown();
    }
    static void finish(const GameObjectHandle& object)
    {
        // The last frame is the clip's start plus its length, so a clip from 200 of length 100 is
        // parked at 300 and the next update sees it as over.
        object->jumpToAndStopAnim(object->getCurrentAnimStart() + object->getCurrentAnimLength());
    }
    bool touch(int phase, int x, int y, int id = 1)
    {
        // Phase 0 presses, 2 moves and 1 releases. The result tells whether the game took the
        // touch.
        TouchScreenBase::TouchInfo t;
        t.touchId = id;
        t.phase = phase;
        t.x = x;
        t.y = y;
        return Game->onTouchEvent(t, Touches.touches());
    }
    //! The game at the strike: the match ready on its box.
    void readyToStrike()
    {
        // ASSERT returns from this helper only; the calling test carries on after a failed init.
        ASSERT_EQ(Game->init(), 0);
        Game->setState(4);
        Game->m_matchPrepare->playAnim("prepare2", false);
        finish(Game->m_matchPrepare);
    }
    //! The game with the flames burning, the lid ready.
    void burning()
    {
        ASSERT_EQ(Game->init(), 0);
        Game->setState(6);
        // Pouring, striking and carrying were skipped, so their three steps are entered by hand;
        // the lid is the fourth.
        Game->m_step = 3;
        finish(Game->m_lid);
        Game->update(16);
        ASSERT_EQ(Game->m_state, 7);
    }

    TouchScreenBase Touches;
    test::RecordingSoundPlayer Sounds;
    AccelerometerBase Tilt;
    std::unique_ptr<Flambe> Game;
};

} // namespace

TEST(Flambe, RankRestsOnTheGreatsAndTheTime)
{
    // Half of the 60 s limit is the edge: 30000 ms still earns 3, one more ms gives 2. Three
    // greats out of three steps still rank 0, since all four steps must be done.
    const struct
    {
        int Steps, Greats;
        float Cost;
        int Rank;
    } cases[] = {{4, 4, 30000.f, 3}, {4, 4, 30001.f, 2}, {4, 3, 1000.f, 2},
                 {4, 2, 1000.f, 1},  {3, 3, 1000.f, 0},  {0, 0, 0.f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Flambe::rankFor(c.Steps, c.Greats, c.Cost, 60.f), c.Rank)
            << c.Steps << " " << c.Greats << " " << c.Cost;
}

TEST_F(FlambeGame, InitRefusesWhatItCannotPlay)
{
    // In Lua 0/0 is NaN, for which every ordered comparison is false, so a plain "not above 0"
    // test written as a less-or-equal would let it through.
    expectRefusals(
        {
            {"Game.CoverLidTimeMax = 0", "CoverLidTimeMax"},
            {"Game.CoverLidTimeMax = -5", "CoverLidTimeMax"},
            {"Game.TimeLimit = 0/0", "TimeLimit"},
            {"Game.Liguor = 'Wine'", "Liguor"},
            {"Game.MatchBoxPrepare = 'Pan'", "match_glow"},
            {"Game.Pan = 'Fire'", "Point01"},
            {"Game.JudgeCoverLidBad = nil", "JudgeCoverLidBad"},
        },
        [this] { return Game->init(); });
}

TEST_F(FlambeGame, TheBottleIsTakenAndPouredByTilting)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_FLOAT_EQ(Game->m_fire->getRootNode()->getRotation().X, 0.537029f);
    Game->update(16);
    EXPECT_EQ(Game->m_state, 1);
    EXPECT_TRUE(Game->m_liguorGlow->getRootNode()->isVisible());
    EXPECT_TRUE(touch(0, 400, 100));
    EXPECT_STREQ(Game->m_liguor->getCurrentAnimName(), "prepare");
    EXPECT_FALSE(Game->m_liguorGlow->getRootNode()->isVisible());
    finish(Game->m_liguor);
    Game->update(16);
    ASSERT_EQ(Game->m_state, 2);
    // The tilt threshold is inclusive: 0.49 leaves the step at 0 and 0.5 pours.
    Tilt.m_Y = 0.49f;
    Game->update(16);
    EXPECT_EQ(Game->m_step, 0);
    Tilt.m_Y = 0.5f;
    Game->update(16);
    EXPECT_EQ(Game->m_step, 1);
    EXPECT_EQ(Game->m_Score.m_Great, 1);
    // The tilt is still 0.5 here, so this update also shows that a held tilt does not score again.
    finish(Game->m_liguor);
    Game->update(16);
    EXPECT_EQ(Game->m_state, 3);
    EXPECT_EQ(Game->m_Score.m_Great, 1) << "poured once";
}

TEST_F(FlambeGame, StrokesLightTheMatchAtTheNextSlowMove)
{
    readyToStrike();
    ASSERT_TRUE(touch(0, 190, 150));
    touch(2, 240, 150);
    touch(2, 290, 150); // 50 and 50: the 100 pixels are used up
    EXPECT_EQ(Game->m_matchState, 1);
    // A move of 30 pixels is still too fast to light the ready match; the 2 pixels that follow are
    // slow enough.
    touch(2, 320, 150);
    EXPECT_EQ(Game->m_state, 4) << "not lit until a slow move";
    touch(2, 322, 150);
    EXPECT_EQ(Game->m_state, 5);
    EXPECT_EQ(Game->m_step, 2);
    EXPECT_EQ(Game->m_Score.m_Great, 1);
}

TEST_F(FlambeGame, AStrokeOf61PixelsBreaksTheMatch)
{
    // With 50 pixels to rub, the first stroke already readies the match, so the break that follows
    // is shown to override a ready match.
    script("Game.LengthToFireMatch = 50");
    readyToStrike();
    ASSERT_TRUE(touch(0, 190, 150));
    touch(2, 250, 150); // 60 is a stroke: the 50 pixels are used up
    EXPECT_EQ(Game->m_matchState, 1);
    touch(2, 311, 150); // 61 breaks it even so
    EXPECT_EQ(Game->m_matchState, 2);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    EXPECT_EQ(Game->m_state, 4);
    touch(2, 262, 150);
    EXPECT_EQ(Game->m_state, 4) << "a broken match never lights";
    // The new match comes only when the breaking clip has ended, and the finger is forgotten with
    // the old one, so a fresh press is needed to strike again.
    finish(Game->m_matchPrepare);
    Game->update(16);
    EXPECT_EQ(Game->m_matchState, 0);
    EXPECT_EQ(Game->m_touchId, -1);
    touch(1, 262, 150);
    EXPECT_EQ(Game->m_strikeLeft, 50) << "the new match starts with the full length";
}

TEST_F(FlambeGame, TheBurningMatchIsCarriedOverThePan)
{
    const struct
    {
        int X, Y;
        int Great, Good;
    } cases[] = {{300, 120, 1, 0}, {230, 130, 0, 1}};
    for (const auto& c : cases) {
        // Each row gets a fresh game. The fixture must be left set up at the end of the loop,
        // because the framework calls TearDown once more.
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        Game->setState(5);
        // A touch far from the match is released at once.
        EXPECT_TRUE(touch(0, 200, 200));
        EXPECT_EQ(Game->m_touchId, -1);
        ASSERT_TRUE(touch(0, 380, 90));
        // At height 100 the match is not yet over the pan, whichever x it has; only the second,
        // lower move ends the phase.
        touch(2, c.X, 100);
        EXPECT_EQ(Game->m_state, 5);
        touch(2, c.X, c.Y);
        EXPECT_EQ(Game->m_state, 6);
        EXPECT_EQ(Game->m_Score.m_Great, c.Great);
        EXPECT_EQ(Game->m_Score.m_Good, c.Good);
        EXPECT_TRUE(Game->m_fire->getRootNode()->isVisible());
        // Three of four steps make 75 percent, whether the carry was great or good.
        EXPECT_EQ(Game->evaluateProgress(), 75);
    }
}

TEST_F(FlambeGame, TheLidIsJudgedByTheFlamesTime)
{
    const struct
    {
        int Burnt; // ms the flames burn before the swipe
        int Great, Good, Bad;
    } cases[] = {{3000, 1, 0, 0},
                 {3300, 1, 0, 0},
                 {2200, 0, 1, 0},
                 {4000, 0, 0, 0}, // between GOOD and BAD: no judgement
                 {4500, 0, 0, 1}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        burning();
        // Steps of 100 ms: a row of 3000 runs 30 updates before the swipe.
        for (int t = 0; t < c.Burnt; t += 100)
            Game->update(100);
        ASSERT_TRUE(touch(0, 240, 100));
        // Eleven pixels downwards are enough to cover the pan; the judgement itself falls in the
        // next update.
        ASSERT_TRUE(touch(2, 240, 111));
        EXPECT_TRUE(Game->m_lidCovered);
        Game->update(16);
        EXPECT_EQ(Game->m_Score.m_Great, c.Great) << c.Burnt;
        EXPECT_EQ(Game->m_Score.m_Good, c.Good) << c.Burnt;
        EXPECT_EQ(Game->m_Score.m_Bad, c.Bad) << c.Burnt;
        EXPECT_EQ(Game->m_EndState, 0);
        finish(Game->m_lid);
        Game->update(16);
        EXPECT_EQ(Game->m_state, 9);
    }
}

TEST_F(FlambeGame, FlamesPastTheMaximumAreBad)
{
    burning();
    // The bound is inclusive, so 61 updates pass 6100 ms, beyond the 6000 maximum, and the
    // recorded time must still read 6000.
    for (int t = 0; t <= 6000; t += 100)
        Game->update(100);
    EXPECT_EQ(Game->m_state, 8);
    EXPECT_EQ(Game->m_lidTime, 6000);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    // A bad lid completes the fourth step all the same, but with a great lost the best rank is out
    // of reach.
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_LE(Game->evaluateRank(), 2);
    Game->update(16);
    EXPECT_EQ(Game->m_state, 9);
    // The closing wait must be exceeded: 2000 ms is not enough, 2001 is.
    EXPECT_FALSE(Game->update(2000));
    EXPECT_TRUE(Game->update(1));
}

TEST_F(FlambeGame, ATimeUpEndsThePlayUnfinished)
{
    ASSERT_EQ(Game->init(), 0);
    Game->setState(4);
    // One step of four gives 25 percent, and an unfinished play ranks 0.
    Game->m_step = 1;
    Game->timeOver();
    EXPECT_EQ(Game->m_state, 9);
    EXPECT_EQ(Game->evaluateProgress(), 25);
    EXPECT_EQ(Game->evaluateRank(), 0);
    EXPECT_NE(Game->m_EndState, 0);
    Game->update(2001);
    EXPECT_EQ(Game->m_state, 10);
}
