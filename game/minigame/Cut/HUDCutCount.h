#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! The cutting game's counter: units done over the total beside the
//! ingredient's picture, on the movie character "onionCountController".
class HUDCutCount : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
