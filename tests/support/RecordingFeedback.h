#pragma once

#include <string>
#include <vector>

#include "game/menus/MenuHUDWidgets.h"

namespace test
{

//! A feedback widget that shows nothing and records each prompt as
//! "KIND text x,y" (text "null" when none) and each text change as
//! "set<KIND> text", in the order asked.
class RecordingFeedback : public HUDVisualFeedback
{
public:
    void setGreatPrompt(const char* text) override
    {
        Calls.push_back(std::string("setGREAT ") + text);
    }
    void setGoodPrompt(const char* text) override
    {
        Calls.push_back(std::string("setGOOD ") + text);
    }
    void setBadPrompt(const char* text) override { Calls.push_back(std::string("setBAD ") + text); }
    void prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                const char* kind) override
    {
        Calls.push_back(std::string(kind) + " " + (text ? text : "null") + " " +
                        std::to_string(position.X) + "," + std::to_string(position.Y));
    }

    std::vector<std::string> Calls;
};

} // namespace test
