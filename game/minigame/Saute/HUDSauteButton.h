#pragma once

#include <cstring>

#include "game/menus/MenuHUDWidgets.h"

//! The sautéing game's finish button, the movie character "btn_SuateButton".
class HUDSauteButton : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
};

//! Follows the finish button: pressed between its "MixingButtonPressed" and
//! "MixingButtonReleased" commands.
class HUDSauteButtonListener final : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event& /*event*/) override {}
    void OnFSCommand(const char* command, const char* /*arguments*/) override
    {
        if (!command)
            return;
        if (std::strcmp(command, "MixingButtonPressed") == 0)
            pressed = true;
        else if (std::strcmp(command, "MixingButtonReleased") == 0)
            pressed = false;
    }
    bool CanHandleEvent(DavevuVA::Event& /*event*/) override { return true; }

    bool pressed = false;
};
