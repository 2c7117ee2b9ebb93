/*
 * Forwards the fire bar calls to the movie, which makes and moves the fires; none is kept here.
 */
#include "game/minigame/Baking/HUDFireBar.h"

#include "swf/script/as_value.h"

void HUDFireBar::setFireBar(int size, int length)
{
    static const char* const names[] = {"small", "normal", "large"};
    // Sizes count from 1, so size 1 picks names[0]; 0 or 4 would read outside the array.
    if (size < 1 || size > 3)
        return;
    const swfplayer::as_value arguments[] = {swfplayer::as_value(names[size - 1]),
                                             swfplayer::as_value(length)};
    invoke("fireBar", "generateFire", arguments, 2);
}

void HUDFireBar::moveFire(int dt)
{
    const swfplayer::as_value argument(dt);
    invoke("fireBar", "updateMove", &argument, 1);
}

void HUDFireBar::setFireBarSpeed(int speed)
{
    const swfplayer::as_value argument(speed);
    invoke("fireBar", "setSpeed", &argument, 1);
}

void HUDFireBar::resetAllFire()
{
    invoke("fireBar", "resetAllFire", nullptr, 0);
}
