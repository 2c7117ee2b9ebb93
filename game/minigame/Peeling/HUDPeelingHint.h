#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! The peeling game's tilt hint, on the movie character "Hints".
class HUDPeelingHint : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
