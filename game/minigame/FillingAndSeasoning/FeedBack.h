#pragma once

#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningObject.h"

//! The pie-filling game's feedback object (kind 4): no scene object, state 0.
class FeedBack : public FillingAndSeasoningObject
{
public:
    using FillingAndSeasoningObject::FillingAndSeasoningObject;
};
