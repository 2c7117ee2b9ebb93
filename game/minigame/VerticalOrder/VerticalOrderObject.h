#pragma once

#include <string>
#include <vector>

#include "engine/core/aabbox3d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/OrderedStepsCallBackAnimator.h"
#include "game/minigame/OrderedStepsObject.h"

class VerticalOrder;

typedef OrderedStepsCallBackAnimator VerticalOrderCallBackAnimator;

//! A thing of the stacking game: an ingredient, a fixed piece of the stack
//! or a container. Kinds: 1 moved by the player, 3 fixed piece, 4, 6 and 7
//! reported without a check, 5 a container hidden from the start. Types:
//! 3 the stack's bottom piece with a drop zone, 4 the top piece.
class VerticalOrderObject : public OrderedStepsObject
{
public:
    explicit VerticalOrderObject(VerticalOrder* owner) : game(owner) {}

    virtual void updateObject(int /*dt*/) {}
    virtual void setObjectType(int value) { type = value; }

    //! Ingredient: its cloned scene object's name; container: its "Mesh".
    std::string sceneName;
    //! The name shown while the demonstration drops it.
    std::string displayText;
    float disDownToContainer = 0.f;
    float disToPlate = 0.f;
    float idtDistance = 0.f;
    //! Home, in the game's local space.
    viz::core::vector3df position;
    viz::core::vector3df dragPos;
    //! Its place on the stack.
    viz::core::vector3df target;
    //! The drop zone, for the own container of a bottom piece.
    viz::core::aabbox3df dropBox{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    float height = 0.f;
    float halfHeight = 0.f;
    //! Put directly on the drop zone; the demonstration does not stack it.
    bool isOneStep = false;
    //! What it rests on, the one directly below last.
    std::vector<VerticalOrderObject*> below;
    //! What rests on it.
    std::vector<VerticalOrderObject*> above;
    VerticalOrder* game;
    bool demoSoundPlayed = false;
    //! 0 none, else a mapped sound of VerticalOrder::playSound.
    int soundType = 0;
    //! Its "fall" clip plays after a placement.
    bool falling = false;
    int type = 0;
};
