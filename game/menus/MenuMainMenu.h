#pragma once

#include <cstdint>

#include "game/menus/MenuBase.h"

//! The region codes of the last six taps the watching menus saw, oldest
//! first, and the sequence that rewards them.
extern int32_t cheatCode[6];
extern const int32_t cheatCodeBingo[6];
//! Raised by the main menu's reward for the rest of the run.
extern bool g_cheat;

//! Records a tap at (x, y) of the landscape picture in cheatCode; true, with
//! the confirm sound and a line on standard output, when the last six taps
//! match the sequence. The caller applies its reward.
bool addCheatOp(int x, int y);
//! addCheatOp with the tap the touch screen saw this frame; false without one.
bool cheatTapped();
//! Clears the tap history and g_cheat (tests).
void resetCheatState();

//! The hub of the game's menus.
class MenuMainMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuMainMenu; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    //! As the base; the game's name, the same in every language, is laid
    //! out at its field's full size, so it looks the same in each.
    void processLocalization(bool force) override;

    //! Enables or disables the seven buttons of the menu.
    void enableAllButtons(bool enable);

private:
    //! Title music and the movie's language.
    void startTitle();
    //! Pushes the menu when it is registered; logs it otherwise.
    bool pushRegistered(const char* name);
    //! Leaves for the promotion screens (true) or the online section.
    void openSection(bool promotion);
};
