/*
 * Drives the pouring game by touches and tilts, stepping frames until the cup's state shows it has
 * followed. toPlay comes first, then liftCup, then startPour.
 */
#include "tests/support/PouringTest.h"

#include "game/minigame/Pouring/PouringCondiment.h"
#include "tests/support/StepsSamples.h"

namespace test
{

using viz::core::vector3df;

void PouringTest::SetUp()
{
    OrderedStepsTest::SetUp();
    // A fatal failure returns only from the base's SetUp, so it is checked here.
    if (HasFatalFailure())
        return;
    HUD.Movies.insert("pourHint");
    setUpGame(pouringObjects(), PouringConfig, "Pouring");
}

void PouringTest::toPlay(const char* changes)
{
    ASSERT_EQ(build(changes), 0);
    Game->mainInit();
    step();
}

void PouringTest::liftCup()
{
    PouringCondiment* cup = Game->condiments.back();
    press(screenOf(cup->cupObject->getTransformedBoundingBox(false).getCenter()));
    step();
    lift();
    until([cup] { return cup->state == 3; });
}

void PouringTest::startPour(float y)
{
    PouringCondiment* cup = Game->condiments.back();
    // One level frame first makes the next tilt a jump.
    tilt(0.f, 0.f, -1.f);
    step();
    tilt(0.f, y, -1.f);
    step();
    until([cup] { return cup->state == 6; });
}

void PouringTest::swipeLeft()
{
    press(screenOf(vector3df(10.f, -30.f, 0.f)));
    step();
    // Goes from x 10 to -10 in steps of 5.
    for (int i = 1; i <= 4; ++i) {
        drag(screenOf(vector3df(10.f - 5.f * i, -30.f, 0.f)));
        step();
    }
    lift();
    step();
    // The gesture reports the swipe in the frame after the lift.
    step();
}

} // namespace test
