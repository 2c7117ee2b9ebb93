#include "game/menus/MenuMainMenu.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

namespace
{

const char* const s_buttons[] = {"btnCareer", "btnInstant", "btnRecipe", "btnZorvet",
                                 "btnKIV",    "btnOption",  "btnInfo"};

void setPlayMode(int mode)
{
    if (GameSetting* settings = Application::GetInstance()->m_Settings)
        settings->playMode = mode;
}

} // namespace

void MenuMainMenu::startTitle()
{
    playSound(SND::getSoundId("M_TITLE"));
    const StringManager* strings = Application::GetInstance()->m_Strings;
    const swfplayer::as_value pack(strings ? strings->currentPack : 0);
    invokeOnRoot("setLang", &pack, 1);
}

void MenuMainMenu::onAttach(const OP* op)
{
    startTitle();
    // The splash is shown once a run.
    if (m_manager) {
        m_manager->unregisterMenu("Splash");
        m_manager->cleanupTextures(4);
    }
}

void MenuMainMenu::onResume(const OP* op)
{
    startTitle();
    enableAllButtons(true);
}

void MenuMainMenu::enableAllButtons(bool enable)
{
    if (!m_fx)
        return;
    for (const char* name : s_buttons) {
        if (swfplayer::character* button = m_fx->Find(name))
            m_fx->SetEnabled(button, enable);
    }
}

bool MenuMainMenu::pushRegistered(const char* name)
{
    if (!m_manager || !m_manager->isRegistered(name)) {
        gameLog("MainMenu: no menu %s\n", name);
        return false;
    }
    m_manager->pushMenu(name);
    enableAllButtons(false);
    return true;
}

void MenuMainMenu::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "debug") == 0)
        return;
    if (std::strcmp(command, "InstantPlay") == 0) {
        setPlayMode(0);
        pushRegistered("MenuInstant");
    } else if (std::strcmp(command, "CareerMode") == 0) {
        setPlayMode(1);
        pushRegistered("LevelMenu");
    } else if (std::strcmp(command, "RecipeBook") == 0) {
        setPlayMode(0);
        // The book's attach takes the indicator away again.
        if (pushRegistered("RecipeBook"))
            DisplayIndicator(true);
    } else if (std::strcmp(command, "Option") == 0) {
        pushRegistered("Options");
    } else if (std::strcmp(command, "Info") == 0) {
        pushRegistered("Info");
    } else if (std::strcmp(command, "KIV") == 0 || std::strcmp(command, "KestruneLive") == 0) {
        // The promotion screens and the online section stay closed, so nothing
        // would ever pop an empty menu pushed for them: the main menu stays.
        const GameSetting* settings = Application::GetInstance()->m_Settings;
        const int language = settings ? settings->language : 0;
        if (command[1] == 'I')
            KivNew(language);
        else
            VantorNew(language);
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
