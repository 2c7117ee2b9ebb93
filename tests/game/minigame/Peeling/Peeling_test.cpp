/*
 * Drives the peeling game on a tiny made-up stage and compares its phase, score and progress with
 * tables of numbers. The fixture hands scene text and Lua settings to the base stage and then
 * creates the game; a test may change the settings by script, but has to call init() before it
 * touches the foods, the knife or the plate. After that the tests mostly bypass real input: they
 * write phase, knife state and cursor straight into the game, call one update method and read back
 * the fields it changed.
 */
#include "game/minigame/Peeling/Peeling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"

using viz::core::vector3df;

namespace
{

//! A potato of two rinds, one on top ("TopRind", its Dummy 3 above the
//! centre) and one on the side ("SideRind", level with it), the peeler, the
//! board and a plate of three items.
class PeelingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        // A fatal gtest failure leaves only the function it happens in, so it has to be checked
        // here before anything is built on the base set-up.
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The settings refer to objects and nodes by the names in this list, so a renamed node has
        // to change in both places. The facing test depends on the heights: TopRind's Dummy is 3
        // up, SideRind's is at 0.
        stage({{"Potato", "node Potato\nsphere Potato 2 at 0 -2 0\n"},
               {"TopRind", "node TopRind\nbox TopRind 2 1 2 at 0 0 1\n"
                           "node Dummy parent TopRind at 0 0 3\nskin TopRind Dummy\n"},
               {"SideRind", "node SideRind\nbox SideRind 1 1 1 at 3 0 0\n"
                            "node Dummy parent SideRind at 3 0 0\nskin SideRind Dummy\n"},
               {"Peeler", "node Peeler\nnode Hold parent Peeler\nbox Hold 1 1 1\n"
                          "node Edge parent Peeler at 0 0 -2\nbox Edge 1 1 1\n"
                          "node Shine parent Peeler\nbox Shine 1 1 1\n"},
               {"Board", "node Board\nbox Board 30 1 30\nnode P_Plate parent Board\n"},
               {"Plate", "node Plate\nnode item0 parent Plate\nbox item0 1 1 1\n"
                         "node item1 parent Plate\nbox item1 1 1 1\n"
                         "node item2 parent Plate\nbox item2 1 1 1\n"}},
              "Game = { Board = 'Board', Knife = { obj = 'Peeler', anchor = 'Hold',\n"
              "  blade = 'Edge', blinkNode = 'Shine' }, Config = { TimeLimit = 30,\n"
              "  resultPlate = { obj = 'Plate', nodes = { 'item0', 'item1', 'item2' } },\n"
              "  Food = { size = 1, food0 = { obj = 'Potato', peelingAnim = 'peel',\n"
              "    hudTexture = 'potato.tga', rinds = { 'TopRind', 'SideRind' }, num = 1 } } } }\n"
              "function Game:init() end\n");
        Game = std::make_unique<Peeling>();
        // The Application holds a plain pointer to the fixture's member, so a value written to
        // Tilt.m_Y is what the game reads in its next updateInput().
        Application::GetInstance()->m_Accelerometer = &Tilt;
    }
    void TearDown() override
    {
        // The game goes first, while the scene objects it has handles to still exist.
        Game.reset();
        MinigameStage::TearDown();
    }
    //! A stroke under way in phase 4 on the top rind, from (100, 100).
    void strokeOnRind(int dx, int dy)
    {
        // Phase 4 with knife state 3 makes updatePeeling() weigh the way from the stroke's start
        // to the cursor. The target is set by hand because no touch has chosen a rind, which needs
        // the foods read by init().
        Game->m_phase = 4;
        Game->m_knifeState = 3;
        Game->current()->target = Game->current()->rinds[0];
        Game->m_strokeStartX = 100;
        Game->m_strokeStartY = 100;
        Game->m_cursorX = 100 + dx;
        Game->m_cursorY = 100 + dy;
    }
    std::string score() const
    {
        // Putting the three counts in one string lets a table row also prove that nothing else was
        // counted.
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    AccelerometerBase Tilt;
    std::unique_ptr<Peeling> Game;
};

} // namespace

TEST_F(PeelingGame, FoodsAreReadWithTheirRindsAndCopies)
{
    // Has to run before init(), which is what turns the settings into foods.
    script("Game.Config.Food.food0.num = 3");
    ASSERT_EQ(Game->init(), 0);
    ASSERT_EQ(Game->m_foods.size(), 3u);
    EXPECT_EQ(Game->m_hudTextures, std::vector<std::string>{"potato.tga"}) << "listed once";
    EXPECT_EQ(Game->m_copiesPerEntry, std::vector<int>{3});
    // Three steps a food, one more than its two rinds. The fixture's own single food therefore
    // needs 3, the total used in the rank test.
    EXPECT_EQ(Game->m_stepsNeeded, 9);
    for (const Peeling::PeelingFood& f : Game->m_foods) {
        EXPECT_EQ(f.rinds.size(), 2u);
        EXPECT_EQ(f.peelingAnim, "peel");
        EXPECT_TRUE(f.needPeeler);
        EXPECT_EQ(f.height, 1.f);
        // Rinds hang below their food's root node, so turning the food turns them with it.
        EXPECT_EQ(f.rinds[0]->getRootNode()->getParent(), f.obj->getRootNode());
    }
    EXPECT_NE(Loki::GetImpl(Game->m_foods[1].obj), Loki::GetImpl(Game->m_foods[0].obj));
    EXPECT_EQ(Game->m_rankLimit, 30.f) << "the time limit when none is given";
    EXPECT_EQ(Game->m_plateNodes.size(), 3u);
}

TEST_F(PeelingGame, InitRefusesWhatItCannotPlay)
{
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Config.TimeLimit = nil", "no Game.Config.TimeLimit"},
        {"Game.Config.Food.size = 0", "names no food"},
        {"Game.Config.Food.food0.num = 0", "makes no food"},
        {"Game.Config.Food.food0.num = 1e9", "num"},
        {"Game.Config.Food.food0.obj = 'Leek'", "no object \"Leek\""},
        {"Game.Config.Food.food0.rinds = { 'Potato' }", "rind Potato lacks its Dummy"},
        {"Game.Knife.blade = 'Tip'", "the knife lacks Game.Knife.blade"},
        {"Game.Board = 'Plate'", "the board has no node P_Plate"},
    };
    for (const auto& c : cases) {
        // Stages everything afresh, or the change made to the Lua settings for one row would still
        // apply in the next.
        TearDown();
        SetUp();
        script(c.Change);
        const int answer = Game->init();
        // The count of 1e9 is the one row that is not refused: it is logged and cut to 64, and
        // init() still answers 0.
        if (std::string(c.Log) == "num") {
            EXPECT_EQ(answer, 0) << "kept within 64";
            EXPECT_EQ(Game->m_foods.size(), 64u);
        } else {
            EXPECT_EQ(answer, -1) << c.Change;
        }
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
    TearDown();
    SetUp();
    script("Game.Config.resultPlate.nodes = { 'item0', 'lid' }");
    EXPECT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->m_plateNodes.size(), 1u) << "names without a node are left out";
}

TEST_F(PeelingGame, AStrokeOnARindPeelsOnlyWhenLongAndStraightEnough)
{
    // A stroke of 19 across and 41 down peels. At 40 down it is still too short and at 20 across
    // too wide to peel, yet both stay in phase 4 and may go on; 21 across drops the stroke back to
    // phase 3.
    const struct
    {
        int Dx, Dy;
        int Phase;
        const char* Score;
    } cases[] = {{19, 41, 6, "1/0/0"},
                 {19, 40, 4, "0/0/0"},
                 {20, 41, 4, "0/0/0"},
                 {21, 41, 3, "0/0/0"},
                 {0, 200, 6, "1/0/0"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        strokeOnRind(c.Dx, c.Dy);
        Game->updatePeeling(0);
        EXPECT_EQ(Game->m_phase, c.Phase) << c.Dx << "," << c.Dy;
        EXPECT_EQ(score(), c.Score) << c.Dx << "," << c.Dy;
    }
    // A stroke is live only while the peeler is in hand.
    strokeOnRind(0, 10);
    // With the peeler out of hand the phase falls back to 3, whereas a short stroke such as (19,
    // 40) above stays in phase 4.
    Game->m_knifeState = 1;
    Game->updatePeeling(0);
    EXPECT_EQ(Game->m_phase, 3);
}

TEST_F(PeelingGame, APeelWithin1499MsOfTheLastStepIsGreat)
{
    ASSERT_EQ(Game->init(), 0);
    // The peeled marks are cleared so that the same rind can be peeled twice. 1499 gives a great
    // and 1500 a good; both count as a step and set the timer back to 0.
    for (int timer : {1499, 1500}) {
        strokeOnRind(0, 50);
        Game->current()->peeled.clear();
        Game->m_peelTimer = timer;
        Game->updatePeeling(0);
    }
    EXPECT_EQ(score(), "1/1/0");
    EXPECT_EQ(Game->m_peelTimer, 0);
    EXPECT_EQ(Game->m_stepsDone, 2);
}

TEST_F(PeelingGame, StrokesBesideTheRindsMissOnlyBelowTheTopBand)
{
    ASSERT_EQ(Game->init(), 0);
    Game->m_knifeState = 3;
    // Far from both rinds, so the stroke starts beside them. The absolute position is refreshed by
    // hand because no frame runs here.
    Game->m_knife->setPosition(vector3df(50.f, 50.f, 50.f));
    Game->m_knife->getRootNode()->updateAbsolutePosition(true);
    Game->m_hintPending = false;
    // A cursor at y = 90 still lies in the top band and leaves the phase at 3; one pixel lower
    // begins a missing stroke, phase 5.
    for (int y : {90, 91}) {
        Game->m_phase = 3;
        Game->m_cursorX = 100;
        Game->m_cursorY = y;
        Game->updatePeeling(0);
        EXPECT_EQ(Game->m_phase, y == 90 ? 3 : 5) << y;
    }
    // Offsets from (100, 91), where the loop's second pass entered phase 5: 81 down and 199 across
    // is enough to count one bad and return to phase 3.
    Game->m_cursorY = 91 + 81;
    Game->m_cursorX = 100 + 199;
    Game->updatePeeling(0);
    EXPECT_EQ(score(), "0/0/1");
    EXPECT_EQ(Game->m_phase, 3);
}

TEST_F(PeelingGame, TheBadShareDecidesTheRank)
{
    ASSERT_EQ(Game->init(), 0);
    // Bad shares of 0, 1/5, 1/4 and 2/4 give ranks 3, 2, 1 and 0. The last row has no bad at all
    // but a rank limit of 0 seconds, which costs it the top rank.
    const struct
    {
        int Great, Good, Bad;
        float RankLimit;
        int Rank;
    } cases[] = {{3, 1, 0, 30.f, 3},
                 {3, 1, 1, 30.f, 2},
                 {2, 1, 1, 30.f, 1},
                 {1, 1, 2, 30.f, 0},
                 {4, 0, 0, 0.f, 2}};
    Game->m_stepsDone = Game->m_stepsNeeded;
    for (const auto& c : cases) {
        Game->m_Score.m_Great = c.Great;
        Game->m_Score.m_Good = c.Good;
        Game->m_Score.m_Bad = c.Bad;
        Game->m_rankLimit = c.RankLimit;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Great << c.Good << c.Bad;
    }
    EXPECT_EQ(Game->evaluateProgress(), 100);
    // The score is still the last row's, so the fall to rank 0 comes from the unfinished steps
    // alone. One step of three is 33.3 percent, cut to 33.
    Game->m_stepsDone = 1;
    EXPECT_EQ(Game->evaluateRank(), 0);
    EXPECT_EQ(Game->evaluateProgress(), 33);
}

TEST_F(PeelingGame, TiltingBeyondADeadZoneTurnsTheFood)
{
    ASSERT_EQ(Game->init(), 0);
    // A tilt of exactly 0.4 either way is still inside the dead zone. Just beyond it, a 10 ms
    // update turns the food by 0.048 towards the side of the tilt.
    const struct
    {
        float Y;
        float Angle;
    } cases[] = {{-0.4f, 0.f}, {0.4f, 0.f}, {-0.41f, -0.048f}, {0.41f, 0.048f}};
    for (const auto& c : cases) {
        Game->current()->angle = 0.f;
        Tilt.m_Y = c.Y;
        Game->updateInput();
        Game->updateFood(10);
        EXPECT_NEAR(Game->current()->angle, c.Angle, 1e-6) << c.Y;
    }
}

TEST_F(PeelingGame, OnlyRindsWhoseDummyRisesAboveTheFoodFaceUp)
{
    ASSERT_EQ(Game->init(), 0);
    Peeling::PeelingFood& food = *Game->current();
    food.obj->getRootNode()->updateAbsolutePosition(true);
    EXPECT_TRUE(Game->checkPeelingAvailable());
    // Peeled rinds are keyed by the raw pointer inside the handle. With the top rind marked, only
    // the side rind can still answer true, here and in the turns below.
    food.peeled[Loki::GetImpl(food.rinds[0])] = true;
    EXPECT_FALSE(Game->checkPeelingAvailable()) << "the side rind is level with the food";
    // A quarter turn about y brings the side rind's Dummy over the top, the
    // other quarter turn below.
    int facing = 0;
    for (float sign : {-1.f, 1.f}) {
        food.obj->getRootNode()->setRotation(
            viz::core::quaternion(0.f, sign * 0.7071068f, 0.f, 0.7071068f));
        // The check compares absolute heights, so the new rotation must be carried down to the
        // Dummy nodes first.
        food.obj->getRootNode()->updateAbsolutePosition(true);
        facing += Game->checkPeelingAvailable();
    }
    EXPECT_EQ(facing, 1);
}

TEST_F(PeelingGame, TheKnifeGoesUnderTheTouchAndAParallelRayToTheOrigin)
{
    ASSERT_EQ(Game->init(), 0);
    viz::scene::ICameraSceneNode* camera =
        Smgr->addCameraSceneNode(nullptr, vector3df(0.f, -40.f, 40.f), vector3df(0.f, 0.f, 0.f));
    camera->setUpVector(vector3df(0.f, 0.f, 1.f));
    Smgr->setActiveCamera(camera);
    camera->OnAnimate(0);
    Game->m_cursorX = 240;
    Game->m_cursorY = 160;
    const viz::core::line3df ray =
        Smgr->getSceneCollisionManager()->getRayFromScreenCoordinates({240, 160}, camera);
    const vector3df along = ray.end - ray.start;
    // The cross product is at right angles to the ray, so a plane with this normal runs along the
    // ray and there is no crossing point to compute.
    const viz::core::plane3df parallel(along.crossProduct(vector3df(1.f, 0.f, 0.f)), 5.f);
    EXPECT_EQ(Game->getTouchPosition3D(parallel), vector3df(0.f, 0.f, 0.f));

    const vector3df t = Game->getTouchPosition3D(Game->m_knifePlane);
    // A point on the plane satisfies Normal * t + D = 0.
    EXPECT_NEAR(Game->m_knifePlane.Normal.dotProduct(t) + Game->m_knifePlane.D, 0.f, 1e-3);
    // Both positions are read before setKnifeToScreenTouch(), because that call moves the knife
    // and its anchor.
    const vector3df k = Game->m_knife->getAbsolutePosition();
    const vector3df a = Game->m_knifeAnchor->getAbsolutePosition();
    Game->setKnifeToScreenTouch();
    EXPECT_TRUE(Game->m_knife->getPosition().equals(t + (k - a) * 0.5f, 1e-4f));
}
