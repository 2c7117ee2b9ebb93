#pragma once

#include <string>

#include "game/menus/MenuBase.h"

//! The language menu: at the first start before the splash, later from the
//! options.
class MenuLang : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuLang; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    //! As the base, but the texts are laid out at their fields' sizes in
    //! every language: the names stand in their own languages, so they look
    //! the same whichever is chosen, without the smaller size of Japanese.
    void processLocalization(bool force) override;

    //! The menu switched to after a choice; empty: the menu pops itself.
    std::string m_nextMenu;
};
