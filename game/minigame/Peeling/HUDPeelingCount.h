#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! The peeling game's counter of foods done over the total, beside the
//! current food's picture.
class HUDPeelingCount : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
