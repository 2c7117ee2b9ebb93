/*
 * Judges a placed layer against the front of the remaining steps, and moves the counters, the
 * layer's state and the progress display on together.
 */
#include "game/minigame/VerticalOrder/VerticalOrderGameFlow.h"

#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/minigame/VerticalOrder/VerticalOrderObject.h"

void VerticalOrderGameFlow::showFeedBack(VerticalOrderObject* object)
{
    if (remaining.empty())
        return;
    if (object->name == remaining.front()) {
        ++game->correctSteps;
        orderedsteps::judgeInTime(*game, game->greatDeadline);
        object->state = 7;
    } else {
        game->bad(nullptr, viz::core::position2d<viz::s32>(240, 160));
        ++game->wrongSteps;
        object->state = 4;
        // A layer in state 4 can be grabbed again only while nothing is listed above it.
        object->above.clear();
    }
    remaining.pop_front();
    OrderedStepsHUD::get().setProgress(game->evaluateProgress());
}
