/*
 * Drives the pause menu from the commands its movie sends. Restart and abandon are first kept in
 * m_confirmCmd while a popup asks; its answer then runs one of two static callbacks, which acts or
 * goes back to the page. The tutorial is a chain of three callbacks joined by moves of the veil:
 * push the tutorial menu, pop it, then unregister it. Volume drags are polled in onUpdate() while
 * the options page is open and reach the settings once the finger is gone. onDetach() must follow
 * onAttach(), since it undoes the pause, the single touch, the status bar and the autorotation.
 */
#include "game/menus/MenuIGM.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/menus/MenuTutorial.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"

namespace
{

Application* hub()
{
    return Application::GetInstance();
}

MenuIGM* self(void* menu)
{
    return static_cast<MenuIGM*>(menu);
}

//! A working volume of 4 or less is stored as silence.
int committed(int volume)
{
    // A drag left at 3 is stored as 0 and one left at 5 as 5; the member volumes keep the raw
    // number.
    return volume <= 4 ? 0 : volume;
}

//! Bounds included; a rectangle of no width holds nothing.
bool inside(const float rect[4], float x, float y)
{
    return rect[1] > rect[0] && x >= rect[0] && x <= rect[1] && y >= rect[2] && y <= rect[3];
}

} // namespace

void MenuIGM::onAttach(const OP*)
{
    Application* app = hub();
    pauseGameUnderMenu();
    // One finger at a time: two fingers could answer two buttons at once.
    holdSingleTouch(true);
    showStatusBar(true);
    EnableAutorotate(true);
    playSound(std::string("SFX_MENU_PAUSE"));
    m_confirmCmd.clear();
    m_optionPage = false;
    m_volumeChanged = false;
    m_dragSlider = -1;
    // Both volumes are committed together, so both start from the store.
    if (const GameSetting* settings = app->m_Settings) {
        m_soundVolume = settings->soundVolume;
        m_musicVolume = settings->musicVolume;
    }
    // Zeroed first, so that a rectangle pixelBounds() does not fill has equal x bounds, which
    // inside() rejects, and keeps nothing from an earlier attach.
    for (float* rect : {m_musicRect, m_soundRect})
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
    pixelBounds("MusicRect", m_musicRect);
    pixelBounds("SoundRect", m_soundRect);
    effects::darkerScene(0.0f, 0.02f, 0.7f, true, true, nullptr, nullptr);
}

void MenuIGM::onDetach(const OP*)
{
    holdSingleTouch(false);
    // A tutorial asked for but not come back from (the menu closed while the
    // veil moved) ends with the menu: its veil callbacks no longer come.
    if (MinigameManager* games = hub()->m_Minigames)
        games->m_IGMTutorial = false;
    resumeGameUnderMenu();
    showStatusBar(false);
    EnableAutorotate(false);
    effects::normalRender();
}

void MenuIGM::resume(const OP*)
{
    if (!m_fx)
        return;
    m_fx->SetFocus(m_name.c_str(), 0, false);
    MenuCursorUpdater::resume(m_fx);
    invokeOnRoot("onResume");
}

void MenuIGM::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    Application* app = hub();
    if (std::strcmp(command, "closeIGM") == 0) {
        closePauseMenu();
    } else if (std::strcmp(command, "confirm") == 0) {
        showStatusBar(false);
        // Kept beyond this call: confirmYes() reads it to choose between restart and quit, and
        // backToIGM() hands it to the movie before clearing it.
        m_confirmCmd = arguments ? arguments : "";
        std::string text = "message?";
        if (m_confirmCmd == "restart")
            text = localized("LC_MENU_IGM_RESTART_1");
        else if (m_confirmCmd == "abandon")
            text = localized("LC_MENU_IGM_QUIT");
        // The callbacks are static, so this menu travels as their user data and must still exist
        // when the box is answered.
        MenuPopupMenu::showConfirmDialogBox(text.c_str(), confirmYes, backToIGM, this, true);
    } else if (std::strcmp(command, "setVolumes") == 0) {
        if (const GameSetting* settings = app->m_Settings) {
            m_soundVolume = settings->soundVolume;
            m_musicVolume = settings->musicVolume;
        }
        invokeOnRoot("setupValues", {m_soundVolume, m_musicVolume});
    } else if (std::strcmp(command, "IGM_option") == 0) {
        playSound(std::string("M_TITLE"));
        showStatusBar(false);
        // onUpdate() reads the touch screen only while this is set, so a press on the main page
        // cannot move a slider.
        m_optionPage = true;
    } else if (std::strcmp(command, "exit_IGM_option") == 0) {
        stopSound("M_TITLE");
        showStatusBar(true);
        m_optionPage = false;
    } else if (std::strcmp(command, "tuto") == 0) {
        // A game without a tutorial movie has nothing to show: pushing the
        // tutorial menu would leave the player under the veil for good.
        if (!app->m_Minigames || app->m_Minigames->m_Current.tutorial.empty()) {
            gameDebug("IGM: the game has no tutorial\n");
            return;
        }
        // The veil's numbers must stay in step: onAttach() ends at 0.7, this call goes from there
        // to 0.8, and tutorialEndCallback1() returns from 0.8 to 0.7 with a negative step.
        effects::darkerScene(0.7f, 0.02f, 0.8f, true, true, tutorialEndCallback0, this);
        if (app->m_Minigames)
            app->m_Minigames->m_IGMTutorial = true;
        showStatusBar(false);
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

bool MenuIGM::drag(const float rect[4], float x, float y, int slider, const char* function,
                   int& volume)
{
    if (!inside(rect, x, y))
        return false;
    // A point inside this slider is still refused when the press began on the other one or outside
    // both.
    if (m_dragSlider != slider)
        return false;
    // Maps the left edge to 0 and the right edge to 100: between 200 and 400, x = 250 gives 50 *
    // 100 / 200 = 25. inside() has already proved that the width is positive and that x lies
    // within it, so the division is valid and the result stays in range.
    volume = static_cast<int>((x - rect[0]) * 100.0f / (rect[1] - rect[0]));
    invokeOnRoot(function, {volume});
    m_volumeChanged = true;
    return true;
}

void MenuIGM::onUpdate(long)
{
    if (!m_optionPage)
        return;
    const TouchScreenBase* screen = hub()->m_TouchScreen;
    int x = 0, y = 0;
    if (screen && screen->getCursor(x, y)) {
        // A press moves only the slider it began on, whatever it crosses.
        int startX = x, startY = y;
        // Decided once for a press: afterwards m_dragSlider is 0, 1 or NoSlider, and later frames
        // skip this test. If the start cannot be read it stays -1, drag() refuses both sliders,
        // and the next frame tries again.
        if (m_dragSlider == -1 && screen->getCursorStart(startX, startY)) {
            const float sx = static_cast<float>(startX), sy = static_cast<float>(startY);
            m_dragSlider = inside(m_musicRect, sx, sy)   ? 0
                           : inside(m_soundRect, sx, sy) ? 1
                                                         : NoSlider;
        }
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!drag(m_musicRect, fx, fy, 0, "setMusicVolume", m_musicVolume))
            drag(m_soundRect, fx, fy, 1, "setSoundVolume", m_soundVolume);
        return;
    }
    // With no cursor left to read, the press is over: both volumes are written once, however many
    // frames the drag took.
    if (m_volumeChanged) {
        m_volumeChanged = false;
        if (GameSetting* settings = hub()->m_Settings) {
            settings->setSoundVolume(committed(m_soundVolume));
            settings->setMusicVolume(committed(m_musicVolume));
        }
    }
    m_dragSlider = -1;
}

void MenuIGM::confirmYes(void* menu)
{
    MenuIGM* igm = self(menu);
    MinigameManager* games = hub()->m_Minigames;
    if (!igm)
        return;
    if (igm->m_confirmCmd == "restart") {
        if (games)
            games->requestRestart();
    } else if (igm->m_confirmCmd == "abandon") {
        if (games)
            games->requestQuit();
    } else {
        return;
    }
    // The pop comes last, so nothing here touches igm once the manager has taken the menu off.
    if (igm->m_manager)
        igm->m_manager->popMenu();
}

void MenuIGM::backToIGM(void* menu)
{
    MenuIGM* igm = self(menu);
    if (!igm)
        return;
    showStatusBar(true);
    // The movie learns which question was turned down, so the command is cleared only after this
    // call.
    igm->invokeOnRoot("backToIGM", {igm->m_confirmCmd.c_str()});
    igm->m_confirmCmd.clear();
}

void MenuIGM::tutorialEndCallback0(void* menu)
{
    MenuIGM* igm = self(menu);
    MenuManager* menus = hub()->m_Menus;
    if (!igm || !menus)
        return;
    const MinigameManager* games = hub()->m_Minigames;
    const std::string movie =
        "gfx/2d/Tutorials/" + (games ? games->m_Current.tutorial : std::string());
    // One left registered by a menu that closed before its tutorial ended.
    menus->unregisterMenu("Tutorial");
    menus->registerMenu("Tutorial", movie.c_str(), MenuTutorial::construct, 2);
    // Both fields are static and shared, so they are set before the push, and the tutorial has its
    // way back from the start.
    MenuTutorial::s_cb = tutorialEndCallback1;
    MenuTutorial::s_ud = menu;
    menus->pushMenu("Tutorial");
}

void MenuIGM::tutorialEndCallback1(void* menu)
{
    if (MenuManager* menus = hub()->m_Menus)
        menus->popMenu();
    // The tutorial menu is off the stack here but stays registered until the veil has moved back
    // and tutorialEndCallback2() runs.
    effects::darkerScene(0.8f, -0.02f, 0.7f, true, true, tutorialEndCallback2, menu);
}

void MenuIGM::tutorialEndCallback2(void* menu)
{
    MenuIGM* igm = self(menu);
    if (MenuManager* menus = hub()->m_Menus)
        menus->unregisterMenu("Tutorial");
    if (igm)
        igm->invokeOnRoot("backToIGM", {"tuto"});
    if (MinigameManager* games = hub()->m_Minigames)
        games->m_IGMTutorial = false;
    showStatusBar(true);
}
