#pragma once

#include "game/menus/HUDWidget.h"

//! The time left of a timed mini-game, on the character "StopWatch".
class HUDStopWatch : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    virtual void setTime(long ms);
};
