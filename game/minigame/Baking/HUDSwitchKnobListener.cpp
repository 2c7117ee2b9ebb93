/*
 * Sets a flag when the movie reports TURNED_ON; null or other commands change nothing.
 */
#include "game/minigame/Baking/HUDSwitchKnobListener.h"

#include <cstring>

void HUDSwitchKnobListener::OnFSCommand(const char* command, const char*)
{
    if (command && std::strcmp(command, "TURNED_ON") == 0)
        m_turnedOn = true;
}
