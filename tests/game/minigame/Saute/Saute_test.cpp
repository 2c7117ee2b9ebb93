/*
 * Checks the frying game one update method at a time, on a stage with two bowls of two pieces
 * each. A stage number says what the player is doing: advanceStage() moves it by the flags that
 * input and animations leave behind, and stage 6 with food in the pan is where cooking, smoke,
 * glow and hints are checked. Pieces add their share to the common progress and report burning to
 * the common score. The tests call init() first, mostly pour everything at once, and pass in
 * chosen frame times in milliseconds to land exactly on a limit or just past it.
 */
#include "game/minigame/Saute/Saute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2World.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/PanSamples.h"

namespace
{

using phys2d::b2Vec2;
using viz::core::vector3df;

class SauteGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        stage(test::sauteObjects(), test::sauteSettings());
        Game = std::make_unique<Saute>();
    }
    void TearDown() override
    {
        // The game is destroyed before the stage, while the scene objects and nodes it refers to
        // still exist.
        Game.reset();
        MinigameStage::TearDown();
    }
    //! Both bowls poured into the pan at once.
    void pourAll()
    {
        // Two pieces of type 0 come first and then two of type 1, so foods[0] and foods[1] share a
        // type and foods[2] is of the other. Stage 6 is set by hand in place of the carrying and
        // pouring that lead to it.
        Game->AddFood(0, 2);
        Game->AddFood(1, 2);
        Game->stage = 6;
    }

    std::unique_ptr<Saute> Game;
};

} // namespace

TEST(SautePlaces, ThePlateStandsOnTheFourthBowlPlaceAndFourteenEggsLieRoundThePan)
{
    EXPECT_EQ(Saute::PlatePos, Saute::BowlPos[3]);
    EXPECT_EQ(Saute::BowlPos[0], vector3df(27.f, 5.f, 1.f));
    // The count has to match the number of pieces in a scrambled egg, because piece i is put at
    // eggpos[i].
    ASSERT_EQ(Saute::eggpos.size(), 14u);
    EXPECT_FLOAT_EQ(Saute::eggpos[0].x, 0.744f);
    EXPECT_FLOAT_EQ(Saute::eggpos[13].y, 4.04f);
    // Counts the places whose distance from the centre lies between 4.4 and 6. Twelve form the
    // ring and the other two lie outside these limits.
    int ring = 0;
    for (const b2Vec2& p : Saute::eggpos)
        ring += p.Length() > 4.4f && p.Length() < 6.f;
    EXPECT_EQ(ring, 12);
}

TEST_F(SauteGame, InitSetsThePanUpAndRefusesWhatItCannotPlay)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->stage, 1);
    EXPECT_EQ(Game->smokeLevel, -1);
    EXPECT_EQ(Game->bowls.size(), 2u);
    // Two types of two pieces make a pool of four, so each piece is worth 1/4 of the progress.
    EXPECT_EQ(Game->foodPool.size(), 4u);
    EXPECT_FLOAT_EQ(Game->foodPool.front()->share, 0.25f);
    EXPECT_FLOAT_EQ(Game->bowls[1].timeHotGood, 8000.f);
    EXPECT_FALSE(Game->turnerReset);
    EXPECT_FLOAT_EQ(Game->dragPlane.D, 6.f);
    EXPECT_FLOAT_EQ(Game->turnerPlane.D, 13.f);
    EXPECT_EQ(Game->turnerBody->GetPosition(), Saute::TurnBodyInitPos);
    // Brings the first bowl in, which is why nextBowl is already 1 while bowl 0 is the visible
    // one.
    Game->initialInit();
    EXPECT_EQ(Game->nextBowl, 1);
    EXPECT_TRUE(Game->bowls[0].bowl->getRootNode()->isVisible());

    // Every row must make init() fail with the given message. 0/0 is not a number in Lua, and each
    // comparison with it is false, so a range check has to be written so that such a value fails
    // it. A texture path that climbs out of its folder with ".." is refused as well.
    expectRefusals(
        {
            {"Game.Config.timelimit = nil", "Game.Config.timelimit is no number"},
            {"Game.Config.TypeNo = 0", "Game.Config.TypeNo is out of range"},
            {"Game.Config.FoodNum = 0/0", "Game.Config.FoodNum is out of range"},
            {"Game.Config.Type1.Type = 8", "Game.Config.Type1.Type is out of range"},
            {"Game.Config.Type1 = nil", "Game.Config.Type1 is no table"},
            {"Game.Config.FoodRule.FoodType1.Time_Good_Burnt = nil",
             "FoodType1.Time_Good_Burnt is no number"},
            {"Game.Config.FoodRule.FoodType0.Burnt = '../x.tga'",
             "FoodType0.Burnt is no content path"},
            {"Game.Config.FoodRule.FoodType0.width = 0", "FoodType0.width is out of range"},
            {"Game.Config.FoodRule.FoodType0.shapeIsCircle = true",
             "FoodType0.radius is no number"},
            {"Game.Resources.FoodBowl1 = nil", "has no bowl object"},
            {"Game.Resources.Smoke03 = nil", "Game.Resources.Smoke03 is no table"},
            {"Game.Resources.Turner.Name = 'Plate'", "no the turner's Plane01"},
            {"Game.Resources.Pan.Name = 'Nothing'", "Pan.Name names no loaded scene object"},
            // The scrambled-egg flag is read before the resources that need it.
            {"Game.Config.IsEggScramble = true", "Game.Resources.egg1 is no table"},
            {"Game.Config.ZheDieBing = true", "ZheDieBingMorphNode1 is no table"},
        },
        [this] { return Game->init(); });
}

TEST_F(SauteGame, TheStageMachineMovesOneStepAFrame)
{
    ASSERT_EQ(Game->init(), 0);
    // Stages lists the number expected after each successive call. A repeated number, such as 2,
    // 2, checks that the machine rests there; a row ending in 8 shows the way out once time is up.
    const struct
    {
        const char* Name;
        int From, Prev;
        bool Taken, OverPan, PutBack, TimeOver;
        std::vector<int> Stages;
    } cases[] = {
        {"start", 1, 0, false, false, false, false, {2, 2}},
        {"take from 2", 2, 1, true, false, false, false, {3, 3}},
        {"carried when the time runs out", 3, 2, false, false, false, true, {2, 8}},
        {"carried from 6 when the time runs out", 3, 6, false, false, false, true, {6, 8}},
        {"let go as the time runs out", 3, 2, false, false, true, true, {0, 1, 2, 8}},
        {"over the pan", 3, 2, false, true, false, false, {4, 4}},
        {"let go", 3, 6, false, false, true, false, {6, 6}},
        {"taken as the time runs out", 2, 1, true, false, false, true, {8}},
    };
    for (const auto& c : cases) {
        Game->stage = c.From;
        // prevStage tells where a carried bowl was picked up. Letting go returns to 6 if it came
        // from there, but goes back through 0 and 1 if it was taken in stage 2.
        Game->prevStage = c.Prev;
        Game->bowlTaken = c.Taken;
        Game->bowlOverPan = c.OverPan;
        Game->bowlPutBack = c.PutBack;
        // Both flags are set together. A carried bowl first goes back to the stage it came from,
        // and the machine reaches 8 on the following call; from stage 2 it goes there directly,
        // even with a bowl just taken.
        Game->timeOverFlag = Game->finishRequested = c.TimeOver;
        for (int expected : c.Stages) {
            Game->advanceStage();
            EXPECT_EQ(Game->stage, expected) << c.Name;
        }
    }
}

TEST_F(SauteGame, TheFinishButtonWaitsForExactlyTheDishesIngredientsAllGood)
{
    ASSERT_EQ(Game->init(), 0);
    Game->stage = 6;
    // Half of the four pieces are in the pan, so the button stays off at first even when both are
    // good.
    Game->AddFood(0, 2);
    Game->UpdateHud();
    EXPECT_FALSE(Game->finishEnabled);
    for (SauteFood* food : Game->foods)
        food->cookState = SauteFood::Good;
    Game->UpdateHud();
    EXPECT_FALSE(Game->finishEnabled) << "two of four";
    Game->AddFood(1, 2);
    Game->foods[2]->cookState = SauteFood::Good;
    Game->UpdateHud();
    EXPECT_FALSE(Game->finishEnabled) << "one still raw";
    // A burnt piece counts as finished for the button. What holds it back is a piece still raw or
    // one not yet poured.
    Game->foods[3]->cookState = SauteFood::Burnt;
    Game->UpdateHud();
    EXPECT_TRUE(Game->finishEnabled);
    // The pool is empty: another pour adds nothing.
    Game->AddFood(1, 2);
    EXPECT_EQ(Game->foods.size(), 4u);

    Game->burntReported[1] = true;
    // The press is passed on through the listener, and the following UpdateHud() turns it into the
    // request to finish with end state 1.
    Game->sauteButtonListener->OnFSCommand("MixingButtonPressed", "");
    Game->UpdateHud();
    EXPECT_TRUE(Game->finishRequested);
    EXPECT_EQ(Game->m_EndState, 1);
    Game->sauteButtonListener->OnFSCommand("MixingButtonReleased", "");
    EXPECT_FALSE(Game->sauteButtonListener->pressed);
}

TEST_F(SauteGame, ProgressAndRank)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->evaluateProgress(), 0);
    pourAll();
    // The four shares are added up. 4 * 0.24875 is 99.5 percent and shows as 100, while 98.6 is
    // cut to 98, so this is not plain rounding. Food that is just short of good can therefore
    // still reach 100.
    const struct
    {
        float Share;
        int Progress;
    } shares[] = {{0.24875f, 100}, {0.2475f, 99}, {0.2465f, 98}, {0.125f, 50}, {0.f, 0}};
    for (const auto& s : shares) {
        for (SauteFood* food : Game->foods)
            food->progress = s.Share;
        EXPECT_EQ(Game->evaluateProgress(), s.Progress) << s.Share;
    }

    // One bad mark or time running out gives 0 whatever else was scored. For the top rank the cost
    // has to stay under 45000, as 44999 and 45000 show, and one good among five greats already
    // lowers it to 2.
    const struct
    {
        int Great, Good, Bad;
        bool TimeOver;
        int Cost;
        int Rank;
    } ranks[] = {{3, 0, 0, false, 44999, 3}, {3, 0, 0, false, 45000, 2}, {0, 0, 0, false, 45000, 1},
                 {5, 1, 0, false, 20000, 2}, {2, 2, 0, false, 20000, 1}, {9, 0, 1, false, 20000, 0},
                 {9, 0, 0, true, 20000, 0}};
    for (const auto& r : ranks) {
        Game->m_Score.m_Great = r.Great;
        Game->m_Score.m_Good = r.Good;
        Game->m_Score.m_Bad = r.Bad;
        Game->timeOverFlag = r.TimeOver;
        Game->m_CostTime = r.Cost;
        EXPECT_EQ(Game->evaluateRank(), r.Rank) << r.Great << " " << r.Good << " " << r.Cost;
    }
}

TEST_F(SauteGame, IngredientsCookThroughSixStatesAndBurnOnceAPour)
{
    ASSERT_EQ(Game->init(), 0);
    pourAll();
    SauteFood* food = Game->foods[0];
    // Progress grows with the cook time until good, then stays below the share.
    const struct
    {
        long Dt;
        SauteFood::CookState State;
        float ProgressAt;
    } steps[] = {{3000, SauteFood::Raw, 3000},      {1, SauteFood::Hot, 3001},
                 {5998, SauteFood::HalfGood, 8999}, {1, SauteFood::HalfGood, 8999},
                 {1, SauteFood::Good, 8999},        {5999, SauteFood::HalfBurnt, 8999},
                 {1, SauteFood::Burnt, 8999}};
    for (const auto& s : steps) {
        food->UpdateTime(s.Dt);
        EXPECT_EQ(food->cookState, s.State) << food->cookTime;
        // The progress is the share of 1/4 times the cook time over 9000, and it stops growing at
        // 8999. That leaves 0.24997, which the total still shows as 100.
        EXPECT_NEAR(food->progress, 0.25f * s.ProgressAt / 9000.f, 1e-5f) << food->cookTime;
    }
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    // Another ingredient of the same pour burns without a further bad.
    for (int i = 0; i < 6; ++i)
        Game->foods[1]->UpdateTime(20000);
    EXPECT_EQ(Game->foods[1]->cookState, SauteFood::Burnt);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    // A new pour of the type counts its burning again.
    Game->burntReported[0] = false;
    Game->foods[1]->cookState = SauteFood::HalfBurnt;
    Game->foods[1]->UpdateTime(1);
    EXPECT_EQ(Game->m_Score.m_Bad, 2);

    // The burn-everything jump moves one state a call.
    SauteFood* raw = Game->foods[2];
    for (SauteFood::CookState expected :
         {SauteFood::Hot, SauteFood::HalfGood, SauteFood::Good, SauteFood::HalfBurnt}) {
        // Even a million milliseconds in one call does not skip a state, so the piece shows each
        // look on its way to burnt.
        raw->UpdateTime(1000000);
        EXPECT_EQ(raw->cookState, expected);
    }
}

TEST_F(SauteGame, ThePanStepsOnceUpTo15MsAndTwiceBeyondAndKeepsFoodInItsCircle)
{
    ASSERT_EQ(Game->init(), 0);
    pourAll();
    // A speed of 10 is damped to 10 / (1 + 20h) within a step. At 15 ms that is 10 / 1.3 and a way
    // of 0.115. At 33 ms the time is halved to whole steps of 16 ms, and the second step starts
    // from the speed already damped, 0.213 in all.
    const struct
    {
        long Dt;
        float Expected;
    } frames[] = {// One step of h: v/(1 + 20h) travels h times that.
                  {15, 0.015f * 10.f / 1.3f},
                  // Two steps of 16 ms.
                  {33, 0.016f * 10.f / 1.32f + 0.016f * 10.f / (1.32f * 1.32f)}};
    for (const auto& f : frames) {
        phys2d::b2Body* body = Game->foods[0]->body;
        body->SetXForm(b2Vec2(0.f, 0.f), 0.f);
        body->SetLinearVelocity(b2Vec2(10.f, 0.f));
        // The other three pieces are moved well away, so no collision disturbs the distance
        // travelled by the first.
        Game->foods[1]->body->SetXForm(b2Vec2(0.f, 9.f), 0.f);
        Game->foods[2]->body->SetXForm(b2Vec2(0.f, -9.f), 0.f);
        Game->foods[3]->body->SetXForm(b2Vec2(-9.f, 0.f), 0.f);
        Game->UpdatePhysic(f.Dt);
        EXPECT_NEAR(body->GetPosition().x, f.Expected, 2e-3f) << f.Dt;
    }

    // The pan's radius is 11.5, or 6.5 for the special level, or 10 for a scrambled egg.
    const struct
    {
        bool Egg, Special;
        float Radius;
    } pans[] = {{false, false, 11.5f}, {false, true, 6.5f}, {true, false, 10.f}};
    for (const auto& p : pans) {
        Game->eggScramble = p.Egg;
        Game->specialLevel = p.Special;
        // (30, 40) is 50 from the centre in the direction (0.6, 0.8), so a piece pulled back to
        // the rim lands at those fractions of the radius. The body has to move with the drawn
        // object and keep its angle of 0.5; the piece at (1, 2) is inside and stays.
        Game->foods[0]->body->SetXForm(b2Vec2(30.f, 40.f), 0.5f);
        Game->foods[1]->body->SetXForm(b2Vec2(1.f, 2.f), 0.f);
        Game->UpdateFoodPos();
        const vector3df at = Game->foods[0]->object->getPosition();
        EXPECT_NEAR(at.X, 0.6f * p.Radius, 1e-4f) << p.Radius;
        EXPECT_NEAR(at.Y, 0.8f * p.Radius, 1e-4f) << p.Radius;
        EXPECT_NEAR(at.Z, p.Egg ? 6.f - 2.9f : 6.f, 1e-4f);
        EXPECT_NEAR(Game->foods[0]->body->GetPosition().x, 0.6f * p.Radius, 1e-4f);
        EXPECT_FLOAT_EQ(Game->foods[0]->body->GetAngle(), 0.5f);
        EXPECT_FLOAT_EQ(Game->foods[1]->object->getPosition().X, 1.f);
    }
}

TEST_F(SauteGame, ATossLiftsTheFoodAlongThePansClip)
{
    ASSERT_EQ(Game->init(), 0);
    pourAll();
    Game->foods[0]->body->SetXForm(b2Vec2(2.f, 3.f), 0.f);
    // Stage 7 is the toss. In it the height of the food follows the position of the pan's clip, so
    // the clip must be playing before UpdateFoodPos() reads it.
    Game->stage = 7;
    Game->pan->playAnim("pan_anima", false);
    Game->UpdateFoodPos();
    // At the clip's start t = -0.5: the food rests on the pan.
    EXPECT_NEAR(Game->foods[0]->object->getPosition().Z, 6.f, 1e-3f);
    // Moves the clip to 50, where the food hangs 5 units above its resting height of 6.
    Game->pan->getTimeline()->jumpTo(50);
    Game->UpdateFoodPos();
    EXPECT_NEAR(Game->foods[0]->object->getPosition().Z, 11.f, 1e-3f);
}

TEST_F(SauteGame, TheTurnerFollowsTheFingerAtMost100UnitsASecond)
{
    // The finger is offset by (3.6, -6.8) from where the turner should be. 33.6 - 3.6 is 30 units
    // in 30 ms, a speed of 1000, cut to 100; 3.9 leaves 0.3 in 30 ms, a speed of 10, which passes
    // unchanged.
    const struct
    {
        vector3df Drag;
        long Dt;
        bool Moves;
        b2Vec2 Velocity;
    } cases[] = {{vector3df(33.6f, -6.8f, 0.f), 30, true, b2Vec2(100.f, 0.f)},
                 {vector3df(3.9f, -6.8f, 0.f), 30, true, b2Vec2(10.f, 0.f)},
                 {vector3df(3.6f, -9.8f, 0.f), 1000, true, b2Vec2(0.f, -3.f)},
                 {vector3df(33.6f, -6.8f, 0.f), 0, false, b2Vec2(0.f, 0.f)}};
    for (const auto& c : cases) {
        b2Vec2 v(0.f, 0.f);
        // A frame of 0 ms answers false and leaves v alone, because the distance cannot be divided
        // by no time.
        EXPECT_EQ(Saute::turnerVelocity(c.Drag, b2Vec2(0.f, 0.f), c.Dt, v), c.Moves) << c.Dt;
        EXPECT_NEAR(v.x, c.Velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.Velocity.y, 1e-3f);
    }
}

TEST_F(SauteGame, NeglectSmokesThenBurnsEverything)
{
    ASSERT_EQ(Game->init(), 0);
    pourAll();
    // The neglect time runs through 5999, 6000, 9999, 10000, 16000 and 16001. Light smoke begins
    // on reaching 6000, heavy smoke with one bad on reaching 10000, but burning needs more than
    // 16000.
    const struct
    {
        long Dt;
        int Smoke;
        int Bads;
        bool Burnt;
    } frames[] = {{5999, -1, 0, false}, {1, 1, 0, false},    {3999, 1, 0, false},
                  {1, 3, 1, false},     {6000, 3, 1, false}, {1, 3, 1, true}};
    for (const auto& f : frames) {
        Game->UpdatePanSmoke(f.Dt);
        EXPECT_EQ(Game->smokeLevel, f.Smoke) << Game->neglectTime;
        EXPECT_EQ(Game->m_Score.m_Bad, f.Bads) << Game->neglectTime;
        EXPECT_EQ(Game->burnAllDone, f.Burnt) << Game->neglectTime;
        // Burning takes the pieces one state on from raw in that frame and does not make them
        // burnt at once.
        EXPECT_EQ(Game->foods[0]->cookState != SauteFood::Raw, f.Burnt) << Game->neglectTime;
        if (Game->neglectTime == 6000) {
            EXPECT_TRUE(Game->smokeObjects[1]->getRootNode()->isVisible());
        }
        if (Game->neglectTime == 10000) {
            EXPECT_TRUE(Game->smokeObjects[3]->getRootNode()->isVisible());
        }
    }

    // Care clears heavy smoke without a good; neglect burns again later.
    Game->neglectTime = 0;
    Game->UpdatePanSmoke(16);
    EXPECT_EQ(Game->smokeLevel, -1);
    EXPECT_FALSE(Game->burnAllDone);
    EXPECT_EQ(Game->m_Score.m_Good, 0);
    Game->neglectTime = 16001;
    Game->UpdatePanSmoke(16);
    EXPECT_TRUE(Game->burnAllDone);
}

TEST_F(SauteGame, LaterBowlsGlowWhenTheirFoodWouldBeGoodWithTheFirst)
{
    ASSERT_EQ(Game->init(), 0);
    // The second food needs 8000 ms and the first 20000, so both are good together if the second
    // goes in after 12000. The glow begins once the clock has passed that moment, at 12001.
    Game->bowls[0].timeHotGood = 20000.f;
    Game->bowls[1].timeHotGood = 8000.f;
    Game->stage = 6;
    Game->cookClockOn = true;
    Game->cookClock = 11990;
    Game->UpdateBowlGlow(10);
    EXPECT_FALSE(Game->bowls[1].glowing) << "at 12000";
    Game->UpdateBowlGlow(1);
    EXPECT_TRUE(Game->bowls[1].glowing);
    EXPECT_EQ(Game->cookClock, 12001);

    // Not while a poured bowl leaves and the next arrives.
    Game->bowls[1].glowing = false;
    // The clock is already past the limit, so without the swap flag nothing in the time would keep
    // the glow off.
    Game->bowlSwapping = true;
    Game->nextBowl = 2;
    Game->UpdateBowlGlow(1);
    EXPECT_FALSE(Game->bowls[1].glowing);
}

TEST_F(SauteGame, TheTossHintShowsFiveSecondsAfterTheFirstGrabUntilATossAndPulsesAlternate)
{
    ASSERT_EQ(Game->init(), 0);
    pourAll();
    Game->turnerGrabbed = true;
    Game->UpdateScoopGlow();
    Game->UpdateScoopGlow();
    EXPECT_EQ(Game->scoopGlowState, 2);
    // The first call with 0 ms only starts the wait. After exactly 5000 ms the hint is still in
    // state 1, one more millisecond takes it to 2 and the following call to 3.
    Game->UpdateShakeHint(0);
    Game->UpdateShakeHint(5000);
    EXPECT_EQ(Game->shakeHintState, 1);
    Game->UpdateShakeHint(1);
    EXPECT_EQ(Game->shakeHintState, 2);
    Game->UpdateShakeHint(1);
    EXPECT_EQ(Game->shakeHintState, 3);

    AccelerometerBase tilt;
    tilt.m_Z = -2.5f;
    Application::GetInstance()->m_Accelerometer = &tilt;
    // The device is held at -2.5 the whole time, so the pulse comes on every second poll and does
    // not stay on.
    const bool pulses[] = {true, false, true, false};
    for (bool pulse : pulses) {
        Game->pollInput();
        EXPECT_EQ(Game->input->shakePulse, pulse);
    }
    tilt.m_Z = -2.f;
    // Polled twice, because a single poll might fall on the silent turn and hide a pulse that
    // should not be there.
    Game->pollInput();
    Game->pollInput();
    EXPECT_FALSE(Game->input->shakePulse) << "-2 g is no jerk";

    // Tossing while the pan smokes lightly counts a good and ends the hint.
    Game->smokeLevel = 1;
    Game->neglectTime = 7000;
    tilt.m_Z = -2.5f;
    Game->pollInput();
    // UpdateSaute() acts on the pulse that pollInput() has just stored, so the order matters. It
    // only requests the toss and lets go of the turner; advanceStage() then enters stage 7, which
    // is what ends the hint.
    Game->UpdateSaute();
    EXPECT_TRUE(Game->tossRequested);
    EXPECT_TRUE(Game->turnerReset);
    EXPECT_FALSE(Game->turnerGrabbed);
    EXPECT_EQ(Game->neglectTime, 0);
    EXPECT_EQ(Game->m_Score.m_Good, 1);
    Game->advanceStage();
    EXPECT_EQ(Game->stage, 7);
    Game->UpdateShakeHint(16);
    EXPECT_EQ(Game->shakeHintState, 4);
}

TEST_F(SauteGame, APouredBowlLeavesAndTheNextComes)
{
    ASSERT_EQ(Game->init(), 0);
    Game->initialInit();
    Game->stage = 4;
    Game->takeBowl(Game->bowls[0]);
    Game->bowlTaken = false;
    Game->UpdateAnimNotify();
    EXPECT_TRUE(Game->foods.empty()) << "pours when the bowl's clip ends";
    // Jumps to the end of the clip, since the food drops into the pan only once the clip has
    // finished. The carried type goes back to -1, meaning that no bowl is held.
    Game->carriedBowl->getTimeline()->jumpTo(1000);
    Game->UpdateAnimNotify();
    EXPECT_EQ(Game->foods.size(), 2u);
    EXPECT_TRUE(Game->pourDone);
    EXPECT_TRUE(Game->bowlSwapping);
    EXPECT_EQ(Game->carriedType, -1);
    // Jumps the clips to their end in each pass so that UpdateOutAndCome() can move on without
    // waiting for real time. leavingBowl may be null between the two bowls, and 200 passes bound
    // the loop.
    for (int i = 0; i < 200 && Game->bowlSwapping; ++i) {
        Game->bowls[0].bowl->getTimeline()->jumpTo(1000);
        if (Game->leavingBowl)
            Game->leavingBowl->getTimeline()->jumpTo(1000);
        Game->UpdateOutAndCome();
    }
    EXPECT_FALSE(Game->bowlSwapping);
    EXPECT_EQ(Game->nextBowl, 2);
    // At the end leavingBowl refers to the bowl that has just arrived, not to the one that was
    // poured.
    EXPECT_EQ(Game->leavingBowl, Game->bowls[1].bowl);
    EXPECT_TRUE(Game->bowls[1].bowl->getRootNode()->isVisible());
}

TEST_F(SauteGame, AScrambledEggOfFourteenPiecesCooksToFullProgress)
{
    // Drops the default stage and restarts from the base class, because the fixture's own SetUp()
    // would stage the two bowls again. The added settings come last, so they replace the values
    // set earlier in the text.
    TearDown();
    GameObjectTest::SetUp();
    std::map<std::string, std::string> objects = test::sauteObjects();
    std::string settings = test::sauteSettings() +
                           "Game.Config.IsEggScramble = true\nGame.Config.FoodNum = 14\n"
                           "Game.Config.TypeNo = 1\nGame.Config.Type0 = { Type = 8, Number = 1 }\n";
    for (int i = 1; i <= 14; ++i) {
        char file[96];
        // The number is written with two digits, as in eggPlane_01, while the bowl names and
        // resource keys use the plain number.
        std::snprintf(file, sizeof(file), "data/gfx/3d/Minigames/saute/eggPlane/eggPlane_%02d.bdae",
                      i);
        objects[file] = "node Egg\nplane Egg 3 3\n";
        objects["EggBowl" + std::to_string(i)] = "node EggBowl\nnode dishes parent EggBowl\n"
                                                 "box dishes 6 6 3\nnode plates_glow parent "
                                                 "EggBowl\nplane plates_glow 8 8\n";
        settings += "Game.Resources.egg" + std::to_string(i) + " = { Name = 'EggBowl" +
                    std::to_string(i) + "' }\n";
    }
    stage(objects, settings);
    Game = std::make_unique<Saute>();
    ASSERT_EQ(Game->init(), 0);
    EXPECT_TRUE(Game->foodPool.empty());
    EXPECT_EQ(Game->bowlObjects.size(), 22u);
    // The egg does not draw on the pool, which stays empty; this one call makes all 14 pieces and
    // puts each at its own place.
    Game->AddScrambledEgg();
    ASSERT_EQ(Game->foods.size(), 14u);
    EXPECT_EQ(Game->foods[7]->body->GetPosition(), Saute::eggpos[7]);
    EXPECT_FLOAT_EQ(Game->foods[0]->share, 1.f / 14.f);
    for (int step = 0; step < 5; ++step) {
        // 8999 ms brings the progress to its highest value in the first pass, which shows as 100.
        // The four further passes move each piece on by one state a call.
        for (SauteFood* food : Game->foods)
            food->UpdateTime(step == 0 ? 8999 : 3001);
        if (step == 0) {
            EXPECT_EQ(Game->evaluateProgress(), 100);
        }
    }
    // Each state reached changes the pan once for all the pieces.
    EXPECT_EQ(Game->eggPanStep, 5);
    Game->UpdateFoodPos();
    EXPECT_NEAR(Game->foods[0]->object->getPosition().Z, 6.f - 2.9f, 1e-4f);
}
