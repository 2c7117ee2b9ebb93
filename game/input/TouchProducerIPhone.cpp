/*
 * Passes each touch to the consumers with the current game tick, and logs when they take over 50
 * real ticks.
 */
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"

void TouchProducerIPhone::postEvent(const STTouch& touch)
{
    const viz::u32 start = Application::getRealTick();
    notify(const_cast<STTouch*>(&touch), static_cast<long>(Application::getTick()));
    if (Application::getRealTick() - start > 50)
        gameDebug("Warnning!!!!! Touch causes too much time!!\n");
}
