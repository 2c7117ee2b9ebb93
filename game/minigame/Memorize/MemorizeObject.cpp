/*
 * Gives the object its own BlinkAnimator and drops that reference in the destructor.
 */
#include "game/minigame/Memorize/MemorizeObject.h"

#include "game/scene/BlinkAnimator.h"

MemorizeObject::MemorizeObject(Memorize* owner) : game(owner), blinkAnimator(new BlinkAnimator())
{}

MemorizeObject::~MemorizeObject()
{
    blinkAnimator->drop();
}
