#pragma once

#include <string>

#include "game/menus/MenuBase.h"

//! The language menu: at the first start before the splash, later from the
//! options.
class MenuLang : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuLang; }
    //! The names stand in their own languages: laid out at their fields'
    //! full size, they look the same whichever language is chosen.
    MenuLang() { m_fullSizeTexts = true; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;

    //! The menu switched to after a choice; empty: the menu pops itself.
    std::string m_nextMenu;
};
