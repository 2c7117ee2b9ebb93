/*
 * Follows the blender switch through its movie's commands: a press plays two sounds and sets
 * buttonDown, a release plays one and clears it. The text must match exactly; a null or other
 * command changes nothing.
 */
#include "game/minigame/Mixing/HUDMixingButtonListener.h"

#include <cstring>

#include "game/minigame/MinigameHelpers.h"

namespace
{

enum Sound
{
    SFX_TOOL_BLENDER_START = 84,
    SFX_TOOL_BLENDER_SWITCH_OFF = 85,
    SFX_TOOL_BLENDER_SWITCH_ON = 86
};

} // namespace

void HUDMixingButtonListener::OnFSCommand(const char* command, const char*)
{
    if (!command)
        return;
    if (std::strcmp(command, "MixingButtonPressed") == 0) {
        minigame::playEffect(SFX_TOOL_BLENDER_START);
        minigame::playEffect(SFX_TOOL_BLENDER_SWITCH_ON);
        buttonDown = true;
    } else if (std::strcmp(command, "MixingButtonReleased") == 0) {
        minigame::playEffect(SFX_TOOL_BLENDER_SWITCH_OFF);
        buttonDown = false;
    }
}
