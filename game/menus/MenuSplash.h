#pragma once

#include "game/menus/MenuBase.h"

//! The first menu of a run: the title movie, until it sends "Skip".
class MenuSplash : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuSplash; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
};
