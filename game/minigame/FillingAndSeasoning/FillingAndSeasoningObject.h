#pragma once

#include <string>

#include "engine/core/vector3d.h"
#include "game/minigame/OrderedStepsCallBackAnimator.h"
#include "game/minigame/OrderedStepsObject.h"

class FillingAndSeasoning;

typedef OrderedStepsCallBackAnimator FillingAndSeasoningCallBackAnimator;

//! A thing of the pie-filling game. Kinds: 0 condiment, 1 ingredient, 2 pie,
//! 4 feedback object, 5 bowl.
class FillingAndSeasoningObject : public OrderedStepsObject
{
public:
    explicit FillingAndSeasoningObject(FillingAndSeasoning* owner) : game(owner) {}

    //! Reacts to a state its check reported; nothing in the base.
    virtual void updateObject() {}
    virtual void setObjPreState(int value) { preState = value; }

    //! Pie: the name of its layer's texture.
    std::string texture;
    //! Condiment and ingredient: the part named by "SubMesh".
    GameObjectHandle subObject;
    //! Bowl: its place; ingredient: where it starts.
    viz::core::vector3df position;
    //! Ingredient: where its part stood when it was made.
    viz::core::vector3df startSubPos;
    //! Ingredient: where it was last carried to, in the game's frame.
    viz::core::vector3df carriedPos;
    //! Ingredient: how long it has been held, ms.
    int timer = 0;
    FillingAndSeasoning* game;
    int preState = 0;
};
