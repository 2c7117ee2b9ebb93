#pragma once

#include <string>

#include "game/menus/MenuBase.h"

//! The pause menu of a running mini-game: the game asleep under a veil, the
//! HUD hidden, resume, restart and quit behind confirmations, the volume
//! sliders of the options page and the game's tutorial.
class MenuIGM : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuIGM; }

    void OnFSCommand(const char* command, const char* arguments) override;
    //! Back on top after the tutorial: no rewind, no onResume hook.
    void resume(const OP* op) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;
    //! The volume sliders, while the options page is open.
    void onUpdate(long frameTime) override;

    static void confirmYes(void* menu);
    static void backToIGM(void* menu);
    static void tutorialEndCallback0(void* menu);
    static void tutorialEndCallback1(void* menu);
    static void tutorialEndCallback2(void* menu);

    std::string m_confirmCmd;
    bool m_optionPage = false;
    //! x min, x max, y min, y max in pixels; a slider without a rectangle
    //! (or of no width) stays inert.
    float m_musicRect[4] = {0, 0, 0, 0};
    float m_soundRect[4] = {0, 0, 0, 0};
    bool m_volumeChanged = false;
    //! The slider the current press began on: -1 no press, 0 music, 1
    //! sound, NoSlider a press begun elsewhere, which moves neither.
    int m_dragSlider = -1;
    static constexpr int NoSlider = -2;
    int m_soundVolume = 0;
    int m_musicVolume = 0;

private:
    //! Moves the slider under the point; false when the point misses it.
    bool drag(const float rect[4], float x, float y, int slider, const char* function, int& volume);
};
