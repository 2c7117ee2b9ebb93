/*
 * Checks the deep-frying minigame by setting its state directly and stepping it one call at a
 * time. A test calls init, puts a piece into a chosen state, writes the finger into the game's
 * touch and ray, and then calls the piece's Update, which reads both. Pieces and game share the
 * holding flag, the count of pieces in the oil and the score, so tests that skip part of a piece's
 * path set these by hand. Frame times are passed in as plain numbers, which lets a test land
 * exactly on a limit or, with 0, change state without adding frying time.
 */
#include "game/minigame/DeepFry/DeepFry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/physics/b2Body.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/PanSamples.h"

namespace
{

using viz::core::vector3df;

class DeepFryGame : public test::MinigameStage
{
protected:
    // The early return is needed because a fatal assertion in the base SetUp only leaves that
    // function. Without it the staging would go on with a half-built base.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        stage(objects(), test::deepFrySettings());
        Game = std::make_unique<DeepFry>();
    }
    // Virtual so that a derived fixture can lay out other objects. SetUp runs after construction
    // is complete, so its call reaches the override.
    virtual std::map<std::string, std::string> objects() const { return test::deepFryObjects(4); }
    // Game is null when SetUp stopped early, hence the test before uninit. The game is closed and
    // destroyed before the base takes down the stage it was built on.
    void TearDown() override
    {
        if (Game)
            Game->uninit();
        Game.reset();
        MinigameStage::TearDown();
    }
    //! The finger held or lifted on a vertical ray through the point.
    void finger(bool down, float x, float y)
    {
        // Clearing pressed makes this a finger that was already down, or one that is up. The ray
        // runs along z from 100 to -100, so x and y alone decide what it meets.
        Game->m_touch.down = down;
        Game->m_touch.pressed = false;
        Game->m_ray = viz::core::line3df(x, y, 100.f, x, y, -100.f);
    }
    //! The finger coming down on a vertical ray through the point.
    void press(float x, float y)
    {
        // Has to come first, because finger clears the pressed flag that is set next.
        finger(true, x, y);
        Game->m_touch.pressed = true;
    }
    // Reads where the piece is now, not its slot, so it also hits a piece that an earlier step has
    // moved.
    void pressOn(DeepFryFood* food)
    {
        const vector3df at = food->m_object->getAbsolutePosition();
        press(at.X, at.Y);
    }
    //! The piece's clip at its end.
    static void endClip(DeepFryFood* food) { food->m_object->getTimeline()->jumpTo(100000); }

    std::unique_ptr<DeepFry> Game;
};

} // namespace

TEST_F(DeepFryGame, InitLaysThePiecesOnThePlateAndRefusesWhatItCannotPlay)
{
    ASSERT_EQ(Game->init(), 0);
    // The staged objects hold four plate slots and the settings ask for four pieces. This is the
    // number that the FoodNum = 5 case below goes past.
    ASSERT_EQ(Game->m_foods.size(), 4u);
    EXPECT_EQ(Game->m_phase, 0);
    EXPECT_EQ(Game->m_stageTextures.size(), 7u);
    DeepFryFood* food = Game->m_foods[1];
    EXPECT_EQ(food->m_startPos, vector3df(19.f, 0.f, 0.f));
    EXPECT_TRUE(food->m_body->IsSleeping());
    EXPECT_FALSE(food->m_bubbles->isVisible());
    EXPECT_EQ(Game->m_pan->getPosition(), DeepFry::PanPos);

    // Each row changes one setting, runs init again and expects the given message. 0/0 is not a
    // number, so it has to be refused along with 0 and 2.5. Pieces count from 0, so with FoodNum =
    // 5 the fifth one, piece 4, is the first without a slot.
    expectRefusals(
        {
            {"Game.FoodNum = 0", "Game.FoodNum is no whole number from 1"},
            {"Game.FoodNum = 2.5", "Game.FoodNum is no whole number from 1"},
            {"Game.FoodNum = 0/0", "Game.FoodNum is no whole number from 1"},
            {"Game.FoodWidth = 0", "Game.FoodWidth is out of range"},
            {"Game.FoodHigh = -1", "Game.FoodHigh is out of range"},
            {"Game.levelTimeInMS = nil", "Game.levelTimeInMS is no number"},
            {"Game.FoodNum = 5", "the piece 4 has no a plate slot"},
            {"Game.Resources.inter2.Name = '/etc/passwd'", "inter2.Name is no content path"},
            {"Game.Resources.type1.Name = 'Plate'", "has no VizPCloud01"},
            {"Game.Resources.Plate = nil", "Game.Resources.Plate is no table"},
        },
        [this] { return Game->init(); });
}

TEST_F(DeepFryGame, APieceLetGoSixFromThePanGoesBackToItsSlot)
{
    ASSERT_EQ(Game->init(), 0);
    DeepFryFood* food = Game->m_foods[0];
    // The limit is strict: let go at exactly 6 the piece returns to the plate, at 5.9 it falls
    // into the pan.
    const struct
    {
        float X;
        int State;
    } cases[] = {{6.f, DeepFryFood::OnPlate}, {5.9f, DeepFryFood::Falling}};
    for (const auto& c : cases) {
        food->m_state = DeepFryFood::OnPlate;
        pressOn(food);
        food->Update(16);
        ASSERT_EQ(food->m_state, DeepFryFood::CarriedFromPlate);
        EXPECT_TRUE(Game->m_holding);
        EXPECT_TRUE(Game->m_plateTaken);
        finger(true, c.X, 0.f);
        food->Update(16);
        EXPECT_FLOAT_EQ(food->m_object->getPosition().X, c.X);
        // The finger lifts at the place it was held, so only the distance decides the outcome. The
        // new state is there after the one Update that sees the release.
        finger(false, c.X, 0.f);
        food->Update(16);
        EXPECT_EQ(food->m_state, c.State) << c.X;
        EXPECT_FALSE(Game->m_holding);
    }
    // Putting a raw piece back costs nothing: neither release has added a BAD.
    EXPECT_EQ(Game->m_Score.m_Bad, 0);
}

TEST_F(DeepFryGame, FryingRisesAtEachStageAndBurnsPast28Seconds)
{
    ASSERT_EQ(Game->init(), 0);
    DeepFryFood* food = Game->m_foods[0];
    food->m_object->setPosition(vector3df(1.f, 1.f, 5.f));
    food->m_object->playAnim("drop", false);
    food->m_state = DeepFryFood::Falling;
    // Falling ends with its clip, not after a set time. Jumping the clip to its end lets one 16 ms
    // Update take the piece into the oil, which counts it, wakes its body at the object's x and
    // shows the bubbles.
    endClip(food);
    food->Update(16);
    EXPECT_EQ(food->m_state, DeepFryFood::Sinking);
    EXPECT_EQ(Game->m_inOil, 1);
    EXPECT_FALSE(food->m_body->IsSleeping());
    EXPECT_TRUE(food->m_bubbles->isVisible());
    EXPECT_FLOAT_EQ(food->m_body->GetPosition().x, 1.f);

    // A long frame passes two stages: both textures, one rise.
    food->m_state = DeepFryFood::Frying;
    // 4000 ms plus a frame of 12000 ms makes 16000 ms, which is past the second stage but short of
    // the third.
    food->m_fryTime = 4000;
    food->Update(12000);
    EXPECT_TRUE(food->m_firstStage);
    EXPECT_TRUE(food->m_secondStage);
    EXPECT_FALSE(food->m_thirdStage);
    EXPECT_EQ(food->m_state, DeepFryFood::Rising);

    // A floating piece that reaches its clip's end sinks again until it has fried for more than
    // 28000 ms: 28000 still sinks, 28001 is burnt. Update(0) adds no time, so the values are
    // tested exactly as written.
    const struct
    {
        int FryTime;
        int State;
    } floats[] = {{25000, DeepFryFood::Sinking},
                  {28000, DeepFryFood::Sinking},
                  {28001, DeepFryFood::BurntFloating}};
    for (const auto& f : floats) {
        food->m_state = DeepFryFood::Floating;
        food->m_fryTime = f.FryTime;
        endClip(food);
        // Keeps the finger up and far away, so that the piece is not picked up instead of changing
        // state by itself.
        finger(false, 100.f, 100.f);
        food->Update(0);
        EXPECT_EQ(food->m_state, f.State) << f.FryTime;
    }
    // Burnt looks come one a frame.
    food->m_state = DeepFryFood::BurntFloating;
    // Both updates pass 0 ms, yet the step reaches 2. It advances by call, not by the time fried,
    // however far over the limit that is.
    food->m_fryTime = 40000;
    food->Update(0);
    food->Update(0);
    EXPECT_EQ(food->m_burntStep, 2);

    // Dropped back after 25 s of frying, a piece floats burnt at once.
    food->m_state = DeepFryFood::Falling;
    // This is a lower limit than for a piece that stays in the oil: the loop above let one float
    // and sink again at 28000 ms.
    food->m_fryTime = 25001;
    endClip(food);
    food->Update(0);
    EXPECT_EQ(food->m_state, DeepFryFood::BurntFloating);
}

TEST_F(DeepFryGame, LiftedPiecesAreJudgedByTheirSurfacing)
{
    ASSERT_EQ(Game->init(), 0);
    // The grade comes from the stage flags and the state: 0 is great, 1 good, 2 bad. All four
    // cases share a frying time of 26000 ms, so time cannot explain the differences. The last row
    // has all three stages but is burnt, and still gets 2.
    const struct
    {
        bool First, Second, Third;
        int State;
        int Grade;
    } cases[] = {{true, true, true, DeepFryFood::Floating, 0},
                 {true, true, false, DeepFryFood::Floating, 1},
                 {true, false, false, DeepFryFood::Floating, 2},
                 {true, true, true, DeepFryFood::BurntFloating, 2}};
    int i = 0;
    for (const auto& c : cases) {
        DeepFryFood* food = Game->m_foods[static_cast<size_t>(i++)];
        food->m_state = c.State;
        food->m_firstStage = c.First;
        food->m_secondStage = c.Second;
        food->m_thirdStage = c.Third;
        food->m_fryTime = 26000;
        food->m_object->setPosition(vector3df(0.f, 0.f, 2.f));
        // Set for each piece because the state was forced without passing through the fall that
        // counts it. Lifting the piece then brings the count from 1 to 0.
        Game->m_inOil = 1;
        pressOn(food);
        food->Update(0);
        ASSERT_EQ(food->m_state, DeepFryFood::CarriedOut);
        EXPECT_EQ(food->m_grade, c.Grade);
        EXPECT_EQ(Game->m_inOil, 0);
        finger(false, DeepFry::PlatePos.X, DeepFry::PlatePos.Y);
        food->Update(0);
        EXPECT_EQ(food->m_state, DeepFryFood::Served);
    }
    EXPECT_EQ(Game->m_Score.m_Great, 1);
    EXPECT_EQ(Game->m_Score.m_Good, 1);
    EXPECT_EQ(Game->m_Score.m_Bad, 2);
    // The counter is static, shared by the pieces and not held by one game. Four served pieces
    // have moved it to 4.
    EXPECT_EQ(DeepFryFood::FinishPosId, 4);
    EXPECT_EQ(Game->evaluateProgress(), 100);

    // A piece let go over neither plate nor pan is lost.
    DeepFryFood* food = Game->m_foods[0];
    // This piece was graded 0 in the first case, yet losing it adds a BAD, taking the count from 2
    // to 3. A good grade does not protect a piece that misses the plate.
    food->m_state = DeepFryFood::CarriedOut;
    food->m_object->setPosition(vector3df(-30.f, 0.f, 2.f));
    finger(false, -30.f, 0.f);
    food->Update(0);
    EXPECT_EQ(food->m_state, DeepFryFood::Lost);
    EXPECT_FALSE(food->m_object->getRootNode()->isVisible());
    EXPECT_EQ(Game->m_Score.m_Bad, 3);
}

namespace
{

//! Pieces of a food made of several: three sticks 1 wide and 6 long side by
//! side, 2 apart, from y -3 to 3, and a bar 5 long across their far ends
//! from y 3 to 4.
class DeepFryBundle : public DeepFryGame
{
protected:
    std::map<std::string, std::string> objects() const override
    {
        std::map<std::string, std::string> objects = test::deepFryObjects(4);
        std::string& food = objects["Food"];
        const std::string one = "box Food 2 2 2\n";
        // If the single box were not in the staged text, find would return npos and replace would
        // throw, so the fixture cannot quietly run with the plain food. In the new lines the place
        // gives the middle in x and the lower edge in y: 6 high at -3 reaches 3.
        food.replace(
            food.find(one), one.size(),
            "box Food 1 6 1 at -2 -3 0\nbox Food 1 6 1 at 0 -3 0\nbox Food 1 6 1 at 2 -3 0\n"
            "box Food 5 1 1 at 0 3 0\n");
        return objects;
    }
};

} // namespace

TEST_F(DeepFryBundle, AFoodOfSeveralPiecesIsTakenWhereverItIsDrawn)
{
    ASSERT_EQ(Game->init(), 0);
    DeepFryFood* food = Game->m_foods[0];
    // Points of the pieces, from the food's place: each stick's middle and
    // end, and the bar's ends.
    const vector3df points[] = {{-2, 0, 0},   {0, 0, 0},    {2, 0, 0},        {-2, -2.5f, 0},
                                {2, 2.5f, 0}, {0, 2.5f, 0}, {-2.4f, 3.5f, 0}, {2.4f, 3.5f, 0}};
    for (const vector3df& point : points) {
        SCOPED_TRACE(::testing::Message() << point.X << ", " << point.Y);
        // On the plate.
        food->m_state = DeepFryFood::OnPlate;
        food->m_object->setPosition(food->m_startPos);
        press(food->m_startPos.X + point.X, food->m_startPos.Y + point.Y);
        food->Update(0);
        EXPECT_EQ(food->m_state, DeepFryFood::CarriedFromPlate);
        // The piece is not let go here, so the flag is cleared by hand to start the next press
        // with an empty finger.
        Game->m_holding = false;
        // Floating in the oil.
        food->m_state = DeepFryFood::Floating;
        food->m_object->setPosition(vector3df(1.f, -1.f, 2.f));
        Game->m_inOil = 1;
        press(1.f + point.X, -1.f + point.Y);
        food->Update(0);
        EXPECT_EQ(food->m_state, DeepFryFood::CarriedOut);
        Game->m_holding = false;
    }
    // Beside the pieces it is not taken.
    food->m_state = DeepFryFood::OnPlate;
    food->m_object->setPosition(food->m_startPos);
    // The right stick ends at x 2.5, so 3.5 is a full unit outside it.
    press(food->m_startPos.X + 3.5f, food->m_startPos.Y);
    food->Update(0);
    EXPECT_EQ(food->m_state, DeepFryFood::OnPlate);
}

// A piece is taken where a finger comes down on it, on the plate and in
// the oil: a finger that came down beside it and slides over it, on its way
// from the plate to the oil, takes nothing.
TEST_F(DeepFryGame, APieceIsTakenWhereTheFingerComesDownNotWhereItSlides)
{
    ASSERT_EQ(Game->init(), 0);
    DeepFryFood* food = Game->m_foods[0];
    const struct
    {
        int State, Taken;
    } cases[] = {{DeepFryFood::OnPlate, DeepFryFood::CarriedFromPlate},
                 {DeepFryFood::Floating, DeepFryFood::CarriedOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.State);
        food->m_state = c.State;
        Game->m_inOil = c.State == DeepFryFood::Floating;
        const vector3df at = food->m_object->getAbsolutePosition();
        // The staged food is 2 wide, so a press 4 to the side misses it. The next call moves the
        // finger onto the piece with pressed cleared, which is the slide.
        press(at.X + 4.f, at.Y);
        food->Update(0);
        finger(true, at.X, at.Y);
        food->Update(0);
        EXPECT_EQ(food->m_state, c.State);
        EXPECT_FALSE(Game->m_holding);
        finger(false, at.X, at.Y);
        press(at.X, at.Y);
        food->Update(0);
        EXPECT_EQ(food->m_state, c.Taken);
        Game->m_holding = false;
        food->m_object->setPosition(food->m_startPos);
    }
}

TEST_F(DeepFryGame, FadingRunsFrom255To100AndBack)
{
    // Sinking fades from 255 down to 100 and rising goes back up. Halfway down is 255 - 77.5 =
    // 177.5, cut to 177, and a progress of 2 is held at the end value 100.
    const struct
    {
        float Progress;
        bool Sinking;
        int Value;
    } cases[] = {{0.f, true, 255},  {1.f, true, 100},  {0.f, false, 100},
                 {1.f, false, 255}, {0.5f, true, 177}, {2.f, true, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(DeepFryFood::fadeValue(c.Progress, c.Sinking), c.Value) << c.Progress;
}

TEST_F(DeepFryGame, PiecesPushedFromTheOilComeBackOnItsCircle)
{
    ASSERT_EQ(Game->init(), 0);
    DeepFryFood* food = Game->m_foods[0];
    food->m_state = DeepFryFood::Frying;
    // (6, 8) lies 10 from the centre and comes back as (3, 4), which is 5 from it: same direction,
    // half the distance. The turn of 1 is reset too, and the drawn object follows the body.
    food->m_body->SetXForm(phys2d::b2Vec2(6.f, 8.f), 1.f);
    Game->SetFoodPos();
    EXPECT_NEAR(food->m_body->GetPosition().x, 3.f, 1e-5f);
    EXPECT_NEAR(food->m_body->GetPosition().y, 4.f, 1e-5f);
    EXPECT_EQ(food->m_body->GetAngle(), 0.f);
    EXPECT_NEAR(food->m_object->getPosition().X, 3.f, 1e-5f);
    // Pieces out of the oil are left where they are.
    Game->m_foods[1]->m_body->SetXForm(phys2d::b2Vec2(6.f, 8.f), 0.f);
    Game->SetFoodPos();
    EXPECT_EQ(Game->m_foods[1]->m_body->GetPosition().x, 6.f);
}

TEST_F(DeepFryGame, TheCardHoldsTheClockAndTheEndWaitsTwoSeconds)
{
    ASSERT_EQ(Game->init(), 0);
    Game->startGame();
    Game->update(16);
    EXPECT_EQ(Game->m_phase, 1);
    // While the card is up, in phase 1, game time does not count: 500 ms are offered and the cost
    // stays 0.
    Game->incGameTime(500);
    EXPECT_EQ(Game->getCostTime(), 0);
    Game->m_touch.down = true;
    Game->m_touch.x = 400;
    Game->m_touch.y = 20;
    Game->UpdateHud(16);
    EXPECT_EQ(Game->m_phase, 1) << "a corner button";
    Game->m_touch.x = 200;
    Game->UpdateHud(16);
    EXPECT_EQ(Game->m_phase, 2);

    // The time runs out with a piece on the finger: BAD once, then lost.
    Game->m_holding = true;
    Game->m_held = Game->m_foods[2];
    Game->m_foods[2]->m_state = DeepFryFood::CarriedFromPlate;
    Game->timeOver();
    EXPECT_FALSE(Game->CheckFinish(16));
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    EXPECT_EQ(Game->m_foods[2]->m_state, DeepFryFood::Lost);
    EXPECT_EQ(Game->m_EndState, 2);
    // The call that noticed the end answered no. Calls of 2000 ms and 1 ms still answer no, and
    // only the one after that answers yes, so the caller has to keep calling.
    EXPECT_FALSE(Game->CheckFinish(2000));
    EXPECT_FALSE(Game->CheckFinish(1));
    EXPECT_TRUE(Game->CheckFinish(16));
}

TEST_F(DeepFryGame, RankCountsGreatsTwiceOverThePieces)
{
    ASSERT_EQ(Game->init(), 0);
    // The score is (2 * great + good) / 4 pieces. Four greats give 2 and rank 3, 2 and 2 give 1.5
    // and rank 2, 1 and 3 give 1.25 and rank 1, and three goods give 0.75 and rank 0.
    const struct
    {
        int Great, Good;
        int Rank;
    } cases[] = {{4, 0, 3}, {3, 1, 2}, {2, 2, 2}, {1, 3, 1}, {0, 4, 1}, {0, 3, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        Game->m_Score.m_Great = c.Great;
        Game->m_Score.m_Good = c.Good;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Great << " " << c.Good;
    }
    // Every piece served or lost ends play as done.
    for (DeepFryFood* food : Game->m_foods)
        food->m_state = DeepFryFood::Lost;
    Game->m_phase = 2;
    Game->CheckFinish(16);
    EXPECT_EQ(Game->m_phase, 3);
    // 0 marks an end by finished pieces, against the 2 left by the time running out.
    EXPECT_EQ(Game->m_EndState, 0);
}
