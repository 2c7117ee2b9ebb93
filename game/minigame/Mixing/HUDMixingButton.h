#pragma once

#include "game/menus/MenuHUDWidgets.h"

//! The blender's on-screen switch, the movie character "btn_mixingButton".
class HUDMixingButton : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    //! The switch's hint on or off.
    void setHintVisible(bool visible);
};
