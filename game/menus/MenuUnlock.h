#pragma once

#include "game/menus/MenuBase.h"

//! Presents the level the career has just opened, or congratulates at the
//! end of the career; "skip" goes on to that level or to the main menu.
class MenuUnlock : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuUnlock; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;
    void onResume(const OP*) override {}
    void onUpdate(long frameTime) override;
};
