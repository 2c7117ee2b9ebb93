/*
 * Runs a prop's stir. The listener's swipe leaves state 3 or 4; updateObject plays the matching
 * clip, counts and judges the step, passes the direction to the last container and moves to state
 * 5, where the end of the clip is hooked. afterStirCallBack then returns the prop to rest and
 * reports the finished action.
 */
#include "game/minigame/Memorize/MemorizeProp.h"

#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeContainer.h"
#include "game/minigame/Memorize/MemorizeGameFlow.h"

MemorizeProp::MemorizeProp(Memorize* owner) : MemorizeObject(owner)
{
    setObjectKind(2);
}

void MemorizeProp::updateObject()
{
    switch (state) {
    case 3:
    case 4: {
        const bool clockwise = state == 3;
        playGameObjectAnima(clockwise ? "mix_round_clock" : "mix_round_anticlock", false);
        // The stir is an action of its own: begun now, finished with its clip.
        ++game->actionsPerformed;
        if (!game->flows.empty())
            game->flows.back()->showFeedBack(this);
        state = 5;
        // Remembered because state no longer tells the direction once it is 5.
        stirClockwise = clockwise;
        stirAnticlockwise = !clockwise;
        if (!game->containers.empty())
            game->containers.back()->state = clockwise ? 1 : 2;
        break;
    }
    case 5:
        if (stirClockwise)
            appendAtEnd("mix_round_clock", afterStirCallBack);
        else if (stirAnticlockwise)
            appendAtEnd("mix_round_anticlock", afterStirCallBack);
        break;
    default:
        break;
    }
}

void afterPropPutUp(void* object)
{
    static_cast<MemorizeProp*>(object)->putUp = true;
}

void afterStirCallBack(void* object)
{
    auto* prop = static_cast<MemorizeProp*>(object);
    Memorize* game = prop->game;
    prop->stirClockwise = false;
    prop->stirAnticlockwise = false;
    prop->stopWatching();
    // Touches can select the prop again from here.
    prop->state = 0;
    game->actionFinished();
}
