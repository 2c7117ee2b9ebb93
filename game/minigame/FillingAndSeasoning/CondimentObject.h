#pragma once

#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningObject.h"

//! A condiment of the pie-filling game (kind 0): hidden at first, picked
//! once and moved to the first point touched after.
class CondimentObject : public FillingAndSeasoningObject
{
public:
    using FillingAndSeasoningObject::FillingAndSeasoningObject;
};
