/*
 * Checks a grilling minigame in which foods go from a raw plate to the grill, cook on two faces,
 * are flipped by a tap or lifted by a hold, and are judged on a serving plate. Touch events only
 * record the finger; picking, lifting and dropping happen in later updates, so the tests send a
 * touch and then step time. Each food keeps its own face times and states, while the game holds
 * the picked food, the drop rules, the score and the clock. Cooking, placing and serving are also
 * called directly, on foods put in place by hand.
 */
#include "game/minigame/Grill/Grill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SND.h"
#include "tests/support/HeatSamples.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

namespace
{

using viz::core::vector3df;

// Touches are given as places in the world and turned into screen points, so the camera has to
// stand before the first one is sent.
class GrillGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        stage(test::grillObjects(), test::GrillConfig);
        cameraAbove(200.f);
        Game = std::make_unique<Grill>();
        Application::GetInstance()->m_TouchScreen = &Touches;
        Application::GetInstance()->m_SoundPlayer = &Sounds;
    }
    void TearDown() override
    {
        // The game is missing when SetUp stopped early on a fatal failure, and uninit needs one to
        // work on.
        if (Game)
            Game->uninit();
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        MinigameStage::TearDown();
    }
    void touch(int phase, const vector3df& place)
    {
        const viz::core::position2d<viz::s32> p = screenOf(place);
        TouchScreenBase::TouchInfo t;
        // One fixed id makes a press, its moves and its release belong to the same finger.
        t.touchId = 5;
        t.phase = phase;
        t.x = p.X;
        t.y = p.Y;
        Game->onTouchEvent(t, Touches.touches());
    }
    //! The food on the grill, face up, at the place.
    GrillFood& onGrill(int i, const vector3df& place)
    {
        GrillFood& food = *Game->m_foods[static_cast<size_t>(i)];
        // State 0 is the raw plate, 1 the grill and 2 served. Writing it directly skips the drag.
        food.m_state = 1;
        food.m_orientation = 2;
        food.moveTo(place);
        // No frame is drawn here, so the node's world position would otherwise still be the old
        // one.
        food.m_object->getRootNode()->updateAbsolutePosition();
        return food;
    }
    int played(const char* name) const
    {
        // Sounds are looked up by name, so a test does not depend on their numbers.
        const int id = SND::getSoundId(name);
        return static_cast<int>(std::count(Sounds.Played.begin(), Sounds.Played.end(), id));
    }

    TouchScreenBase Touches;
    test::RecordingSoundPlayer Sounds;
    std::unique_ptr<Grill> Game;
};

} // namespace

TEST(Grill, RankFromGreatsAndGoods)
{
    // The counts are weighed against the number of foods, so one great of one ranks 3. Greats
    // weigh more than goods: three greats of four still give 2, three goods of four give 0, and
    // goods alone reach 1 only when every food is good.
    const struct
    {
        int Greats, Goods, Foods, Rank;
    } cases[] = {{4, 0, 4, 3}, {0, 4, 4, 1}, {2, 2, 4, 2}, {1, 4, 4, 2},
                 {1, 1, 4, 0}, {0, 3, 4, 0}, {3, 0, 4, 2}, {1, 0, 1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Grill::rankFor(c.Greats, c.Goods, c.Foods), c.Rank)
            << c.Greats << " " << c.Goods << " of " << c.Foods;
}

TEST_F(GrillGame, InitLaysTheFoodsOnTheRawPlate)
{
    ASSERT_EQ(Game->init(), 0);
    ASSERT_EQ(Game->m_foods.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const vector3df p = Game->m_foods[i]->m_object->getPosition();
        // The foods lie 4 apart, at x = -70, -66 and -62.
        EXPECT_NEAR(p.X, -70.f + 4.f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(Game->m_foods[i]->m_state, 0);
        EXPECT_EQ(Game->m_foods[i]->m_shadow, Game->m_shadowTypes[0]) << "one shared shadow";
        // Copies are made from the file, shown: a food's smokes wait hidden.
        for (const GameObjectHandle& smoke : Game->m_foods[i]->m_smokes)
            EXPECT_FALSE(smoke->getRootNode()->isVisible());
    }
    EXPECT_NEAR(Game->m_grillZone.MinEdge.X, -30.f, 1e-3f);
    EXPECT_NEAR(Game->m_grillZone.MaxEdge.Y, 20.f, 1e-3f);
    EXPECT_FALSE(Game->m_plateGlow->isVisible());
}

TEST_F(GrillGame, InitRefusesWhatItCannotPlay)
{
    // The row with five foods also supplies Food3 and Food4, so that the missing bun04 node is
    // what stops init and not a missing entry. In Lua 1/0 is infinity, which is above 0 and has to
    // be caught as not finite.
    expectRefusals(
        {
            {"Game.Config.FoodNum = 0", "FoodNum"},
            {"Game.Config.FoodNum = 5; Game.Config.Food3 = { Type = 0 }; "
             "Game.Config.Food4 = { Type = 0 }",
             "has no bun04"},
            {"Game.Config.Food1.Type = 1", "Type"},
            {"Game.Config.Food2 = nil", "Food2"},
            {"Game.Resources.Smoke3 = nil", "Smoke3"},
            {"Game.Resources.KaoJia.Name = 'Steak'", "Grill_zone"},
            {"Game.Config.CounterICON = '/etc/x.tga'", "no content path"},
            {"Game.Config.Food0.burnt = nil", "burnt"},
            {"Game.Config.timelimit = 1/0", "timelimit"},
        },
        [this] { return Game->init(); });
}

TEST_F(GrillGame, FacesCookOnTheirOwnTimers)
{
    ASSERT_EQ(Game->init(), 0);
    GrillFood& food = onGrill(0, vector3df(0.f, 0.f, 0.f));
    // With orientation 1 the time goes to m_down, the face on the heat.
    food.m_orientation = 1;
    food.UpdateCookTime(2000);
    EXPECT_EQ(food.m_down.state, 0) << "exactly 2000 ms is still state 0";
    food.UpdateCookTime(1);
    EXPECT_EQ(food.m_down.state, 1);
    EXPECT_EQ(food.m_smoke, 0);
    // 2001 + 3999 = 6000 ms, the edge itself, which like 2000 has to be exceeded.
    food.UpdateCookTime(3999);
    EXPECT_EQ(food.m_down.state, 1) << "6000 ms is still raw";
    // 30 s in one frame passes one state only.
    food.UpdateCookTime(30000);
    EXPECT_EQ(food.m_down.state, 2);
    // The smoke is one below the state of the face concerned: state 1 brings 0, state 2 brings 1,
    // burnt state 4 brings 3, and raw state 0 gives -1, no smoke.
    EXPECT_EQ(food.m_smoke, 1);
    EXPECT_STREQ(food.m_object->getCurrentAnimName(), "upside_changes");

    // Two stretches of 3500 ms with a flip between.
    GrillFood& other = onGrill(1, vector3df(20.f, 0.f, 0.f));
    other.m_orientation = 1;
    other.UpdateCookTime(3500);
    other.Flip();
    EXPECT_EQ(other.m_smoke, -1) << "the raw face up brings no smoke";
    EXPECT_TRUE(other.m_flipping);
    other.UpdateCookTime(100);
    EXPECT_EQ(other.m_up.time, 0) << "no cooking while the flip plays";
    other.m_object->jumpToAndStopAnim(600);
    // The second flip puts the first face back on the heat, where it goes on from its 3500 ms.
    other.Flip();
    other.m_object->jumpToAndStopAnim(300);
    // Game->update is not run here, so the end of the flip is set by hand; while the flag stands
    // no face cooks.
    other.m_flipping = false;
    other.UpdateCookTime(1);
    // 3500 + 1 + 3500 = 7001 ms on the same face, past the 6000 edge. Neither stretch alone would
    // have got there.
    other.UpdateCookTime(3500);
    EXPECT_EQ(other.m_down.time, 7001);
    EXPECT_EQ(other.m_down.state, 2) << "undercooked after 7000 ms in all";

    // A burnt face turned down brings smoke 3 at once; a carried food waits.
    other.m_up.state = 4;
    other.Flip();
    EXPECT_EQ(other.m_smoke, 3);
    Game->m_picked = &other;
    const int time = other.m_up.time;
    // With the flip flag cleared, being picked is the only thing left that can stop the cooking.
    other.m_flipping = false;
    other.UpdateCookTime(500);
    EXPECT_EQ(other.m_up.time, time);
}

TEST_F(GrillGame, ATapFlipsAndAHoldLifts)
{
    ASSERT_EQ(Game->init(), 0);
    GrillFood& food = onGrill(0, vector3df(0.f, 0.f, 0.f));
    food.m_orientation = 1;
    touch(0, vector3df(0.f, 0.f, 0.f));
    // The press takes hold in the update: the food is picked at once but not yet lifted, since a
    // tap and a hold begin alike.
    Game->update(16);
    ASSERT_EQ(Game->m_picked, &food);
    EXPECT_FALSE(food.m_lifted);
    touch(1, vector3df(0.f, 0.f, 0.f));
    // Released well before the 200 ms of a hold, so the touch counts as a tap and turns the food
    // from 1 to 2.
    Game->update(100);
    EXPECT_EQ(Game->m_picked, nullptr);
    EXPECT_EQ(food.m_orientation, 2) << "flipped";

    food.m_flipping = false;
    food.SetSmoke(1);
    touch(0, vector3df(0.f, 0.f, 0.f));
    Game->update(16);
    Game->update(100);
    // The last two updates alone add 201 ms, one past the limit.
    Game->update(101);
    EXPECT_TRUE(food.m_lifted) << "held past 200 ms";
    // A lifted food loses its smoke, but the kind is remembered, since the drop below must bring
    // smoke 1 back.
    EXPECT_EQ(food.m_smoke, -1);
    EXPECT_TRUE(Game->m_shadowTypes[0]->getRootNode()->isVisible());
    // Dropped off the grill and off the serving plate: home, smoke back.
    touch(2, vector3df(0.f, 60.f, 0.f));
    Game->update(16);
    touch(1, vector3df(0.f, 60.f, 0.f));
    Game->update(16);
    EXPECT_EQ(Game->m_picked, nullptr);
    EXPECT_NEAR(food.m_object->getPosition().X, 0.f, 1e-3f);
    EXPECT_NEAR(food.m_object->getPosition().Y, 0.f, 1e-3f);
    EXPECT_EQ(food.m_smoke, 1);
    EXPECT_FALSE(food.m_lifted);
}

TEST_F(GrillGame, TheRawPlateGivesItsLastFoodAndAStillFingerDropsIt)
{
    ASSERT_EQ(Game->init(), 0);
    Game->m_recipeShown = false;
    // The finger is nearer to the foods at -70 and -66 than to the one at -62, yet the plate hands
    // out its last food.
    touch(0, vector3df(-68.f, 0.f, 0.f));
    Game->update(16);
    ASSERT_EQ(Game->m_picked, Game->m_foods[2].get());
    EXPECT_TRUE(Game->m_plateTouched);
    touch(2, vector3df(5.f, 0.f, 0.f));
    Game->update(16);
    // No event for over a second: the finger counts as lifted.
    Game->update(600);
    Game->update(401);
    Game->update(16);
    EXPECT_EQ(Game->m_picked, nullptr);
    EXPECT_EQ(Game->m_foods[2]->m_state, 1);
    // A food from the raw plate lands with orientation 2.
    EXPECT_EQ(Game->m_foods[2]->m_orientation, 2);
    EXPECT_TRUE(Game->m_droppedOnGrill);
    EXPECT_EQ(played("SFX_MEAT_FLIP"), 1);
}

TEST_F(GrillGame, DropsArePushedInsideAndApartFromNeighbours)
{
    ASSERT_EQ(Game->init(), 0);
    GrillFood& picked = *Game->m_foods[2];
    Game->m_picked = &picked;
    // Overhanging the right edge (zone to 30, half width 5): 1.0 inside.
    ASSERT_TRUE(Game->PutToGrillZone(vector3df(28.f, 0.f, 0.f), 3));
    EXPECT_NEAR(picked.m_object->getPosition().X, 24.f, 1e-3f);
    // A corner: pushed in along x and y.
    ASSERT_TRUE(Game->PutToGrillZone(vector3df(-29.f, 19.f, 0.f), 3));
    EXPECT_NEAR(picked.m_object->getPosition().X, -24.f, 1e-3f);
    EXPECT_NEAR(picked.m_object->getPosition().Y, 14.f, 1e-3f);

    // One neighbour: moved to 2r + 1 from it along the line between.
    onGrill(0, vector3df(0.f, 0.f, 0.f));
    // The neighbour's centre is at 0 and the radius is 5, so the food goes to 2 * 5 + 1 = 11, on
    // the side where it was dropped.
    ASSERT_TRUE(Game->PutToGrillZone(vector3df(3.f, 0.f, 0.f), 3));
    EXPECT_NEAR(picked.m_object->getPosition().X, 11.f, 1e-3f);

    // Two neighbours: a point touching both.
    onGrill(1, vector3df(10.f, 0.f, 0.f));
    // The neighbours are 10 apart and the food must be 10 from each, which makes an equal-sided
    // triangle with its tip about 8.66 off their line. No extra 1 is added in this case.
    ASSERT_TRUE(Game->PutToGrillZone(vector3df(5.f, 1.f, 0.f), 3));
    const vector3df p = picked.m_object->getPosition();
    EXPECT_NEAR(p.getDistanceFrom(vector3df(0.f, 0.f, 0.f)), 10.f, 1e-3f);
    EXPECT_NEAR(p.getDistanceFrom(vector3df(10.f, 0.f, 0.f)), 10.f, 1e-3f);

    // No tries left fails at once.
    EXPECT_FALSE(Game->PutToGrillZone(vector3df(-20.f, 0.f, 0.f), 0));
}

TEST_F(GrillGame, ThreeNeighboursOrThreeLevelsDeepSendTheFoodHome)
{
    // Three foods lie on the grill, so a fourth is needed to be the one in hand.
    script("Game.Config.FoodNum = 4; Game.Config.Food3 = { Type = 0 }");
    ASSERT_EQ(Game->init(), 0);
    onGrill(0, vector3df(0.f, 0.f, 0.f));
    onGrill(1, vector3df(8.f, 0.f, 0.f));
    onGrill(2, vector3df(4.f, 6.f, 0.f));
    Game->m_picked = Game->m_foods[3].get();
    // The drop is about 4.5 from two foods and 4 from the third, all under the 10 needed, so it
    // fails although tries are left.
    EXPECT_FALSE(Game->PutToGrillZone(vector3df(4.f, 2.f, 0.f), 3));
    // With one try left, the move away from a neighbour has none.
    for (int i = 0; i < 3; ++i)
        onGrill(i, vector3df(-20.f + 10.5f * static_cast<float>(i), 14.f, 0.f));
    EXPECT_FALSE(Game->PutToGrillZone(vector3df(-9.f, 14.f, 0.f), 1));
}

TEST_F(GrillGame, ServedFoodsAreJudgedByTheirFaces)
{
    // The worse face decides: two 3s are great, a 2 with nothing worse is good, and a face below 2
    // or a burnt 4 is bad even beside a perfect one.
    const struct
    {
        int Up, Down;
        int Great, Good, Bad;
    } cases[] = {{3, 3, 1, 0, 0}, {2, 3, 0, 1, 0}, {2, 2, 0, 1, 0},
                 {1, 3, 0, 0, 1}, {3, 4, 0, 0, 1}, {0, 4, 0, 0, 1}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        GrillFood& food = onGrill(0, vector3df(0.f, 0.f, 0.f));
        food.m_up.state = c.Up;
        food.m_down.state = c.Down;
        Game->m_picked = &food;
        food.m_lifted = true;
        // Press and release both fall on the serving plate, so CheckDrop finds a finished touch
        // there without any update in between.
        touch(0, vector3df(70.f, 0.f, 0.f));
        touch(1, vector3df(70.f, 0.f, 0.f));
        Game->CheckDrop();
        EXPECT_EQ(food.m_state, 2);
        EXPECT_EQ(Game->m_served, 1);
        EXPECT_EQ(Game->m_Score.m_Great, c.Great) << c.Up << c.Down;
        EXPECT_EQ(Game->m_Score.m_Good, c.Good) << c.Up << c.Down;
        EXPECT_EQ(Game->m_Score.m_Bad, c.Bad) << c.Up << c.Down;
        EXPECT_EQ(Game->m_BadStringChanged, c.Up == 4 || c.Down == 4) << "burnt has its text";
        // One of three foods served, cut to a whole number.
        EXPECT_EQ(Game->evaluateProgress(), 33);
    }
}

TEST_F(GrillGame, TheRecipeCardHoldsTheClockUntilATouchOutsideTheCorners)
{
    ASSERT_EQ(Game->init(), 0);
    Game->startGame();
    EXPECT_TRUE(Game->m_recipeShown);
    // The 500 ms are dropped, not saved up: after the card is closed the clock starts from 0.
    Game->incGameTime(500);
    EXPECT_EQ(Game->getCostTime(), 0);
    for (const viz::core::position2d<viz::s32> corner :
         {viz::core::position2d<viz::s32>(378, 7), viz::core::position2d<viz::s32>(471, 41)}) {
        // The touch is written straight into the game because these are screen points, which the
        // world-based helper cannot name.
        Game->m_touch.active = true;
        Game->m_touch.x = corner.X;
        Game->m_touch.y = corner.Y;
        Game->UpdateHud(16);
        EXPECT_TRUE(Game->m_recipeShown);
    }
    // Only x changes; at 300 the finger is left of both points tried before, and the card closes.
    Game->m_touch.x = 300;
    Game->UpdateHud(16);
    EXPECT_FALSE(Game->m_recipeShown);
    Game->incGameTime(500);
    EXPECT_EQ(Game->getCostTime(), 500);
}

TEST_F(GrillGame, PlayEndsWhenAllAreServedOrTimeIsUp)
{
    ASSERT_EQ(Game->init(), 0);
    // Equals the number of foods staged, which is what ends the play.
    Game->m_served = 3;
    EXPECT_TRUE(Game->CheckFinish());
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    // Back to one served food, so the finish below can come only from the time-up.
    Game->m_served = 1;
    // Set before timeOver, to show that neither it nor the closing update overwrites the value
    // with the 0 of a completed play.
    Game->m_EndState = 2;
    Game->timeOver();
    EXPECT_TRUE(Game->update(16));
    EXPECT_EQ(Game->m_EndState, 2) << "a time-up keeps its own end state";
}
