/*
 * Turns the commands of the info page into menu pushes, a pop or the share button, and leaves the
 * rest to the base class.
 */
#include "game/menus/MenuInfo.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/ShareLink.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"

void MenuInfo::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "About") == 0) {
        if (m_manager)
            m_manager->pushMenu("About");
    } else if (std::strcmp(command, "Trophies") == 0) {
        if (m_manager)
            m_manager->pushMenu("Trophy");
    } else if (std::strcmp(command, "Twitter") == 0) {
        const GameSetting* settings = Application::GetInstance()->m_Settings;
        // Without settings the language number falls back to 0, so the button still works with a
        // defined value.
        twitterButton(settings ? settings->language : 0);
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
