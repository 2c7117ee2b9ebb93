/*
 * Hands the lid timer's percentage to the movie as a script argument.
 */
#include "game/minigame/Flambe/HUDFlambe.h"

#include "swf/script/as_value.h"

void HUDFlambe::setPrecent(int percent)
{
    const swfplayer::as_value argument(percent);
    invoke("Flambe", "setPrecent", &argument, 1);
}
