#pragma once

#include "game/menus/HUDWidget.h"

//! The pouring game's hint movie, instance "pourHint": "init" 1 for glasses,
//! "addCount" 1 for a glass sent away, 0 for one that ran over.
class HUDPourHint : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
