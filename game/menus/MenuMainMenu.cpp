/*
 * Opens the game's other menus on commands from its movie, and watches the taps for a fixed
 * sequence of corners that unlocks the levels. An opened menu is queued on the manager, and the
 * buttons stay disabled until onResume enables them. The tap history and g_cheat are globals,
 * shared with other callers of cheatTapped. openSection takes a longer way: it drops the menu
 * textures, pushes an empty menu and has a loading state restore the menus before the empty one is
 * popped.
 */
#include "game/menus/MenuMainMenu.h"

#include <cstring>
#include <string>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/ShellServices.h"
#include "game/core/StateMachine.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"
#include "swf/movie/character.h"
#include "swf/script/as_value.h"

int32_t cheatCode[6] = {0, 0, 0, 0, 0, 0};
const int32_t cheatCodeBingo[6] = {1, 2, 1, 1, 2, 1};
bool g_cheat = false;

bool addCheatOp(int x, int y)
{
    // The top left corner gives 1, the top right 2 and the rest 0: (40, 40) is 1, (450, 40) is 2.
    // The sequence holds no 0, so a tap elsewhere breaks it.
    const int32_t code = y <= 79 && x <= 79 ? 1 : y <= 79 && x > 400 ? 2 : 0;
    for (int i = 0; i < 5; ++i)
        cheatCode[i] = cheatCode[i + 1];
    cheatCode[5] = code;
    for (int i = 0; i < 6; ++i) {
        if (cheatCode[i] != cheatCodeBingo[i])
            return false;
    }
    // The history is kept after a match. As the sequence is 1 2 1 twice over, three more taps of 1
    // 2 1 match again.
    MenuBase::playSound(SND::SFX_MENU_CONFIRM);
    gameDebug("!!!!!!!!!!!!!![CHEAT CODE BINGO]!!!!!!!!!!!!!!\n");
    return true;
}

bool cheatTapped()
{
    const TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int x = 0;
    int y = 0;
    // addCheatOp is reached only with a tap, so updates without one leave the history as it is.
    return touches && touches->isTap(x, y) && addCheatOp(x, y);
}

void resetCheatState()
{
    for (int32_t& code : cheatCode)
        code = 0;
    g_cheat = false;
}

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
        // Unregistering unloads the splash's movie, so cleanupTextures no longer counts its
        // textures as in use. The splash is registered with group 4, hence the key.
        m_manager->unregisterMenu("Splash");
        m_manager->cleanupTextures(4);
    }
}

void MenuMainMenu::onResume(const OP* op)
{
    startTitle();
    enableAllButtons(true);
}

void MenuMainMenu::processLocalization(bool force)
{
    // Worked out before the base runs, as the base may change m_localized.
    const bool again = m_fx && (force || !m_localized);
    MenuBase::processLocalization(force);
    swfplayer::character* title = again ? findChild("LC_MENU_GAME_NAME") : nullptr;
    if (!title)
        return;
    // A field keeps the layout it had when the movie was built while its
    // text stays the same: laid out again at full size, then the language's
    // factor is set back for what is laid out after it.
    const float factor = swfplayer::character::m_text_height_factor;
    swfplayer::as_value text;
    title->get_member("text", &text);
    const std::string name = text.to_string();
    m_fx->SetTextHeightFactor(1.0f);
    // Emptying the field first makes the second SetText a real change of text, which brings on the
    // new layout.
    m_fx->SetText(title, "", true);
    m_fx->SetText(title, name.c_str(), true);
    m_fx->SetTextHeightFactor(factor);
}

void MenuMainMenu::onUpdate(long)
{
    if (!cheatTapped())
        return;
    g_cheat = true;
    if (Levels* levels = Application::GetInstance()->m_Levels)
        levels->unlockAllLevels();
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
    // Tested here because the manager opens its empty menu for a name it does not know.
    if (!m_manager || !m_manager->isRegistered(name)) {
        gameLog("MainMenu: no menu %s\n", name);
        return false;
    }
    m_manager->pushMenu(name);
    // The push waits for the manager's next pass; disabled buttons keep a second click from
    // queueing another menu until then.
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
    } else if (std::strcmp(command, "KIV") == 0) {
        openSection(true);
    } else if (std::strcmp(command, "KestruneLive") == 0) {
        openSection(false);
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuMainMenu::openSection(bool promotion)
{
    Application* hub = Application::GetInstance();
    // Menus with a movie go to state 0 here, which makes the loader steps added below reload their
    // textures instead of building them anew.
    if (m_manager)
        m_manager->unloadAllMenuTextures(1);
    const int language = hub->m_Settings ? hub->m_Settings->language : 0;
    if (promotion)
        KivNew(language);
    else
        VantorNew(language);
    if (m_manager)
        m_manager->pushEmptyMenu();
    // As after every push: the resume enables them again.
    enableAllButtons(false);
    stopSound("M_TITLE");

    // The sections stay closed in this build, so nothing else would pop the
    // empty menu: the menus are rebuilt behind a loading state at once and
    // the empty menu popped when it ends.
    if (!m_manager || !hub->m_Loader || !hub->m_StateMachine) {
        // The queued push and pop are then applied one after the other, and the resume that
        // follows enables the buttons again.
        if (m_manager)
            m_manager->popMenu();
        return;
    }
    hub->m_Loader->initLoader();
    m_manager->setupMenuLoader(1, hub->m_Loader, true);
    // The pop resumes the main menu, which restarts the title music and enables the buttons.
    hub->m_Loader->addEndStep("PopMenu", PopMenu, nullptr);
    hub->m_StateMachine->pushState(new GSLoading(hub->m_Loader, true), true);
}
