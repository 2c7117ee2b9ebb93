#pragma once

#include <string>

#include "engine/core/vector3d.h"
#include "game/minigame/OrderedStepsCallBackAnimator.h"
#include "game/minigame/OrderedStepsObject.h"

class Pouring;

typedef OrderedStepsCallBackAnimator PouringCallBackAnimator;

//! A thing of the pouring game. Kinds: 0 condiment (the cup poured from),
//! 1 container (a glass filled).
class PouringObject : public OrderedStepsObject
{
public:
    explicit PouringObject(Pouring* owner) : game(owner) {}

    //! Reacts to a state its check reported; nothing here.
    virtual void updateObject() {}
    virtual void setObjectType(int value) { type = value; }

    //! The scene file of the main scene object.
    std::string mesh;
    //! Its place from the script; a container flies in from it.
    viz::core::vector3df position;
    Pouring* game;
    int type = 0;
};
