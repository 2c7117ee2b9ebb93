/*
 * Drives the stacking game through simulated pointer gestures. A gesture is a press, two drags and
 * a lift with a step after each, so the game can react to every stage separately. place measures
 * its drags from the ingredient's position and takeBack from its target, while landed waits for
 * the falling flag to clear.
 */
#include "tests/support/VerticalOrderTest.h"

#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"
#include "tests/support/StepsSamples.h"

namespace test
{

using viz::core::vector3df;

void VerticalOrderTest::SetUp()
{
    OrderedStepsTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it is checked here
    // before the game is set up on top of it.
    if (!HasFatalFailure())
        setUpGame(verticalOrderObjects(), VerticalOrderConfig, "VerticalOrder");
}

void VerticalOrderTest::toPlay()
{
    Game->demoOver = true;
    Game->mainInit();
}

VerticalOrderIngredient* VerticalOrderTest::ingredient(const std::string& name) const
{
    // Gives null when no name matches; place, takeBack and landed need a real ingredient.
    for (VerticalOrderIngredient* candidate : Game->ingredients) {
        if (candidate->name == name)
            return candidate;
    }
    return nullptr;
}

void VerticalOrderTest::place(VerticalOrderIngredient* moved, const vector3df& at)
{
    press(screenOf(moved->object->getTransformedBoundingBox(false).getCenter()));
    step();
    for (float share : {0.5f, 1.f}) {
        // The start is read again on each pass because the ingredient may have moved. From x 0 to
        // 20 the first drag aims at 10, and the second goes all the way from wherever it is then.
        // Only X and Y of the point count; the depth stays the ingredient's own.
        const vector3df from = moved->position;
        drag(
            screenOf(from + (vector3df(at.X, at.Y, 0.f) - vector3df(from.X, from.Y, 0.f)) * share));
        step();
    }
    lift();
    step();
}

void VerticalOrderTest::takeBack(VerticalOrderIngredient* moved, const vector3df& at)
{
    press(screenOf(moved->object->getTransformedBoundingBox(false).getCenter()));
    step();
    for (float share : {0.5f, 1.f}) {
        // Unlike in place, the way is measured from target, not from position.
        const vector3df from = moved->target;
        drag(
            screenOf(from + (vector3df(at.X, at.Y, 0.f) - vector3df(from.X, from.Y, 0.f)) * share));
        step();
    }
    lift();
    step();
}

void VerticalOrderTest::landed(VerticalOrderIngredient* moved)
{
    until([moved] { return !moved->falling; });
}

} // namespace test
