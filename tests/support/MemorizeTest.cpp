/*
 * Plays the memorising game as a player would, through touches, drags and tilts, with steps in
 * between so that the game can react. Objects are found by name, projected to the screen and
 * touched there. The gestures build on each other: toPlay comes first, and perform expects a
 * condiment that carryToPot has left waiting.
 */
#include "tests/support/MemorizeTest.h"

#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeObject.h"
#include "game/minigame/Memorize/MemorizeProp.h"
#include "tests/support/StepsSamples.h"

namespace test
{

using viz::core::vector3df;

void MemorizeTest::SetUp()
{
    OrderedStepsTest::SetUp();
    if (!HasFatalFailure())
        setUpGame(memorizeObjects(), MemorizeConfig, "Memorize");
}

void MemorizeTest::toPlay()
{
    Game->mainInit();
    press({240, 200});
    step();
    lift();
    step();
}

MemorizeObject* MemorizeTest::object(const std::string& name) const
{
    for (MemorizeObject* object : Game->allObjects) {
        if (object->name == name)
            return object;
    }
    return nullptr;
}

viz::core::position2d<viz::s32> MemorizeTest::screenOfObject(const MemorizeObject* object) const
{
    // Kind 2 is picked by its own node, the other kinds by their subObject.
    const GameObjectHandle& part = object->kind == 2 ? object->object : object->subObject;
    return screenOf(part->getTransformedBoundingBox(false).getCenter());
}

void MemorizeTest::carryToPot(MemorizeObject* condiment)
{
    press(screenOfObject(condiment));
    // Selected once the previous object's clip has ended, then held.
    until([condiment] { return condiment->state == 1; }, 50);
    step(250);
    step();
    // Shrinks the start position towards the pot at the origin: a start x of 10 gives 6, 3 and 0.
    for (float x : {0.6f, 0.3f, 0.f}) {
        drag(screenOf(condiment->startPos * x));
        step();
    }
    lift();
    step();
}

void MemorizeTest::perform(MemorizeObject* condiment)
{
    until([condiment] { return condiment->ready; });
    // Level steps before and after make the tilt a short jolt.
    tilt(0.f, 0.f, 0.f);
    step();
    tilt(0.f, 0.5f, 0.f);
    step();
    tilt(0.f, 0.f, 0.f);
    step();
}

void MemorizeTest::stir(MemorizeObject* prop, bool clockwise)
{
    press(screenOfObject(prop));
    until([prop] { return prop->state != 0; }, 50);
    lift();
    until([prop] { return static_cast<MemorizeProp*>(prop)->putUp; });
    // Across the empty table below the spoon.
    const float from = clockwise ? -10.f : 10.f;
    press(screenOf(vector3df(from, -40.f, 0.f)));
    step();
    // Clockwise starts at x = -10 and moves to -5, 0, 5 and 10; the other way mirrors this.
    for (int i = 1; i <= 4; ++i) {
        drag(screenOf(vector3df(from - from * i / 2, -40.f, 0.f)));
        step();
    }
    lift();
    step();
    step();
}

} // namespace test
