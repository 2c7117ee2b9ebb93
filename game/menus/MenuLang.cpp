/*
 * Lets the player pick a language, then leaves for the menu named at attach or, without one, goes
 * back. Leaving comes before the language code is judged, so an unknown code closes the menu as
 * well.
 */
#include "game/menus/MenuLang.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"

void MenuLang::onAttach(const OP* op)
{
    // User data, when given, must be a C string naming the menu to open after the choice.
    if (op && op->userData) {
        m_nextMenu = static_cast<const char*>(op->userData);
        // Nothing to go back to.
        invokeOnRoot("hideBack");
    }
}

void MenuLang::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "ChangeLang") == 0) {
        const int pack = StringManager::getLangId(arguments);
        GameSetting* settings = Application::GetInstance()->m_Settings;
        const int old = settings ? settings->language : -1;
        if (m_manager) {
            if (!m_nextMenu.empty()) {
                m_manager->switchMenu(m_nextMenu.c_str());
                // Cleared only after the switch has read the name.
                m_nextMenu.clear();
            } else {
                m_manager->popMenu();
            }
        }
        // An unknown code keeps the language the player has.
        if (pack < 0) {
            gameLog("MenuLang: unknown language %s\n", arguments ? arguments : "(null)");
            return;
        }
        // Choosing the current language again neither sets it nor notifies the menus.
        if (pack != old && settings) {
            settings->setLanguage(pack);
            if (m_manager)
                m_manager->notifyLanguagePackChanged();
        }
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
