/*
 * Scales a fraction to percent for the movie: 0.25 arrives as 25.
 */
#include "game/minigame/Baking/HUDBakingCount.h"

#include "swf/script/as_value.h"

void HUDBakingCount::setProgress(float fraction)
{
    const swfplayer::as_value argument(fraction * 100.f);
    invoke("BakingProg", "setProg", &argument, 1);
}
