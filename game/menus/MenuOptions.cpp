/*
 * Drives the options screen. onAttach copies the stored volumes into working values and measures
 * the controls; onUpdate then moves the working values with the finger and writes them to
 * GameSetting only once the finger is up. The switches take another path: the movie sends a
 * command and OnFSCommand stores it directly. Progress reset goes through a MenuPopupMenu dialog
 * that calls confirmYes. Without a GameSetting the screen still works but stores nothing.
 */
#include "game/menus/MenuOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"

namespace
{

bool inside(const float rect[4], int x, int y)
{
    return x >= rect[0] && x <= rect[1] && y >= rect[2] && y <= rect[3];
}

} // namespace

void MenuOptions::takeRect(const char* name, float rect[4], bool needsWidth)
{
    // Sliders need a real width because sliderValue divides by it; the rotation switch is only
    // tested for a hit. The negated comparison also rejects NaN bounds.
    if (!pixelBounds(name, rect) || (needsWidth && !(rect[1] > rect[0]))) {
        gameLog("Options: no usable %s; its control stays still\n", name);
        // NaN bounds contain no point.
        std::fill(rect, rect + 4, NAN);
    }
}

void MenuOptions::showValues()
{
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    // The volumes are the working ones, which may be ahead of the stored ones during a drag, so
    // onAttach has to load them before calling this.
    invokeOnRoot("setupValues", {m_soundVolume, m_musicVolume, settings && settings->autoReorient,
                                 settings && settings->tutorialChoice});
}

void MenuOptions::processLocalization(bool force)
{
    MenuBase::processLocalization(force);
    // Runs after the base class has redone the texts, since values written earlier would be
    // emptied with the fields.
    if (force)
        showValues();
}

void MenuOptions::onAttach(const OP*)
{
    // The sliders follow one finger.
    holdSingleTouch(true);
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    m_soundVolume = settings ? settings->soundVolume : 0;
    m_musicVolume = settings ? settings->musicVolume : 0;
    showValues();
    // Nothing counts as changed until a slider moves, so opening and closing the screen does not
    // write the volumes back.
    m_volumeChanged = false;
    takeRect("MusicVolumeRect", m_musicRect, true);
    takeRect("SoundVolumeRect", m_soundRect, true);
    takeRect("triggerRe", m_reorientRect, false);
    m_dragSlider = -1;
}

void MenuOptions::onDetach(const OP*)
{
    holdSingleTouch(false);
}

int MenuOptions::sliderValue(const float rect[4], int x)
{
    // Linear from 0 at the left edge to 100 at the right, fraction dropped: with bounds 100 to
    // 300, x 151 gives 25.5 and so 25. The caller checks that x is inside first, which keeps the
    // result within 0 to 100 and the width above zero.
    return static_cast<int>((static_cast<float>(x) - rect[0]) * 100.0f / (rect[1] - rect[0]));
}

void MenuOptions::onUpdate(long)
{
    Application* hub = Application::GetInstance();
    const TouchScreenBase* touches = hub->m_TouchScreen;
    int x = 0;
    int y = 0;
    if (touches && touches->getCursor(x, y)) {
        // A press moves only the slider it began on, whatever it crosses.
        int startX = x, startY = y;
        // Decided once per press. NoSlider differs from -1 so that a press begun elsewhere is not
        // examined again when it later crosses a slider. If no start point is available, the value
        // stays -1 and the next update tries again.
        if (m_dragSlider == -1 && touches->getCursorStart(startX, startY))
            m_dragSlider = inside(m_musicRect, startX, startY)   ? 0
                           : inside(m_soundRect, startX, startY) ? 1
                                                                 : NoSlider;
        // Outside its rectangle the slider keeps its last value, and it follows again when the
        // same press comes back in.
        if (inside(m_musicRect, x, y) && m_dragSlider == 0) {
            m_musicVolume = sliderValue(m_musicRect, x);
            invokeOnRoot("setMusicVolume", {m_musicVolume});
            m_volumeChanged = true;
        } else if (inside(m_soundRect, x, y) && m_dragSlider == 1) {
            m_soundVolume = sliderValue(m_soundRect, x);
            invokeOnRoot("setSoundVolume", {m_soundVolume});
            m_volumeChanged = true;
        }
    } else {
        GameSetting* settings = hub->m_Settings;
        if (m_volumeChanged && settings) {
            m_volumeChanged = false;
            // Read before the setter overwrites it, to notice music going from silent to audible.
            // From 0 to 30 restarts the title track; from 50 to 30 does not.
            const int before = settings->musicVolume;
            // The lowest steps count as silence, so 4 is stored as 0 and 5 as 5.
            settings->setSoundVolume(m_soundVolume <= 4 ? 0 : m_soundVolume);
            settings->setMusicVolume(m_musicVolume <= 4 ? 0 : m_musicVolume);
            if (before == 0 && settings->musicVolume > 0) {
                stopSound("M_TITLE");
                playSound("M_TITLE");
            }
        }
        m_dragSlider = -1;
    }
    // Only the movie is told here. The setting is written when turnOnReorient or turnOffReorient
    // arrives in OnFSCommand.
    if (touches && touches->isTap(x, y) && inside(m_reorientRect, x, y))
        invokeOnRoot("switchReorient");
}

// Runs as the dialog's yes callback. The argument, the menu itself, is not needed because
// everything is reached through Application.
void MenuOptions::confirmYes(void*)
{
    Application* hub = Application::GetInstance();
    if (hub->m_Settings)
        hub->m_Settings->resetAllButGameSetting();
    // The levels a fresh save store has open are open again at once, not
    // only from the next start on.
    if (hub->m_Levels)
        hub->m_Levels->unlockOpenLevels();
}

void MenuOptions::OnFSCommand(const char* command, const char*)
{
    if (!command)
        return;
    GameSetting* settings = Application::GetInstance()->m_Settings;
    const struct
    {
        const char* command;
        bool on;
        bool tutorial;
    } switches[] = {{"turnOnTutorials", true, true},
                    {"turnOffTutorials", false, true},
                    {"turnOnReorient", true, false},
                    {"turnOffReorient", false, false}};
    // Each row names a command, the value to store and which of the two settings takes it:
    // turnOffReorient calls setAutoReorient(false). The sound plays even if there are no settings
    // to write to.
    for (const auto& s : switches) {
        if (std::strcmp(command, s.command) != 0)
            continue;
        if (settings && s.tutorial)
            settings->setTutorialChoice(s.on);
        else if (settings)
            settings->setAutoReorient(s.on);
        playSound(SND::SFX_MENU_CONFIRM);
        return;
    }
    if (std::strcmp(command, "profileReset") == 0) {
        const std::string text = localized("LC_MENU_RESET_PROFILE");
        // The local string may end with this block, because open copies the text into its request
        // before returning.
        MenuPopupMenu::showConfirmDialogBox(text.c_str(), confirmYes, nullptr, this, true);
    } else if (std::strcmp(command, "Language") == 0) {
        if (m_manager)
            m_manager->pushMenu("MenuLang");
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    }
}
