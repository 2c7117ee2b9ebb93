#pragma once

#include "game/minigame/VerticalOrder/VerticalOrderObject.h"

class VerticalOrderContainer;

//! An ingredient, or a fixed piece of the stack. Placement states: 0 at
//! home, 1 picked, 2 dragged from its plate, 4 on the stack judged wrong,
//! 5 taken back, 6 released over the drop zone, 7 on the stack judged right.
class VerticalOrderIngredient : public VerticalOrderObject
{
public:
    using VerticalOrderObject::VerticalOrderObject;

    //! Its side plate, or the own container of a bottom piece.
    VerticalOrderContainer* container = nullptr;
    //! The demonstration's pause before dropping it, in ms.
    int demoDelay = 1000;
    //! End of its timeline's range once built, in ms.
    int animEnd = 0;
    //! The timeline position the demonstration drives.
    int demoTime = 0;
    bool textShown = false;
    //! A bottom piece hidden when the game starts.
    bool needHide = false;
};

//! Animator callbacks at the end of "fall" (the ingredient as argument).
void afterIdtFallCallBack(void* object);
void afterBurUpFallCallBack(void* object);
