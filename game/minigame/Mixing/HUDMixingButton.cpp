/*
 * Passes the hint flag to the switch movie as its single argument.
 */
#include "game/minigame/Mixing/HUDMixingButton.h"

#include "swf/script/as_value.h"

void HUDMixingButton::setHintVisible(bool visible)
{
    const swfplayer::as_value argument(visible);
    invoke("btn_mixingButton", "setHintVisible", &argument, 1);
}
