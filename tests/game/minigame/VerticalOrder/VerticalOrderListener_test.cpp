/*
 * Plays the stacking game by touch, frame by frame, and checks what becomes of a layer that is
 * picked up, let go, dropped out of turn or taken back. A test starts a round through play(), then
 * uses gestures from the base fixture such as place(), takeBack(), press() and lift(). A placed
 * layer has to finish its fall through landed() before it is taken back. The results are read from
 * state that the listener shares with the game: the layer's state number, the top of the stack,
 * the steps still open, the held layer and the recorded sounds.
 */
#include "game/minigame/VerticalOrder/VerticalOrderListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/minigame/VerticalOrder/VerticalOrderContainer.h"
#include "game/minigame/VerticalOrder/VerticalOrderGameFlow.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"
#include "tests/support/VerticalOrderTest.h"

using viz::core::vector3df;

namespace
{

const vector3df Origin(0.f, 0.f, 0.f);

class VerticalOrderListenerTest : public test::VerticalOrderTest
{
protected:
    // Runs one frame after entering play, because that first frame starts the five seconds for a
    // great placement. A failed ASSERT_EQ leaves only this helper, and the calling test carries
    // on.
    void play(const std::string& changes = "")
    {
        ASSERT_EQ(build(changes), 0);
        toPlay();
        step();
    }
    // Copies the open steps of the last flow so that they can be compared with a literal list. The
    // front one is the step due next.
    std::vector<std::string> remaining() const
    {
        const auto& steps = Game->flows.back()->remaining;
        return std::vector<std::string>(steps.begin(), steps.end());
    }
    // Counts since Played was last cleared, so a test interested in one gesture clears the list
    // just before it.
    int count(int sound) const
    {
        return static_cast<int>(std::count(Sounds->Played.begin(), Sounds->Played.end(), sound));
    }
};

} // namespace

TEST_F(VerticalOrderListenerTest, ARightLayerIsGreatWithinFiveSecondsOfTheLastFall)
{
    struct Case
    {
        long wait;
        int great;
        int good;
    };
    // The two waits lie on either side of the 5000 ms limit. A new game is built for each, so the
    // scores start from zero again.
    for (const Case& c : std::vector<Case>{{4000, 1, 0}, {6000, 0, 1}}) {
        play();
        step(c.wait);
        place(ingredient("Patty"), Origin);
        EXPECT_EQ(Game->m_Score.m_Great, c.great) << c.wait;
        EXPECT_EQ(Game->m_Score.m_Good, c.good) << c.wait;
        EXPECT_EQ(Game->greatDeadline, 0);
        // While the patty still falls, the cleared deadline makes the cheese great.
        ASSERT_TRUE(ingredient("Patty")->falling);
        place(ingredient("Cheese"), Origin);
        EXPECT_EQ(Game->m_Score.m_Great, c.great + 1) << c.wait;
        EXPECT_EQ(ingredient("Cheese")->below.back(), ingredient("Patty"));
        landed(ingredient("Cheese"));
        // The landing opens a new window of 5000 ms. Tick has already moved 20 ms past the time
        // from which the deadline was reckoned.
        EXPECT_EQ(Game->greatDeadline, static_cast<int>(Tick) - 20 + 5000);
        // Two of the four steps are right by now: 2 * 100 / 4 = 50.
        EXPECT_EQ(HUD.Progress, 50);
    }
}

TEST_F(VerticalOrderListenerTest, LetGoOutsideTheDropZoneTheLayerGoesHomeWithSound75)
{
    struct Case
    {
        const char* changes;
        vector3df at;
        int state;
    };
    // The zone reaches 7 in x and 4.2 in y from the origin, so (6, 3) lies inside it. The patty is
    // the first step due and is therefore accepted there with state 7.
    const std::vector<Case> cases = {
        {"", vector3df(8.f, 0.f, 0.f), 0}, // 1 beyond x = 7
        {"", vector3df(6.f, 3.f, 0.f), 7},
        // A zone without width: the centre lies on its boundary, outside.
        {"Game.Config.Ingredients_BunBottom.ContainerBoxRadius = '0'", Origin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        configure();
        play(c.changes);
        Sounds->Played.clear();
        VerticalOrderIngredient* patty = ingredient("Patty");
        place(patty, c.at);
        EXPECT_EQ(patty->state, c.state);
        EXPECT_EQ(count(75), c.state == 0 ? 1 : 0);
        if (c.state == 0) {
            EXPECT_EQ(patty->object->getPosition(), patty->position);
            EXPECT_EQ(Game->held, nullptr);
            EXPECT_TRUE(Game->picked.empty());
        }
    }
}

TEST_F(VerticalOrderListenerTest, TheSecondTapOfADoubleTapLetsGoOfADraggedLayer)
{
    play();
    VerticalOrderIngredient* patty = ingredient("Patty");
    const viz::core::position2d<viz::s32> at = screenOf(patty->position);
    tap(at);
    step();
    press(at);
    step();
    ASSERT_EQ(patty->state, 2);
    lift();
    int x = 0;
    int y = 0;
    // The second tap of a double tap is not reported as a tap, so the release has to be noticed
    // without isTap(). Otherwise the patty would stay held in state 2.
    ASSERT_FALSE(Hub->m_TouchScreen->isTap(x, y));
    step();
    EXPECT_EQ(patty->state, 0);
    EXPECT_EQ(count(75), 1);
    EXPECT_EQ(Game->held, nullptr);
    // The next touch picks what it touches, and only that.
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    press(screenOf(cheese->position));
    step();
    EXPECT_EQ(cheese->state, 2);
    EXPECT_EQ(patty->object->getPosition(), patty->position);
}

TEST_F(VerticalOrderListenerTest, AWrongLayerWithNothingOnItCanBeTakenBackWithItsStep)
{
    play();
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    place(cheese, Origin);
    EXPECT_EQ(cheese->state, 4);
    // A wrong layer uses up the step that was due, not its own: Patty leaves the list and Cheese
    // stays in it.
    EXPECT_EQ(remaining(), (std::vector<std::string>{"Cheese", "Lettuce", "Tomato"}));
    landed(cheese);
    EXPECT_EQ(Game->placedCount, 1);
    Sounds->Played.clear();
    takeBack(cheese, vector3df(20.f, 15.f, 0.f));
    EXPECT_EQ(cheese->state, 0);
    EXPECT_EQ(cheese->object->getPosition(), cheese->position);
    EXPECT_EQ(count(75), 1);
    EXPECT_EQ(Game->placedCount, 0);
    EXPECT_EQ(remaining(), (std::vector<std::string>{"Patty", "Cheese", "Lettuce", "Tomato"}));
    // The stack has to shrink along with the removed layer, or the next one would come to rest
    // above a gap.
    EXPECT_EQ(Game->stackTop, Game->base);
    EXPECT_EQ(Game->stackPos, Game->base->target);
    EXPECT_EQ(Game->wrongSteps, 1) << "counts stay";
    EXPECT_EQ(Game->placementsDone, 1);
    EXPECT_FALSE(Game->stackGrabbed);
    // Placed again, in its turn, it is right.
    place(ingredient("Patty"), Origin);
    landed(ingredient("Patty"));
    place(cheese, Origin);
    EXPECT_EQ(cheese->state, 7);
}

TEST_F(VerticalOrderListenerTest, OnlyTheTopWrongLayerMovesAndRightLayersNever)
{
    play();
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    VerticalOrderIngredient* lettuce = ingredient("Lettuce");
    place(cheese, Origin);
    landed(cheese);
    place(lettuce, Origin);
    landed(lettuce);
    // The misplaced cheese used up the Patty step, so Cheese was due and the lettuce is wrong as
    // well.
    ASSERT_EQ(lettuce->state, 4);
    // The cheese is under the lettuce: touching it picks nothing.
    takeBack(cheese, cheese->container->position);
    EXPECT_EQ(cheese->state, 4);
    EXPECT_EQ(cheese->object->getPosition(), cheese->target);
    takeBack(lettuce, lettuce->container->position);
    EXPECT_EQ(lettuce->state, 0);
    EXPECT_EQ(Game->stackTop, cheese);
    EXPECT_EQ(Game->stackPos, cheese->target);
    // The step given back is Cheese, the one the lettuce had used up, and it returns to the front
    // of the list.
    EXPECT_EQ(remaining(), (std::vector<std::string>{"Cheese", "Lettuce", "Tomato"}));
    takeBack(cheese, cheese->container->position);
    EXPECT_EQ(cheese->state, 0);

    VerticalOrderIngredient* patty = ingredient("Patty");
    // Both wrong layers have given their steps back, so Patty is due again and lands right. From
    // then on it stays put, although it is the top of the stack.
    place(patty, Origin);
    landed(patty);
    takeBack(patty, patty->container->position);
    EXPECT_EQ(patty->state, 7);
    EXPECT_EQ(patty->object->getPosition(), patty->target);
}

TEST_F(VerticalOrderListenerTest, ALayerLetGoOffThePlatesReturnsToTheStackAndLetsGo)
{
    play();
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    place(cheese, Origin);
    landed(cheese);
    takeBack(cheese, vector3df(0.f, -12.f, 0.f));
    EXPECT_EQ(cheese->state, 4);
    step();
    EXPECT_EQ(cheese->object->getPosition(), cheese->target);
    EXPECT_EQ(Game->held, nullptr);
    EXPECT_FALSE(Game->stackGrabbed);
    // The next touch picks from a plate, and the layer stays on the stack.
    VerticalOrderIngredient* patty = ingredient("Patty");
    press(screenOf(patty->position));
    step();
    EXPECT_EQ(patty->state, 2);
    // A cheese that was still held would follow this drag off the stack.
    drag(screenOf(vector3df(5.f, -10.f, 0.f)));
    step();
    EXPECT_EQ(cheese->object->getPosition(), cheese->target);
}

TEST_F(VerticalOrderListenerTest, APlateBoxCountsItsBoundary)
{
    // The cheese's plate reaches x = 0, where the screen's centre is.
    play("Game.Config.Ingredients_Cheese.Position = { x = -3, y = 0, z = 0 }");
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    EXPECT_EQ(cheese->container->plateBox.MaxEdge.X, 0.f);
    place(cheese, vector3df(0.f, 0.f, 0.f));
    landed(cheese);
    ASSERT_EQ(cheese->state, 4);
    press(screenOf(Origin));
    step();
    EXPECT_EQ(cheese->state, 5) << "taken back on the plate's edge";
    lift();
    step();
    EXPECT_EQ(cheese->state, 0);
}

TEST_F(VerticalOrderListenerTest, AOneStepLayerGoesOnTheZoneAndLeavesTheTopRemovable)
{
    play("Game.Config.Ingredients_Lettuce.IsOneStep = true");
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    VerticalOrderIngredient* lettuce = ingredient("Lettuce");
    place(cheese, Origin);
    landed(cheese);
    place(lettuce, Origin);
    landed(lettuce);
    // The lettuce is linked to the zone instead of the cheese below it. The cheese's own list
    // stays empty, and that is what keeps it removable.
    EXPECT_EQ(lettuce->below.back(), Game->dropZones[0]);
    EXPECT_TRUE(cheese->above.empty());
    takeBack(cheese, cheese->container->position);
    EXPECT_EQ(cheese->state, 0) << "nothing rests on the cheese";
}

TEST_F(VerticalOrderListenerTest, WithoutATopPieceTheLastFallEndsTheGame)
{
    play("Game.Config.GameFlow = { 'Patty', 'Cheese', 'Lettuce' }\n"
         "Game.Config.Bur_ResourceList = { 'BunBottom' }");
    for (const char* name : {"Patty", "Cheese", "Lettuce"}) {
        place(ingredient(name), Origin);
        // Letting go of the last layer is not enough, the round ends only once it has landed.
        EXPECT_FALSE(Game->finished);
        landed(ingredient(name));
    }
    EXPECT_TRUE(Game->finished);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_FALSE(ingredient("Tomato"));
    for (const char* name : {"Patty", "Cheese", "Lettuce"})
        EXPECT_FALSE(ingredient(name)->container->object->getRootNode()->isVisible());
}

TEST_F(VerticalOrderListenerTest, TakingBackPastTheFlowGivesNoStepBack)
{
    play("Game.Config.GameFlow = { 'Patty' }");
    VerticalOrderIngredient* cheese = ingredient("Patty");
    cheese->state = 5;
    // Three placed layers with a flow of one step: after the count drops to 2, there is no step at
    // that index to put back, so the list must stay empty.
    Game->placedCount = 3;
    Game->flows.back()->remaining.clear();
    Game->listeners[0]->checkIdtState(cheese, Game->listeners[0]->ray,
                                      Game->listeners[0]->dragPlane, 0, 0, 20);
    EXPECT_EQ(cheese->state, 0);
    EXPECT_EQ(Game->placedCount, 2);
    EXPECT_TRUE(remaining().empty());
}
