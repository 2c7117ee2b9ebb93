#pragma once

#include "game/minigame/Pouring/PouringObject.h"

class BlinkAnimator;

namespace viz::collada
{
class CColladaMorphingMesh;
}

//! A glass being filled (kind 1). States: 0 standing or flying in, 3 full,
//! 4 running over, 5 poured (waiting for the swipe), 6 sent away.
class PouringContainer : public PouringObject
{
public:
    explicit PouringContainer(Pouring* owner);
    ~PouringContainer() override;

    //! Flies from its place to the origin in 1000 ms; it blinks.
    static void flyIn(PouringContainer* container);
    //! Flies from the origin to x = -60 in 1000 ms.
    static void flyOut(PouringContainer* container);
    //! Whether a flight in is over: its 1000 ms have run, or it stands at
    //! the origin.
    bool arrived() const;
    //! The overflow has played: the cup rests, the glass waits for the swipe.
    static void endPouring(PouringContainer* container);

    //! Its weight 1 is the fill of a cup with "HasUVAnima".
    viz::collada::CColladaMorphingMesh* fillMorph = nullptr;
    //! The liquid inside, hidden until a pour starts.
    GameObjectHandle morphObject;
    float level = 0.f;
    GameObjectHandle blinkObject;
    BlinkAnimator* blinkAnimator;
    //! Position in the "water" clip, ms.
    int fillTime = 0;
    GameObjectHandle subObject;
    GameObjectHandle fillOutObject;
    GameObjectHandle emitterObject;
    GameObjectHandle emitterNode;
    GameObjectHandle lineObject;
    bool bubblePending = false;
    bool flying = false;
    //! The scene clock when the flight began, ms.
    unsigned flightStart = 0;
    PouringContainer* previous = nullptr;
    bool arrowShown = false;
    bool overflowed = false;
};
