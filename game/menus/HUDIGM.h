#pragma once

#include "game/menus/HUDWidget.h"

//! The in-game-menu button; its movie's FS commands reach the HUD manager.
class HUDIGM : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
