#include "game/menus/MenuLang.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"
#include "swf/base/array.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/movie/root.h"

void MenuLang::processLocalization(bool force)
{
    const bool due = m_fx && (!m_localized || force);
    MenuBase::processLocalization(force);
    const float factor = swfplayer::character::m_text_height_factor;
    if (!due || factor == 1.0f)
        return;
    // The factor is the player's, read as a field lays its text out: the
    // texts are laid out again at 1 (a field lays out only a text that
    // differs from its own), and later texts of other movies keep it.
    m_fx->SetTextHeightFactor(1.0f);
    swfplayer::root* root = m_fx->GetRoot();
    const int namedOnly = 4;
    // A copy: the layer refills its result list on every search.
    const swfplayer::array<swfplayer::character*> found =
        root ? m_fx->FindCharacters(root->get_root_movie(), "LC_", namedOnly)
             : swfplayer::array<swfplayer::character*>();
    const StringManager* strings = Application::GetInstance()->m_Strings;
    for (int i = 0; i < found.size() && strings; ++i)
        if (const char* text = strings->getStringURI(found[i]->get_name().c_str())) {
            m_fx->SetText(found[i], "", true);
            m_fx->SetText(found[i], localizeFormat(text), true);
        }
    m_fx->SetTextHeightFactor(factor);
}

void MenuLang::onAttach(const OP* op)
{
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
