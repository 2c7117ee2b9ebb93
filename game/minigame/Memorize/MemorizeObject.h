#pragma once

#include <string>
#include <vector>

#include "engine/core/vector3d.h"
#include "game/minigame/OrderedStepsCallBackAnimator.h"
#include "game/minigame/OrderedStepsObject.h"

class BlinkAnimator;
class Memorize;

typedef OrderedStepsCallBackAnimator MemorizeCallBackAnimator;

//! A thing on the memorising game's kitchen: a condiment, a container, a
//! prop, or the mixing object in the container. Kinds: 0 condiment,
//! 1 container, 2 prop (3 ingredient, 4 feedback object).
class MemorizeObject : public OrderedStepsObject
{
public:
    explicit MemorizeObject(Memorize* owner);
    ~MemorizeObject() override;

    //! Reacts to a state its check reported; nothing in the base.
    virtual void updateObject() {}

    std::string seasonTex;
    std::string powderTex;
    std::string emitterMesh;
    std::string seasonMesh;
    //! The name of the scene object.
    std::string mesh;
    //! The action that completes a condiment's step: 1 shake, 2 tilt.
    int opType = 0;
    //! The step's picture in the task movie; 19 marks contents that stay in
    //! the bowl.
    int flashImgIndex = 0;
    //! Flying along its trace after a tap.
    bool tapped = false;
    bool dragged = false;
    //! Its "start" clip has ended at the action position.
    bool ready = false;
    //! The action hint or the rotate arrow is shown for this placement.
    bool hintShown = false;
    bool poured = false;
    //! Where above the container the action is performed.
    viz::core::vector3df fixPos;
    //! The part a touch picks and that must touch the container.
    GameObjectHandle subObject;
    GameObjectHandle seasonObject;
    GameObjectHandle emitterObject;
    //! The stream of powder or liquid, shown while shaking.
    GameObjectHandle emitterNode;
    //! Handed to the bowl when the contents stay there.
    std::vector<GameObjectHandle> pieces;
    //! Glows while the player may choose.
    GameObjectHandle blinkObject;
    //! Where the object rests.
    viz::core::vector3df startPos;
    //! The flight after a tap: the trace points, then fixPos.
    std::vector<viz::core::vector3df> trace;
    int traceIndex = 0;
    viz::core::vector3df tracePos;
    //! Distance flown a frame.
    float traceSpeed = 0.f;
    Memorize* game;
    BlinkAnimator* blinkAnimator;
};
