#pragma once

#include "game/menus/MenuBase.h"

//! The hub of the game's menus.
class MenuMainMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuMainMenu; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onResume(const OP* op) override;

    //! Enables or disables the seven buttons of the menu.
    void enableAllButtons(bool enable);

private:
    //! Title music and the movie's language.
    void startTitle();
    //! Pushes the menu when it is registered; logs it otherwise.
    void pushRegistered(const char* name);
};
