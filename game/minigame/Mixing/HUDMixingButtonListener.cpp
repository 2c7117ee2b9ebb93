#include "game/minigame/Mixing/HUDMixingButtonListener.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/sound/SoundPlayer.h"

namespace
{

void play(int id)
{
    if (SoundPlayer* sound = Application::GetInstance()->m_SoundPlayer)
        sound->Play(id, -1, 1.0f, 0);
}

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
        play(SFX_TOOL_BLENDER_START);
        play(SFX_TOOL_BLENDER_SWITCH_ON);
        buttonDown = true;
    } else if (std::strcmp(command, "MixingButtonReleased") == 0) {
        play(SFX_TOOL_BLENDER_SWITCH_OFF);
        buttonDown = false;
    }
}
