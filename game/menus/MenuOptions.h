#pragma once

#include "game/menus/MenuBase.h"

//! Music and sound volume sliders, tutorials and automatic rotation
//! switches, progress reset and the way to the language menu. Every change
//! is stored at once.
class MenuOptions : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuOptions; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;
    void onUpdate(long frameTime) override;
    //! A change of language empties every field: the values are written again.
    void processLocalization(bool force) override;

    //! The reset confirmation's yes: levels, games and recipes start afresh.
    static void confirmYes(void* menu);

    bool m_volumeChanged = false;
    //! The slider the current press began on: -1 no press, 0 music, 1
    //! sound, NoSlider a press begun elsewhere, which moves neither.
    int m_dragSlider = -1;
    static constexpr int NoSlider = -2;
    int m_soundVolume = 0;
    int m_musicVolume = 0;
    //! Pixel bounds: x min, x max, y min, y max; a control whose rectangle
    //! the movie lacks, or that has no width, never reacts.
    float m_musicRect[4] = {};
    float m_soundRect[4] = {};
    float m_reorientRect[4] = {};

private:
    //! Shows the working volumes and the stored switches.
    void showValues();
    //! A slider's value under x, or -1 when it is inert.
    static int sliderValue(const float rect[4], int x);
    void takeRect(const char* name, float rect[4], bool needsWidth);
};
