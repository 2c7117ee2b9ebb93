/*
 * Tests the cutting game at two levels, both on the stage that CutStage sets up. The CutGame tests
 * change the script, call init() and then drive single methods such as CutSlice, KnifeMoving or
 * resultIndex, reading the outcome from the game's fields. The CutPlay test adds a camera, a touch
 * dispatcher and one shared clock, and plays a whole game frame by frame. Script changes must come
 * before init(), which builds the units and result records from them. Tests that walk through a
 * table of cases rebuild the stage where cuts or gestures would carry over.
 */
#include "game/minigame/Cut/Cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/Cut/CSliceStuffUnit.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/CutStage.h"

using viz::core::vector3df;

namespace
{

// Adds short ways to set up one unit, cut it, read the score and send touches. Game, Objects,
// script(), logged() and groups() come from the base classes; nothing here calls init() until a
// test or unitOf() does.
class CutGame : public test::CutStage
{
protected:
    //! The game made ready with the unit of the model (n slices) as its
    //! only one, resting and prepared for cutting.
    Cut::CSliceStuffUnit& unitOf(const char* model)
    {
        // The whole Game.Config is replaced, so the stage's own ingredients are gone and unit 0 is
        // the only one. Call this once per stage, since it runs init().
        script(std::string("Game.Config = { Stuff_0 = { PreSlicedStuff = '") + model +
               "', INGREDIENT_COUNT = 1, CutRlt_0 = 'r0' } }");
        EXPECT_EQ(Game->init(), 0);
        // The unit is made current by hand, skipping its slide onto the board, so that a cut can
        // follow at once.
        Game->m_allStuffs.m_nCurUnit = 0;
        Cut::CSliceStuffUnit& unit = *Game->m_allStuffs.current();
        unit.InitSelf(Game.get(), false);
        return unit;
    }
    //! A stroke at the x.
    bool cut(Cut::CSliceStuffUnit& unit, float x)
    {
        // The stroke runs straight down from z 10 to z 0 at a constant x, so x alone decides which
        // slices part. The result is true for a hit and false for a miss.
        return unit.CutSlice(vector3df(x, 0.f, 10.f), vector3df(x, 0.f, 0.f), Game.get());
    }
    vector3df at(const Cut::CSliceStuffUnit& unit, int slice) const
    {
        return unit.m_objSubSlices[static_cast<size_t>(slice)]->getPosition();
    }
    std::string score() const
    {
        // Written as great/good/bad, so "1/0/1" is one great and one bad cut and no good one.
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }
    // Phase 0 puts a finger down, 2 moves it and 1 lifts it. The map is changed before the game is
    // told, so on a lift the game no longer finds the finger among those down.
    void touch(int id, int phase, int x, int y, TouchScreenBase::TouchMap& down)
    {
        TouchScreenBase::TouchInfo t;
        t.touchId = id;
        t.phase = phase;
        t.x = x;
        t.y = y;
        if (phase == 1)
            down.erase(id);
        else
            down[id] = t;
        Game->onTouchEvent(t, down);
    }
};

} // namespace

// Cuts needed are units × (slices − 1): two units of 6 slices need 2 × 5 = 10, one unit of 7 needs
// 6. Units of one ingredient share a single record, hence three units but two records.
TEST_F(CutGame, TheScriptGivesUnitsInOrderAndARecordPerIngredient)
{
    ASSERT_EQ(Game->init(), 0);
    ASSERT_EQ(Game->m_allStuffs.m_vecUnits.size(), 3u);
    EXPECT_EQ(Game->m_nTotalCount, 3);
    const int indices[] = {0, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        const Cut::CSliceStuffUnit& unit = *Game->m_allStuffs.m_vecUnits[i];
        EXPECT_EQ(unit.m_nStuffIndex, indices[i]);
        EXPECT_EQ(unit.m_objSubSlices.size(), i < 2 ? 6u : 7u);
        EXPECT_EQ(unit.m_bHard, i < 2) << "\"soft\" makes soft units";
        EXPECT_FALSE(unit.m_objStuff->getRootNode()->isVisible()) << "copies wait hidden";
    }
    ASSERT_EQ(Game->m_vecRltInfo.size(), 2u);
    EXPECT_EQ(Game->m_vecRltInfo[0].m_nCutNeeded, 10);
    EXPECT_EQ(Game->m_vecRltInfo[0].m_vecRltObjs.size(), 4u);
    EXPECT_EQ(Game->m_vecRltInfo[1].m_nCutNeeded, 6);
    EXPECT_EQ(Game->m_nTimeLimit, 30);
    EXPECT_EQ(Game->m_fGravity, -10.f);
    EXPECT_EQ(Game->m_fSliceAngularVelocity, 8.f);
    EXPECT_EQ(Game->m_objKnife->getPosition(), vector3df(-2.f, 1.f, 0.f));
    EXPECT_FALSE(Game->m_objKnifeBlink->getMeshNode(0)->isVisible());
}

TEST_F(CutGame, TypesOtherThanSoftAndCountsFromScriptsAreKeptSafe)
{
    // Stuff_0 is limited to 64 units, Stuff_1 adds none and Bare is dropped, which leaves 64 in
    // all. Since there is no Stuff_3, reading stops there and the valid Stuff_4 is not reached.
    script("Game.Config.Stuff_0.Type = 'Soft'\nGame.Config.Stuff_0.INGREDIENT_COUNT = 1e9\n"
           "Game.Config.Stuff_1.INGREDIENT_COUNT = 0\n"
           "Game.Config.Stuff_2 = { PreSlicedStuff = 'Bare', INGREDIENT_COUNT = 3 }\n"
           "Game.Config.Stuff_4 = { PreSlicedStuff = 'Radish', INGREDIENT_COUNT = 3 }");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->m_allStuffs.m_vecUnits.size(), 64u) << "at most 64 units of an ingredient";
    EXPECT_TRUE(Game->m_allStuffs.m_vecUnits[0]->m_bHard) << "the comparison is exact";
    EXPECT_TRUE(logged("INGREDIENT_COUNT"));
    EXPECT_TRUE(logged("Bare has no slice_ nodes and is left out"));
    ASSERT_EQ(Game->m_vecRltInfo.size(), 2u) << "a count of 0 keeps its record; no table 3 ends";
    EXPECT_EQ(Game->m_vecRltInfo[1].m_nCutNeeded, 0);
}

TEST_F(CutGame, InitRefusesWhatItCannotPlay)
{
    // Each change breaks one thing in a script that otherwise starts, so the logged text shows
    // which check refused it.
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Knife = 'Spoon'", "no object for Game.Knife \"Spoon\""},
        {"Game.KinfeBlade = 'Edge'", "no part for Game.KinfeBlade \"Edge\""},
        {"Game.ChopBoard = nil", "no object for Game.ChopBoard"},
        {"Game.TimeLimit = nil", "no Game.TimeLimit"},
        {"Game.Config = {}", "Game.Config names no ingredient unit"},
        {"Game.Config.Stuff_0.PreSlicedStuff = 'Leek'", "no ingredient object Leek"},
        {"Game.Config.Stuff_1.CutRlt_0 = 'r9'", "no result object r9"},
        {"Game.Config = { Stuff_0 = { PreSlicedStuff = 'Pea', INGREDIENT_COUNT = 2 } }",
         "no ingredient needs a cut"},
    };
    // The framework has already called SetUp() and will call TearDown() after the last case, so
    // tearing down first and setting up again keeps the calls paired.
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(CutGame, ACutOfOneSliceIsGreatOfTwoGoodAndOfMoreOnBothSidesBad)
{
    // A stroke parts the slices on the side of the slice half it hits: 3.5 lies in the right half
    // of slice 1 (2 to 4), so the split falls between 1 and 2. At 0.5 nothing lies to the left of
    // slice 0, so it is split from slice 1 instead. One throw moves a slice by 1 in x, away from
    // the rest, and by 1 in z, so slice 0 thrown twice goes from x 1 to -1 and to z 2.
    const struct
    {
        const char* Model;
        std::vector<float> Strokes;
        const char* Groups;
        const char* Score;
        //! x and z of slices 0, 2 and the last after the cuts.
        float X0, Z0, X2, Z2, XLast;
    } cases[] = {
        // Onion slices lie at x 1, 3, ..., 11, each from x - 1 to x + 1.
        {"Onion", {0.5f}, "12345", "1/0/0", 0.f, 1.f, 5.f, 0.f, 11.f},
        // The second slice's right half: two fly left, thrown twice.
        {"Onion", {3.5f}, "2345", "0/1/0", -1.f, 2.f, 5.f, 0.f, 11.f},
        // Between 3 and 3: the tie keeps the left part, the right flies.
        {"Onion", {5.5f}, "012", "0/0/1", 1.f, 0.f, 5.f, 0.f, 12.f},
        // Seven: the last off, then the same middle cut is bad and the
        // right three fly, although they lie nearer the middle slice.
        {"Carrot", {13.f, 5.5f}, "012", "1/0/1", 1.f, 0.f, 5.f, 0.f, 14.f},
        // Three: one cut throws both parts twice and cuts the unit up.
        {"Radish", {0.5f}, "", "1/0/0", -1.f, 2.f, 7.f, 2.f, 7.f},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Cut::CSliceStuffUnit& unit = unitOf(c.Model);
        // For the three-slice Radish this is slice 2 itself, so X2 and XLast check the same slice.
        const int last = static_cast<int>(unit.m_objSubSlices.size()) - 1;
        for (float x : c.Strokes)
            EXPECT_TRUE(cut(unit, x)) << c.Model << " " << x;
        // The digits are the indices of the slices still lying together; an empty string means the
        // unit is cut up.
        EXPECT_EQ(groups(unit), c.Groups) << c.Model << " " << c.Strokes.back();
        EXPECT_EQ(score(), c.Score) << c.Model << " " << c.Strokes.back();
        EXPECT_FLOAT_EQ(at(unit, 0).X, c.X0) << c.Model << " " << c.Strokes.back();
        EXPECT_FLOAT_EQ(at(unit, 0).Z, c.Z0) << c.Model << " " << c.Strokes.back();
        EXPECT_FLOAT_EQ(at(unit, 2).X, c.X2) << c.Model << " " << c.Strokes.back();
        EXPECT_FLOAT_EQ(at(unit, 2).Z, c.Z2) << c.Model << " " << c.Strokes.back();
        EXPECT_FLOAT_EQ(at(unit, last).X, c.XLast) << c.Model << " " << c.Strokes.back();
        // Every stroke in the table hits, and each counts as one cut done whether it was great,
        // good or bad.
        EXPECT_EQ(Game->m_vecRltInfo[0].m_nCutDone, static_cast<int>(c.Strokes.size()));
    }
}

TEST_F(CutGame, MarginsWidenAGroupsOuterSidesAndGapsMiss)
{
    Cut::CSliceStuffUnit& unit = unitOf("Onion");
    // The first slice at x 1 has a margin of 0.2 on its outer side.
    EXPECT_FALSE(cut(unit, -0.21f));
    // Slice 0 reaches from x 0 to 2, so with the margin the group starts at -0.2, and that edge
    // itself still hits.
    EXPECT_TRUE(cut(unit, -0.2f));
    EXPECT_EQ(groups(unit), "12345");
    // Slice 0 has flown; the gap from 0 to 2 lies beside the new group's
    // margin of 0.6 (3 × 0.2): 1.3 misses, 1.4 hits slice 1.
    EXPECT_FALSE(cut(unit, 1.3f));
    // The group now starts with slice 1, whose left side is at x 2; 2 − 0.6 gives 1.4 as the new
    // edge.
    EXPECT_TRUE(cut(unit, 1.4f));
    EXPECT_EQ(groups(unit), "2345");
}

TEST_F(CutGame, EveryFifthMissIsABadEvent)
{
    Cut::CSliceStuffUnit& unit = unitOf("Onion");
    std::string bads;
    // The bad count goes up at misses 5 and 10 and stays put in between. The miss counter starts
    // again each time, which is why one more miss after these ten leaves it at 1.
    for (int miss = 1; miss <= 10; ++miss) {
        EXPECT_FALSE(cut(unit, -30.f));
        bads += std::to_string(Game->m_Score.m_Bad);
        EXPECT_EQ(Game->m_nArrowHint & 2, 2);
    }
    EXPECT_EQ(bads, "0000111112");
    EXPECT_TRUE(cut(unit, 0.5f));
    EXPECT_FALSE(cut(unit, -30.f));
    EXPECT_EQ(Game->m_nMissCount, 1) << "hits leave the count alone";
}

TEST_F(CutGame, StrokesAndSwipesAreMeasuredFromTheirAnchors)
{
    setSystemVersion("3.1");
    // Moves are offsets in pixels from the touch at (200, 150). A cut needs more than 10 down with
    // at most 20 aside; a swipe to the next unit needs more than 30 to the right with at most 20
    // up or down. Moving up shifts the stroke's anchor: after -30, going to -20 is only 10 down,
    // while -19 is 11.
    const struct
    {
        const char* What;
        std::vector<std::array<int, 2>> Moves;
        bool Cut, Next;
    } cases[] = {
        {"11 down, 20 aside", {{20, 11}}, true, false},
        {"10 down", {{0, 10}}, false, false},
        {"21 aside", {{21, 11}}, false, false},
        {"31 right, 20 up", {{31, -20}}, false, true},
        {"30 right", {{30, 0}}, false, false},
        {"up re-anchors the stroke", {{0, -30}, {0, -20}}, false, false},
        {"and 11 below the new anchor cuts", {{0, -30}, {0, -19}}, true, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        TouchScreenBase::TouchMap down;
        touch(1, 0, 200, 150, down);
        for (const auto& m : c.Moves)
            touch(1, 2, 200 + m[0], 150 + m[1], down);
        EXPECT_EQ(Game->m_bCutSwipe, c.Cut) << c.What;
        EXPECT_EQ(Game->m_bNextSwipe, c.Next) << c.What;
    }
    setSystemVersion("3.0");
}

TEST_F(CutGame, TheMenuCornerAndASecondFingerCancelTheGesture)
{
    ASSERT_EQ(Game->init(), 0);
    TouchScreenBase::TouchMap down;
    // The same corner touch is ignored under 3.0, leaving the tracked id at -1, but is taken as
    // finger 1 under 2.2.
    for (const char* version : {"3.0", "2.2"}) {
        setSystemVersion(version);
        touch(1, 0, 400, 40, down);
        EXPECT_EQ(Game->m_nTouchId, std::string(version) == "2.2" ? 1 : -1) << version;
        // The finger is lifted so that the next version, and the gesture after the loop, start
        // with none down.
        touch(1, 1, 400, 40, down);
    }
    setSystemVersion("3.0");

    touch(1, 0, 200, 150, down);
    touch(1, 2, 200, 170, down);
    EXPECT_TRUE(Game->m_bCutSwipe);
    // The second finger drops both the stroke and the tracked id. Finger 1 then moves on to 30
    // pixels below its start, far enough for a cut, yet stays untracked because it was never put
    // down anew.
    touch(2, 0, 300, 150, down);
    EXPECT_FALSE(Game->m_bCutSwipe);
    EXPECT_EQ(Game->m_nTouchId, -1);
    touch(2, 1, 300, 150, down);
    touch(1, 2, 200, 180, down);
    EXPECT_FALSE(Game->m_bCutSwipe) << "lifting it does not bring the stroke back";
}

TEST_F(CutGame, TheKnifeEasesByAShareOfItsWayAndJumpsWhenNear)
{
    ASSERT_EQ(Game->init(), 0);
    // After is the distance still to go following one step of 16 ms. The share covered grows as
    // the knife gets nearer: 20% at 13, 30% at 11 and 40% at 5, where 2 of 5 are covered and 3
    // remain. At 1.4 it lands on the target and stops moving.
    const struct
    {
        float Distance;
        float After;
        bool Moving;
    } cases[] = {
        {13.f, 13.f * 0.8f, true}, {11.f, 11.f * 0.7f, true}, {5.f, 3.f, true}, {1.4f, 0.f, false}};
    for (const auto& c : cases) {
        Game->m_objKnife->setPosition(vector3df(0.f, 0.f, 0.f));
        Game->m_vKnifeTarget = vector3df(c.Distance, 0.f, 0.f);
        Game->m_bKnifeMoving = true;
        Game->KnifeMoving(16);
        EXPECT_NEAR(c.Distance - Game->m_objKnife->getPosition().X, c.After, 1e-5) << c.Distance;
        EXPECT_EQ(Game->m_bKnifeMoving, c.Moving) << c.Distance;
    }
}

TEST_F(CutGame, ProgressCountsUnitsSwipedOffAndRankTheShareOfCuts)
{
    ASSERT_EQ(Game->init(), 0);
    std::string progress;
    // Progress is the current unit's index over the three units, in rounded percent: 2 of 3 gives
    // 67. The index -1, before the first unit, counts as 0.
    for (int done : {-1, 0, 1, 2, 3}) {
        Game->m_allStuffs.m_nCurUnit = done;
        progress += " " + std::to_string(Game->evaluateProgress());
    }
    EXPECT_EQ(progress, " 0 0 33 67 100");

    // 80% of the cuts gives rank 3, 50% rank 2 and less rank 1. These ranks depend on the loop
    // above having left the current unit at 3, meaning all were swiped off.
    const struct
    {
        int Done, Needed, Rank;
    } ranks[] = {{80, 100, 3}, {79, 100, 2}, {50, 100, 2}, {49, 100, 1}};
    for (const auto& r : ranks) {
        Game->m_vecRltInfo[0].m_nCutDone = r.Done;
        // The second record still needs its 6 cuts, so the first gets 94 to make 100 in total;
        // Done then reads as a percentage.
        Game->m_vecRltInfo[0].m_nCutNeeded = r.Needed - 6;
        Game->m_vecRltInfo[1].m_nCutDone = 0;
        EXPECT_EQ(Game->evaluateRank(), r.Rank) << r.Done;
    }
    Game->m_allStuffs.m_nCurUnit = 2;
    EXPECT_EQ(Game->evaluateRank(), 0) << "time up before the last swipe";
}

TEST_F(CutGame, ResultsAreChosenByTheShareOfCutsDone)
{
    Cut::CRltInfoUnit record;
    record.m_vecRltObjs.resize(4);
    record.m_nCutNeeded = 12;
    std::string chosen;
    for (int done = 0; done <= 12; ++done) {
        record.m_nCutDone = done;
        chosen += std::to_string(record.resultIndex());
    }
    // The digits agree with done × 4 / 12 rounded down, raised to 1 once there is a cut and held
    // at the last index: 1 gives 1, 5 gives 1, 6 gives 2, and 12 would give 4 but stays at 3.
    EXPECT_EQ(chosen, "0111112223333");
    // The record still holds 12 cuts done from the loop; with a single result the index must stay
    // at 0.
    record.m_vecRltObjs.resize(1);
    EXPECT_EQ(record.resultIndex(), 0);
    record.m_vecRltObjs.resize(3);
    record.m_nCutNeeded = 0;
    record.m_nCutDone = 0;
    EXPECT_EQ(record.resultIndex(), 0) << "nothing needed, nothing hit";
    // With nothing needed, a single cut is enough for the last result. A record without results
    // answers -1, which must not be used as an index.
    record.m_nCutDone = 1;
    EXPECT_EQ(record.resultIndex(), 2);
    record.m_vecRltObjs.clear();
    EXPECT_EQ(record.resultIndex(), -1);
}

TEST_F(CutGame, FiveResultsCircleThePlate)
{
    // Ingredients 0 and 4 both name r0, so one result object has to appear twice on the plate.
    script("Game.Config = {}\nfor n = 0, 4 do Game.Config['Stuff_' .. n] = { PreSlicedStuff = "
           "'Radish', INGREDIENT_COUNT = 1, CutRlt_0 = 'r' .. (n % 4) } end");
    ASSERT_EQ(Game->init(), 0);
    Game->onEpilogueInit();
    EXPECT_FALSE(Game->m_objKnife->getRootNode()->isVisible());
    EXPECT_FALSE(Game->m_objChopBoard->getRootNode()->isVisible());
    const vector3df plate(0.f, 0.f, 1.f);
    for (int i = 0; i < 5; ++i) {
        // Copies are looked up by name, with numbers running from 5 to 9 in ingredient order; r0
        // thus appears as r0|clone_5 and r0|clone_9.
        const GameObjectHandle copy = Objects->getObject(
            ("r" + std::to_string(i % 4) + "|clone_" + std::to_string(5 + i)).c_str());
        ASSERT_TRUE(Loki::GetImpl(copy)) << i;
        // Five results stand 360 / 5 = 72 degrees apart in the x-y plane, 13.9 from a centre
        // shifted by (1.5, 3.5) from the plate. The first, at angle 0, is at x 15.4 and y 3.5.
        const double angle = i * 72.0 * 3.14159265358979 / 180.0;
        const vector3df p = copy->getPosition();
        EXPECT_NEAR(p.X, plate.X + 1.5 + 13.9 * std::cos(angle), 1e-4) << i;
        EXPECT_NEAR(p.Y, plate.Y + 3.5 + 13.9 * std::sin(angle), 1e-4) << i;
        EXPECT_NEAR(p.Z, plate.Z, 1e-5) << i;
        EXPECT_TRUE(copy->getRootNode()->isVisible());
    }
}

namespace
{

//! The cutting game played through its frames: a camera in front of the
//! board looking at the cut plane, the touch dispatcher on the hub and the
//! clocks advanced together.
class CutPlay : public CutGame
{
protected:
    void SetUp() override
    {
        CutGame::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so this check keeps
        // the rest from using a stage that was not built.
        if (HasFatalFailure())
            return;
        // The camera looks along y at x 6, the middle of a six-slice unit, with z up. Strokes down
        // the screen are then strokes down in z, and x runs across it.
        viz::scene::ICameraSceneNode* camera = Smgr->addCameraSceneNode(
            nullptr, vector3df(6.f, -60.f, 20.f), vector3df(6.f, 0.f, 2.f));
        camera->setUpVector(vector3df(0.f, 0.f, 1.f));
        camera->updateAbsolutePosition(false);
        Smgr->setActiveCamera(camera);
        // Drawing brings the camera's view and frustum up to date.
        Smgr->drawAll();
        Application::GetInstance()->m_TouchScreen = &Touches;
        Touches.registerListener(Game.get());
        Tick = 1000;
        viz::os::Timer::setTime(Tick);
    }
    void TearDown() override
    {
        // The listener is removed while the game still exists, before the base class takes the
        // stage down.
        Touches.unregisterListener(Game.get());
        Application::GetInstance()->m_TouchScreen = nullptr;
        CutGame::TearDown();
    }

    //! One frame of ms: clocks, scene, touches, then the game; its answer.
    bool frame(int ms = 20)
    {
        // The timer is set before anything reads it, and touches are handed out before the game's
        // own update, so input sent ahead of a frame counts within it.
        Tick += static_cast<viz::u32>(ms);
        viz::os::Timer::setTime(Tick);
        Smgr->update(static_cast<float>(ms));
        Smgr->drawAll();
        Touches.update(ms);
        const bool over = Game->update(ms);
        Touches.postUpdate();
        return over;
    }
    //! Frames until the game reaches the state; false after 200 frames.
    bool until(int state)
    {
        // The limit is 200 × 20 ms = 4 seconds of game time. If the game is already in the state,
        // no frame is run at all.
        for (int i = 0; i < 200 && Game->m_nState != state; ++i)
            frame();
        return Game->m_nState == state;
    }
    viz::core::position2d<viz::s32> screen(const vector3df& world)
    {
        return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world);
    }
    void send(int phase, viz::core::position2d<viz::s32> at)
    {
        STTouch t;
        // The id is fixed, so successive calls describe one finger; it must be lifted with phase 1
        // before a new gesture begins.
        t.touchId = 7;
        t.phase = phase;
        t.x = at.X;
        t.y = at.Y;
        Touches.consume(&t, static_cast<long>(Tick));
    }

    TouchScreenBase Touches;
    // The one clock, in milliseconds, for both the engine timer and the touch time stamps; only
    // frame() moves it on after SetUp().
    viz::u32 Tick = 0;
};

} // namespace

// The states in order of play: 1 the unit slides in, 2 the knife waits for a tap, 3 it has been
// taken, 5 strokes are accepted, 6 a cut has been made, 7 the swipe is awaited and 8 the game is
// over.
TEST_F(CutPlay, AUnitArrivesTheKnifeIsTakenAndAStrokeCutsAtItsStartingX)
{
    script("Game.Config = { Stuff_0 = { PreSlicedStuff = 'Radish', INGREDIENT_COUNT = 1, "
           "CutRlt_0 = 'r0', CutRlt_1 = 'r1' } }");
    ASSERT_EQ(Game->init(), 0);
    Game->startGame();
    EXPECT_FALSE(frame());
    EXPECT_EQ(Game->m_nState, 1);
    const GameObjectHandle& unit = Game->m_allStuffs.current()->m_objStuff;
    EXPECT_TRUE(unit->getRootNode()->isVisible());
    EXPECT_LT(unit->getPosition().X, -30.f) << "it slides in from the left";
    ASSERT_TRUE(until(2));
    EXPECT_EQ(unit->getPosition(), vector3df(0.f, 2.5f, 0.f));
    EXPECT_TRUE(Game->m_objKnifeBlink->getMeshNode(0)->isVisible()) << "the glow blinks";

    // A tap beside the knife takes nothing; one on its grip takes it.
    send(0, viz::core::position2d<viz::s32>(5, 300));
    send(1, viz::core::position2d<viz::s32>(5, 300));
    frame();
    EXPECT_EQ(Game->m_nState, 2);
    frame(300);
    // The grip is projected from its place in the world, so the tap still meets the knife if the
    // camera or the board's layout changes.
    const viz::core::position2d<viz::s32> grip =
        screen(Game->m_objKnifeAnchor->getAbsolutePosition() + vector3df(0.f, 0.5f, 0.f));
    send(0, grip);
    send(1, grip);
    frame();
    EXPECT_EQ(Game->m_nState, 3);
    EXPECT_FALSE(Game->m_objKnifeBlink->getMeshNode(0)->isVisible());
    ASSERT_TRUE(until(5));
    EXPECT_EQ(groups(*Game->m_allStuffs.current()), "012");
    EXPECT_FLOAT_EQ(Game->m_fKnifeHeight, 7.f) << "slices 4 high, then 3 above";

    // Down from above the first slice, drifting sideways within the
    // stroke's 20 pixels: the cut is made where the stroke began.
    frame(500);
    // x 0.5 lies in the left half of slice 0 and z 4 is the top of the slices, so the finger
    // starts right above the first slice.
    const viz::core::position2d<viz::s32> start = screen(vector3df(0.5f, 0.f, 4.f));
    send(0, start);
    ASSERT_TRUE(until(5));
    int drift = 0;
    // The finger goes down 6 pixels at a time and aside with it up to 15. The loop ends as soon as
    // the cut changes the state, so drift keeps the sideways offset at that moment; the check for
    // 15 shows that the finger really had moved aside.
    for (int dy = 6; dy <= 120 && Game->m_nState == 5; dy += 6) {
        drift = std::min(dy, 15);
        send(2, viz::core::position2d<viz::s32>(start.X + drift, start.Y + dy));
        frame();
        // The knife follows in steps, so it is given frames to arrive before the finger moves
        // again.
        while (Game->m_bKnifeMoving)
            frame();
    }
    EXPECT_EQ(Game->m_nState, 6);
    EXPECT_EQ(drift, 15);
    EXPECT_EQ(score(), "1/0/0");
    EXPECT_EQ(groups(*Game->m_allStuffs.current()), "") << "three slices go in one cut";
    send(1, viz::core::position2d<viz::s32>(start.X, start.Y + 120));

    // Cut up: the arrow asks for the swipe, which ends the game 800 ms on.
    ASSERT_TRUE(until(7));
    send(0, viz::core::position2d<viz::s32>(100, 200));
    // 40 to the right and 5 down is within the limits of a swipe: more than 30 across, at most 20
    // up or down.
    send(2, viz::core::position2d<viz::s32>(140, 205));
    frame();
    send(1, viz::core::position2d<viz::s32>(140, 205));
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->evaluateRank(), 2) << "one cut of the two: half";
    int frames = 0;
    // The frame that reports the end is not counted, so the 800 ms are checked to within two
    // frames of 20 ms. The limit of 100 frames stops the loop if the game never ends.
    while (!frame() && frames < 100)
        ++frames;
    EXPECT_EQ(Game->m_nState, 8);
    EXPECT_NEAR(frames * 20, 800, 40);
}
