/*
 * Passes a time in milliseconds to the movie's stopwatch as a number.
 */
#include "game/menus/HUDStopWatch.h"

#include "swf/script/as_value.h"

void HUDStopWatch::setTime(long ms)
{
    const swfplayer::as_value argument(static_cast<double>(ms));
    invoke("StopWatch", "setTime", &argument, 1);
}
