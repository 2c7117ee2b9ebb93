/*
 * Plays the pie-filling minigame through its helpers and checks what each step leaves in the
 * pieces, the bowls, the score and the display. A piece rises from a touched bowl, is carried,
 * laid on the pie, perhaps turned, then falls and adds its share to the fill ratio, from which
 * rank and progress follow. The piece's state number tells where it is: 0 rising, 2 carried, 3
 * laid, 4 touched again, 10 falling, 11 done. Only one piece is in hand at a time, so tests finish
 * one before taking the next.
 */
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/minigame/FillingAndSeasoning/BowObject.h"
#include "game/minigame/FillingAndSeasoning/CondimentObject.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningListener.h"
#include "game/minigame/FillingAndSeasoning/IngredientObject.h"
#include "game/minigame/FillingAndSeasoning/PieObject.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/FillingAndSeasoningTest.h"

using viz::core::vector3df;

namespace
{

// Adds two shortcuts to the shared base, which supplies the building, touching and stepping
// helpers used below.
class FillingGameTest : public test::FillingAndSeasoningTest
{
protected:
    static bool visible(const GameObjectHandle& object)
    {
        return object->getRootNode()->isVisible();
    }
    // Valid only after a build, as it takes the first listener of the current game; a rebuilt game
    // needs a new call.
    FillingAndSeasoningListener& listener() { return *Game->listeners[0]; }
};

} // namespace

TEST_F(FillingGameTest, BuildsThePieTheBowlsAndTheHiddenObjects)
{
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(Game->gameTime, 60000);
    ASSERT_EQ(Game->pies.size(), 1u);
    // The layer is 20 deep along y.
    EXPECT_EQ(Game->pies[0]->radius, 10.f);
    // Two radii are kept apart: 10 decides whether a lifted piece is laid on the pie, 8 is the
    // part that has to be covered and the base of the landing margin.
    EXPECT_EQ(Game->pies[0]->fillRadius, 8.f);
    ASSERT_EQ(Game->bowls.size(), 2u);
    EXPECT_EQ(Game->bowls[0]->objectInBowl, "Apple");
    EXPECT_EQ(Game->bowls[0]->object->getPosition(), vector3df(-25.f, 10.f, 0.f));
    ASSERT_EQ(Game->condiments.size(), 1u);
    EXPECT_FALSE(visible(Game->condiments[0]->object));
    EXPECT_TRUE(Game->condiments[0]->subObject);
    EXPECT_EQ(Game->feedbacks.size(), 1u);
    EXPECT_TRUE(Game->ingredients.empty());
    EXPECT_FALSE(visible(Game->arrowCross));
    // The loaded original is only a source for pieces and stays hidden; a piece handed out has a
    // scene object of its own.
    EXPECT_FALSE(visible(Hub->m_GameObjects->getObject("data/Original.bdae")));
    ASSERT_NE(Game->mayonnaise, nullptr);

    // Without a finishing object the game runs all the same.
    configure();
    // configure() runs before every further build in a test, so a change made for one build does
    // not carry over into the next.
    ASSERT_EQ(build("Game.Config.Mayonnaise = nil"), 0);
    EXPECT_EQ(Game->mayonnaise, nullptr);
}

TEST_F(FillingGameTest, RefusesWhatThePlayCannotDoWithout)
{
    // Each row pairs a script change with the message expected for it. A finishing object that is
    // named but not loaded is refused, whereas leaving it out altogether is accepted, as the test
    // above shows. In the same way a missing GameTime is refused while 0 is a valid value.
    expectRefusals({
        {"Game.Config.Pie_ResourceList = {}", "FillingAndSeasoning: Game.Config.Pie_ResourceList"},
        {"Game.Config.Pie_ApplePie.LayerMesh = 'Flat'", "LayerMesh has no depth"},
        {"Game.Config.Pie_ApplePie.Mesh = nil", "Pie_ApplePie.Mesh is no text"},
        {"Game.Config.Arrow_Cross = nil", "Game.Config.Arrow_Cross is no text"},
        {"Game.Config.Mayonnaise = 'data/None.bdae'", "Mayonnaise names no loaded"},
        {"Game.Config.Ingredient_Apple.Mesh = nil", "Ingredient_Apple.Mesh is no text"},
        {"Game.Config.Ingredient_Apple.SubMesh = 'Nothing'", "SubMesh names no part"},
        {"Game.Config.Ingredient_Berry.ShadowMesh = nil", "Ingredient_Berry.ShadowMesh"},
        {"Game.Config.Ingredient_Berry = nil", "Ingredient_Berry is no table"},
        {"Game.Config.Bowl_Apple.ObjectInBowl = nil", "Bowl_Apple.ObjectInBowl is no text"},
        {"Game.Config.Original_ResourceList = { 'data/None.bdae' }", "data/None.bdae"},
        {"Game.GameTime = nil", "Game.GameTime is no number"},
    });
}

TEST_F(FillingGameTest, RanksAndProgressFollowTheCoveredShare)
{
    ASSERT_EQ(build(), 0);
    // The limits belong to the higher rank: exactly 0.3 gives 1, exactly 0.6 gives 2, and 3 needs
    // the full 1. Progress is cut and not rounded, so 0.295 shows 29 and 0.9999 shows 99.
    const struct
    {
        float ratio;
        int rank, progress;
    } cases[] = {{0.f, 0, 0},  {.295f, 0, 29},  {.3f, 1, 30},
                 {.6f, 2, 60}, {.9999f, 2, 99}, {1.f, 3, 100}};
    for (const auto& c : cases) {
        Game->fillRatio = c.ratio;
        EXPECT_EQ(Game->evaluateRank(), c.rank) << c.ratio;
        // evaluateRank() also stores its result in the member.
        EXPECT_EQ(Game->rank, c.rank);
        EXPECT_EQ(Game->evaluateProgress(), c.progress) << c.ratio;
    }
}

TEST_F(FillingGameTest, ABowlHandsOutOnePieceWhichRisesThenFollowsTheFinger)
{
    toPlay();
    EXPECT_EQ(HUD.callsStarting("useProgress").size(), 1u);
    EXPECT_EQ(HUD.callsStarting("resetProgress").size(), 1u);
    // The bowl is pressed and lifted in separate frames, because the game looks at the touch once
    // per step and hands out the piece on the lift.
    press(screenOf(vector3df(-25.f, 10.f, 0.f)));
    step();
    lift();
    step();
    ASSERT_EQ(Game->ingredients.size(), 1u);
    IngredientObject* slice = Game->ingredients[0];
    EXPECT_EQ(slice->state, 0) << "rising";

    // While a piece is in hand a bowl does nothing.
    press(screenOf(vector3df(-25.f, -10.f, 0.f)));
    step();
    lift();
    step();
    step();
    EXPECT_EQ(Game->ingredients.size(), 1u);
    EXPECT_EQ(bowl("Berry")->state, 0);
    // The piece has to finish rising before it can be carried; until() steps the game and gives up
    // if the state does not come.
    ASSERT_TRUE(until([slice] { return slice->state == 2; }));
    EXPECT_EQ(slice->bowl, bowl("Apple"));
    EXPECT_EQ(slice->position, vector3df(-35.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(slice->reach, 3.2f);
    EXPECT_TRUE(slice->needRotate);
    EXPECT_EQ(Game->fillNumber, 4);
    EXPECT_FALSE(visible(Hub->m_GameObjects->getObject("data/Apple.bdae")));
    EXPECT_TRUE(visible(slice->object));
    // The shadow lies at the pie's height (its crust is 2 high).
    EXPECT_EQ(slice->shape->shadowPos.Z, 2.f);
    EXPECT_TRUE(listener().holding);

    // Carried: the piece, the marker and the shadow follow the cursor.
    press(screenOf(vector3df(3.f, 2.f, 0.f)));
    step();
    // The tolerance is needed because the world point was rounded to a whole screen pixel and then
    // picked back into the scene.
    EXPECT_NEAR(slice->carriedPos.X, 3.f, .3f);
    EXPECT_NEAR(slice->carriedPos.Y, 2.f, .3f);
    EXPECT_EQ(slice->object->getPosition(), slice->carriedPos);
    EXPECT_TRUE(visible(Game->arrowCross));
    EXPECT_TRUE(visible(slice->shape->shadow));
    EXPECT_EQ(slice->shape->shadow->getPosition().Z, 2.f);
    lift();
    step();
    EXPECT_EQ(slice->state, 3) << "laid inside the pie";
    EXPECT_FALSE(visible(Game->arrowCross));
    EXPECT_EQ(HUD.callsStarting("arrow 10").size(), 1u) << "the rotate arrow";

    // Dropped, it frees the bowls.
    drop(slice);
    EXPECT_FALSE(listener().holding);
    EXPECT_EQ(bowl("Apple")->state, 0);
    EXPECT_EQ(Game->placed.size(), 1u);
    EXPECT_FALSE(visible(slice->shape->shadow));

    // A second piece of the same bowl has a scene object of its own.
    IngredientObject* second = take("Apple");
    ASSERT_NE(second, nullptr);
    // Names have to differ, or two pieces from one bowl would share a single scene object.
    EXPECT_NE(second->name, slice->name);
    // A berry is not turned.
    layAt(second, vector3df(-4.f, -4.f, 0.f));
    drop(second);
    IngredientObject* berry = take("Berry");
    ASSERT_NE(berry, nullptr);
    EXPECT_FALSE(berry->needRotate);
}

TEST_F(FillingGameTest, TwoBowlsTouchedInOneFrameHandOutTheFirstOnly)
{
    configure();
    // Puts the berry bowl exactly on the apple bowl, so one press hits both; the apple bowl stands
    // first in the list and wins.
    ASSERT_EQ(build("Game.Config.Bowl_Berry.Position = { x = -25, y = 10, z = 0 }"), 0);
    Game->mainInit();
    press(screenOf(vector3df(-25.f, 10.f, 0.f)));
    step();
    EXPECT_EQ(bowl("Apple")->state, 1);
    EXPECT_EQ(bowl("Berry")->state, 0);

    // Once play is over nothing is checked any more.
    lift();
    // The lift would normally bring out the piece. With done set the bowl stays in state 1 and no
    // piece appears.
    Game->done = true;
    step();
    EXPECT_EQ(bowl("Apple")->state, 1);
    EXPECT_TRUE(Game->ingredients.empty());
}

TEST_F(FillingGameTest, LiftedWithinThePiesRadiusThePieceIsLaidBeyondItFalls)
{
    toPlay();
    // Without a camera the pick ray meets nothing: the piece stays where it
    // was carried to.
    const struct
    {
        float distance;
        int state;
    } cases[] = {{10.f, 3}, {std::nextafter(10.f, 11.f), 10}};
    // A distance of exactly 10, the pie's radius, still counts as inside; the next larger float is
    // already outside and sends the piece falling at once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        IngredientObject* piece = take("Berry");
        ASSERT_NE(piece, nullptr);
        // With a camera the tap would carry the piece to the touched point and overwrite the
        // distance set below.
        Smgr->setActiveCamera(nullptr);
        piece->carriedPos = vector3df(0.f, c.distance, 0.f);
        tap({240, 160});
        step();
        EXPECT_EQ(piece->state, c.state);
        Smgr->setActiveCamera(Camera);
        // Both rows end with a fall, so that the hand is free again for the next take(). Waiting
        // for the empty animator as well keeps a running animation out of the next row.
        piece->setObjectState(10);
        until([piece] { return piece->state == 11 && piece->animator->items().empty(); });
        for (int i = 0; i < 15; ++i)
            step();
    }
}

TEST_F(FillingGameTest, ALaidPieceTouchedBrieflyDropsHeldLongIsCarriedAgain)
{
    toPlay();
    // Held n frames of 20 ms, then lifted: the lift's frame counts too.
    const struct
    {
        // Counted from the frame that set state 4 and with the lift's frame added, 23, 24 and 25
        // frames make 480, 500 and 520 ms. Below 500 the piece drops, above it the piece is
        // carried again, and at exactly 500 neither happens and it stays in state 4.
        int frames;
        int state;
    } cases[] = {{23, 10}, {24, 4}, {25, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        IngredientObject* piece = take("Berry");
        ASSERT_NE(piece, nullptr);
        layAt(piece, vector3df(0.f, 0.f, 0.f));
        ASSERT_EQ(piece->state, 3);
        for (int i = 0; i < 15; ++i)
            step();
        press(screenOf(vector3df(0.f, 0.f, 0.f)));
        step();
        ASSERT_EQ(piece->state, 4);
        for (int i = 0; i < c.frames; ++i)
            step();
        lift();
        step();
        EXPECT_EQ(piece->state, c.state);
        // Done with it.
        piece->setObjectState(10);
        // The piece is dropped by force whatever state the row left it in, since a piece still in
        // hand would block the bowls.
        until([piece] { return piece->state == 11 && piece->animator->items().empty(); });
        for (int i = 0; i < 15; ++i)
            step();
    }
}

TEST_F(FillingGameTest, PressingBesideALaidPieceTurnsItFromTheFirstDirection)
{
    toPlay();
    IngredientObject* slice = take("Apple");
    ASSERT_NE(slice, nullptr);
    layAt(slice, vector3df(0.f, 0.f, 0.f));
    for (int i = 0; i < 15; ++i)
        step();
    // Bound by reference so that the checks in the loop read the node's present rotation; a copy
    // would stay at the value from before the turn.
    const viz::core::quaternion& turned = slice->object->getRootNode()->getRotation();
    // The first press gives the direction; the same side turns by 0, the
    // opposite side by 180 / 30 = 6 radians.
    const struct
    {
        float x;
        float radians;
    } cases[] = {{6.f, 0.f}, {-6.f, 6.f}, {6.f, 0.f}};
    // The press lands 6 away from the middle, beside the piece, and its direction becomes the zero
    // for the drags that follow.
    press(screenOf(vector3df(cases[0].x, 0.f, 0.f)));
    step();
    ASSERT_EQ(slice->state, 4);
    // The third row returns to 0, which shows that the angle is measured from the first direction
    // and not added up. For a turn by a about z the quaternion has Z = sin(a / 2) and W = cos(a /
    // 2), so 6 radians give about 0.141 and -0.990.
    for (const auto& c : cases) {
        drag(screenOf(vector3df(c.x, 0.f, 0.f)));
        step();
        EXPECT_NEAR(turned.Z, std::sin(c.radians / 2.f), 1e-3f) << c.x;
        EXPECT_NEAR(turned.W, std::cos(c.radians / 2.f), 1e-3f) << c.x;
    }
    // The shadow has to turn with the piece, or it would show a wrong outline on the pie.
    EXPECT_EQ(slice->shape->shadow->getRootNode()->getRotation(), turned);

    // A new game measures from its own first turn.
    lift();
    step();
    configure();
    toPlay();
    EXPECT_FALSE(listener().axisSet);
}

TEST_F(FillingGameTest, LandingsCoverThePieLessWhereTheyOverlap)
{
    toPlay();
    // One slice on the empty pie: great, a quarter.
    fill("Apple", vector3df(-4.f, -4.f, 0.f));
    EXPECT_EQ(Game->m_Score.m_Great, 1);
    // A fill number of 4 makes one clean landing worth a quarter. That is under the 0.3 of the
    // first rank, so the rank stays 0 while progress shows 25.
    EXPECT_FLOAT_EQ(Game->fillRatio, .25f);
    EXPECT_EQ(Game->evaluateProgress(), 25);
    EXPECT_EQ(Game->evaluateRank(), 0);
    EXPECT_EQ(HUD.Progress, 25);
    EXPECT_EQ(std::count(Sounds->Played.begin(), Sounds->Played.end(), 27), 1);

    // On top of one: good, 0.85 of a quarter; of two, 0.614125.
    IngredientObject* second = fill("Apple", vector3df(-3.f, -3.f, 0.f));
    EXPECT_EQ(Game->m_Score.m_Good, 1);
    EXPECT_EQ(second->overlaps, 1);
    // 0.25 + 0.2125 = 0.4625 of the pie.
    EXPECT_FLOAT_EQ(Game->fillRatio, .25f + .25f * .85f);
    IngredientObject* third = fill("Apple", vector3df(-3.5f, -3.5f, 0.f));
    EXPECT_EQ(third->overlaps, 2);
    // The factor falls faster than the count of overlaps: 0.85 for one, but 0.85 cubed = 0.614125
    // for two. The sum is now about 0.616.
    EXPECT_FLOAT_EQ(Game->fillRatio, .25f + .25f * .85f + .25f * .614125f);
    EXPECT_EQ(Game->placed.size(), 3u);
}

TEST_F(FillingGameTest, APieceBeyondTheMarginMissesAndVanishes)
{
    toPlay();
    const float reach = 3.2f;
    // The limit for the centre is the fill radius 8 plus a margin of 3.8, less the piece's reach
    // of 3.2, which makes 8.6.
    const float exact = (8.f + 3.8f) - reach;
    // Makes sure that float rounding did not shift the limit; otherwise the first row would not
    // lie exactly on it.
    ASSERT_EQ(exact + reach, 8.f + 3.8f);
    const struct
    {
        float distance;
        bool landed;
    } cases[] = {{exact, true}, {std::nextafter(exact, 20.f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        IngredientObject* piece = take("Apple");
        ASSERT_NE(piece, nullptr);
        piece->carriedPos = vector3df(c.distance, 0.f, 0.f);
        // The shape is moved 30 away from the pie and the first row still lands, so the verdict
        // follows carriedPos and not the place given here.
        piece->moveTo(vector3df(0.f, 30.f * (c.landed ? 1.f : -1.f), 0.f));
        // Called directly, without a fall, so the distance reaches the check unchanged.
        FillingAndSeasoning::afterFallCallBack(piece);
        EXPECT_EQ(visible(piece->object), c.landed);
        EXPECT_EQ(Game->missed.size(), c.landed ? 0u : 1u);
        // As no real fall took place, the piece, the listener and the bowls are set by hand to
        // what a finished drop leaves; otherwise the next take() would find the hand still full.
        piece->setObjectState(11);
        listener().holding = false;
        for (BowObject* b : Game->bowls)
            b->setObjectState(0);
    }
    EXPECT_EQ(Game->m_Score.m_Great, 1);
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
}

TEST_F(FillingGameTest, WithoutAFillNumberAPieceCoversItsOwnFootprint)
{
    configure();
    ASSERT_EQ(build("Game.Config.Ingredient_Apple.FillNumber = nil"), 0);
    Game->mainInit();
    IngredientObject* slice = fill("Apple", vector3df(0.f, 0.f, 0.f));
    ASSERT_NE(slice, nullptr);
    // 0 stands for no fill number, and the share then comes from areas.
    EXPECT_EQ(Game->fillNumber, 0);
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(slice->contribution, pi * 3.2f * 3.2f * .8f);
    // The footprint over the area to fill, with pi cancelled: 3.2 * 3.2 * 0.8 / 64 = 0.128.
    EXPECT_FLOAT_EQ(Game->fillRatio, 3.2f * 3.2f * .8f / 64.f);
}

TEST_F(FillingGameTest, AFullPieEndsPlayWhenTheCreamHasMoved)
{
    const struct
    {
        const char* change;
        bool cream;
    } cases[] = {{"", true}, {"Game.Config.Mayonnaise = nil", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        configure();
        ASSERT_EQ(build(c.change), 0);
        Game->mainInit();
        // Centres at 4 and -4 are far enough apart for four great landings without an overlap.
        for (float x : {-4.f, 4.f})
            for (float y : {-4.f, 4.f})
                fill("Apple", vector3df(x, y, 0.f));
        // An exact comparison is fine here, as four quarters add up to 1 without rounding.
        EXPECT_EQ(Game->fillRatio, 1.f);
        EXPECT_EQ(Game->m_Score.m_Great, 4);
        EXPECT_EQ(Game->m_EndState, 0);
        EXPECT_EQ(HUD.Progress, 100);
        // State 2 closes the bowls: no further piece can be taken from a full pie.
        for (BowObject* b : Game->bowls)
            EXPECT_EQ(b->state, 2);
        // The end state is done while the cream moves.
        EXPECT_EQ(Game->done, !c.cream);
        // Without cream this holds at once; with it, done has to follow within 30 steps.
        EXPECT_TRUE(until([this] { return Game->done; }, 30));
        EXPECT_EQ(Game->evaluateRank(), 3);
        EXPECT_EQ(Game->evaluateProgress(), 100);
    }
}

// Over this pie six single-precision sixths add up to a hair under the
// whole (three thirds fill it exactly).
TEST_F(FillingGameTest, SixSixthsCanEndAHairShortOfFull)
{
    configure();
    ASSERT_EQ(build("Game.Config.Ingredient_Apple.FillNumber = 6"), 0);
    Game->mainInit();
    // Two rows of three, 6 apart, so that no piece overlaps another and each adds a full sixth.
    for (float y : {-3.f, 3.f})
        for (float x : {-6.f, 0.f, 6.f})
            fill("Apple", vector3df(x, y, 0.f));
    EXPECT_EQ(Game->m_Score.m_Great, 6);
    EXPECT_LT(Game->fillRatio, 1.f);
    // The hair that is missing costs a whole percent and a rank, because progress is cut and rank
    // 3 asks for the full 1.
    EXPECT_EQ(Game->evaluateProgress(), 99);
    EXPECT_EQ(Game->evaluateRank(), 2);
    EXPECT_FALSE(Game->done);
    // One more landing fills it.
    fill("Apple", vector3df(0.f, 0.f, 0.f));
    // The seventh share would go past the whole, so the ratio is held at exactly 1.
    EXPECT_EQ(Game->fillRatio, 1.f);
}

TEST_F(FillingGameTest, TimeOverEndsPlayAsTimeUpWithTheArrowHidden)
{
    // A GameTime of 0 builds a game without a time limit, shown by m_Timed.
    const struct
    {
        const char* change;
        bool timed;
    } cases[] = {{"", true}, {"Game.GameTime = 0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        configure();
        ASSERT_EQ(build(c.change), 0);
        Game->mainInit();
        EXPECT_EQ(Game->m_Timed, c.timed);
    }
    // This is the untimed game of the last row; timeOver() ends it all the same, with end state 2
    // for time-up.
    Game->timeOver();
    EXPECT_TRUE(Game->done);
    EXPECT_EQ(Game->m_EndState, 2);
    EXPECT_EQ(HUD.callsStarting("stopArrow 10").size(), 1u);
    // Nothing was laid on the pie, so both results come from a fill ratio of 0.
    EXPECT_EQ(Game->evaluateRank(), 0);
    EXPECT_EQ(Game->evaluateProgress(), 0);
}
