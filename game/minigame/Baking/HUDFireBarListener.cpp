/*
 * Decodes the movie's commands into m_fire, numbered the opposite way to HUDFireBar::setFireBar:
 * small is 3 here and 1 there. An unrecognised size name leaves m_fire as it was.
 */
#include "game/minigame/Baking/HUDFireBarListener.h"

#include <cstring>

void HUDFireBarListener::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "FireLeave") == 0) {
        m_fire = 0;
    } else if (std::strcmp(command, "FireCome") == 0 && arguments) {
        if (std::strcmp(arguments, "small") == 0)
            m_fire = 3;
        else if (std::strcmp(arguments, "normal") == 0)
            m_fire = 2;
        else if (std::strcmp(arguments, "large") == 0)
            m_fire = 1;
    }
}
