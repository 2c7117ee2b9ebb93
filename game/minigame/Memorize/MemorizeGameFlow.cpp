/*
 * Compares the begun object's name with the front of steps, counts and announces the verdict for
 * condiments and props, and does nothing without expected steps.
 */
#include "game/minigame/Memorize/MemorizeGameFlow.h"

#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeObject.h"
#include "game/minigame/OrderedSteps.h"

void MemorizeGameFlow::showFeedBack(MemorizeObject* object)
{
    if (steps.empty())
        return;
    const viz::core::position2d<viz::s32> centre(240, 160);
    const bool right = object->name == steps.front();
    if (object->kind == 0 || object->kind == 2) {
        if (!right) {
            game->bad(nullptr, centre);
            ++game->wrongSteps;
        } else if (object->kind == 0) {
            ++game->correctSteps;
            orderedsteps::judgeInTime(*game, game->greatDeadline);
        } else {
            ++game->correctSteps;
            game->good(nullptr, centre);
        }
    }
    // Wrong steps are consumed too, so the next object is judged against the following name.
    steps.pop_front();
}
