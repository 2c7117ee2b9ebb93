#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! Holds the memorising game's task movie ("MemorizeHUD"), which shows the
//! expected steps as a row of pictures.
class HUDMemorize : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
