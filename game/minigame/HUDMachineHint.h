#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! Holds a mini-game's hint movie ("Hints"), through whose "setHint" the
//! game prompts the pending operation.
class HUDMachineHint : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
