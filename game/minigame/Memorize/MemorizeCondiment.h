#pragma once

#include "game/minigame/Memorize/MemorizeObject.h"

//! A condiment of the memorising game: picked up, brought over the
//! container, then shaken or tilted with the device to perform its step.
//! States: 0 at rest, 1 selected, 2 dragged, 3 flying after a tap, 4 at the
//! action position, 5 shake seen, 6 tilt seen, 7 acting, 8 poured into the
//! bowl for good.
class MemorizeCondiment : public MemorizeObject
{
public:
    using MemorizeObject::MemorizeObject;

    //! The part of the mixing object that rises while this one acts.
    GameObjectHandle riseObject;
    //! The mixing object is morphed instead of lifted.
    bool isMorpher = false;
    //! The callback ending the current action is registered.
    bool actionCallbackSet = false;
};

//! Animator callbacks (the object as argument).
void afterReadyCallBack(void* object);
void afterShakeCallBack(void* object);
void afterTiltCallBack(void* object);
//! The condiments' animation events: "sfx_add_shaker" rings sound 54.
void playShakeSound(const char* event);
