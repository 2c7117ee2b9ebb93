#pragma once

#include "engine/core/position2d.h"
#include "game/menus/HUDWidget.h"

//! The GREAT, GOOD and BAD prompts of the character "GameScore".
class HUDVisualFeedback : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    virtual void setGreatPrompt(const char* text);
    virtual void setGoodPrompt(const char* text);
    virtual void setBadPrompt(const char* text);
    //! Shows the prompt of the kind at the position; a null text keeps the
    //! one last set for the kind.
    virtual void prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                        const char* kind);
    void great(const viz::core::position2d<viz::s32>& position);
    void good(const viz::core::position2d<viz::s32>& position);
    void bad(const viz::core::position2d<viz::s32>& position);
    //! The localised prompts, for the fields that show them.
    void onPreloadAllText() override;

private:
    //! Gives the movie's function of one kind's prompt its text.
    void setPrompt(const char* method, const char* text);
};
