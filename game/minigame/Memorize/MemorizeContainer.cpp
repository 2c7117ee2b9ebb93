/*
 * Plays the container's part of a stir. A prop writes state 1 or 2; updateObject turns it into a
 * clip and state 3, and a later update hooks the clip's end, where afterSoupStirCallBack restores
 * the resting state.
 */
#include "game/minigame/Memorize/MemorizeContainer.h"

MemorizeContainer::MemorizeContainer(Memorize* owner) : MemorizeObject(owner)
{
    setObjectKind(1);
}

void MemorizeContainer::updateObject()
{
    switch (state) {
    case 1:
    case 2:
        stirClockwise = state == 1;
        stirAnticlockwise = state == 2;
        playGameObjectAnima(stirClockwise ? "mix_round_clock" : "mix_round_anticlock", false);
        state = 3;
        break;
    case 3:
        if (stirClockwise)
            appendAtEnd("mix_round_clock", afterSoupStirCallBack);
        else if (stirAnticlockwise)
            appendAtEnd("mix_round_anticlock", afterSoupStirCallBack);
        break;
    default:
        break;
    }
}

void afterSoupStirCallBack(void* object)
{
    auto* container = static_cast<MemorizeContainer*>(object);
    // State 0 also stops the listener from calling updateObject.
    container->state = 0;
    container->playGameObjectAnima("soup", true);
    container->stirClockwise = false;
    container->stirAnticlockwise = false;
    container->stopWatching();
}
