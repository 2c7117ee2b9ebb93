#pragma once

#include "game/menus/MenuBase.h"

//! The tutorial movie of a mini-game. Whoever pushes it sets s_cb and s_ud
//! first; the movie's "skip" hands them back once. Multi-touch is off while
//! it is shown.
class MenuTutorial : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuTutorial; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;

    //! Called once with s_ud when the movie asks to skip; both are cleared.
    static void (*s_cb)(void*);
    static void* s_ud;
};
