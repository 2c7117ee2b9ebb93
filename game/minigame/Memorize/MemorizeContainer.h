#pragma once

#include "game/minigame/Memorize/MemorizeObject.h"

//! The cooking container of the memorising game. States: 0 idle, 1 and 2 a
//! clockwise or anticlockwise stir asked for by a prop, 3 stirring.
class MemorizeContainer : public MemorizeObject
{
public:
    explicit MemorizeContainer(Memorize* owner);
    void updateObject() override;

    bool stirClockwise = false;
    bool stirAnticlockwise = false;
};

//! Ends the container's stir: back to its looping "soup".
void afterSoupStirCallBack(void* object);
