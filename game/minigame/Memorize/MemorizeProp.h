#pragma once

#include "game/minigame/Memorize/MemorizeObject.h"

//! A prop of the memorising game, such as the spoon: touched, it is put up;
//! a horizontal swipe then stirs with it. States: 0 idle, 1 selected, 2 put
//! up, 3 and 4 a clockwise or anticlockwise stir asked for, 5 stirring.
class MemorizeProp : public MemorizeObject
{
public:
    explicit MemorizeProp(Memorize* owner);
    //! Starts and watches the stir, with the container stirring along.
    void updateObject() override;

    bool stirClockwise = false;
    bool stirAnticlockwise = false;
    //! Its "putup" clip has ended.
    bool putUp = false;
};

void afterPropPutUp(void* object);
//! Ends the prop's stir, which finishes its step.
void afterStirCallBack(void* object);
