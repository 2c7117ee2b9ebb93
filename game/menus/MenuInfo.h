#pragma once

#include "game/menus/MenuBase.h"

//! The info hub: the credits, the trophies and the share link.
class MenuInfo : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuInfo; }

    void OnFSCommand(const char* command, const char* arguments) override;
};
