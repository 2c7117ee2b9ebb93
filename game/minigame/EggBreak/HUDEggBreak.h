#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! The egg-breaking game's tally of eggs, on the movie character "eggHint".
class HUDEggBreak : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};
