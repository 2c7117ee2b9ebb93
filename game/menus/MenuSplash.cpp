/*
 * Plays the title sound and gives the movie its language when the splash is attached, then
 * switches to the main menu once the movie sends "Skip".
 */
#include "game/menus/MenuSplash.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

void MenuSplash::OnFSCommand(const char* command, const char* arguments)
{
    // A null command is not compared but handed to the base, as are all commands other than
    // "Skip".
    if (command && std::strcmp(command, "Skip") == 0) {
        playSound(SND::SFX_MENU_CONFIRM);
        if (m_manager)
            m_manager->switchMenu("MainMenu");
        return;
    }
    MenuBase::OnFSCommand(command, arguments);
}

void MenuSplash::onAttach(const OP* op)
{
    playSound(SND::getSoundId("M_TITLE"));
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    // Without a save the code stays null, which the movie receives as an empty string.
    const char* code = settings ? StringManager::getLangStr(settings->language) : nullptr;
    // No language chosen yet has no code: the movie keeps its own.
    const swfplayer::as_value language(code ? code : "");
    invokeOnRoot("setLang", &language, 1);
}
