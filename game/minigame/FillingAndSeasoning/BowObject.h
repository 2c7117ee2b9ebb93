#pragma once

#include <string>

#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningObject.h"

//! A bowl of filling (kind 5): touched, it hands out one ingredient.
//! States: 0 free, 1 taken, 2 handed out.
class BowObject : public FillingAndSeasoningObject
{
public:
    using FillingAndSeasoningObject::FillingAndSeasoningObject;

    //! The ingredient it hands out.
    std::string objectInBowl;
};
