#pragma once

#include <string>

#include "game/objects/GameObject.h"

class OrderedStepsCallBackAnimator;

//! One scene object of an ordered-steps mini-game: the step name it stands
//! for, its kind and state, its scene object, and the clip its callback
//! animator watches. Each game derives its own object classes from it.
class OrderedStepsObject
{
public:
    OrderedStepsObject();
    virtual ~OrderedStepsObject();
    OrderedStepsObject(const OrderedStepsObject&) = delete;
    OrderedStepsObject& operator=(const OrderedStepsObject&) = delete;

    virtual void setObjectKind(int value) { kind = value; }
    virtual void setObjectState(int value) { state = value; }
    //! Plays the clip on the scene object and watches it from then on;
    //! nothing without a scene object.
    virtual void playGameObjectAnima(const char* clip, bool loop);

    //! Registers fn (called with this object) at the end of the clip.
    void appendAtEnd(const char* clip, void (*fn)(void*));
    //! The watched clip's position read and its due callback, if any, run.
    void runAnimator();
    //! No clip watched any more.
    void stopWatching()
    {
        curClip = -1;
        curTime = 0;
    }
    //! Moves the root node; nothing without a scene object.
    void moveTo(const viz::core::vector3df& position);
    //! Shows or hides the root node; nothing without a scene object.
    void setVisible(bool visible);

    std::string name;
    GameObjectHandle object;
    OrderedStepsCallBackAnimator* animator;
    //! The scene object's timeline, remembered when a clip is watched.
    viz::scene::ITimelineController* timeline = nullptr;
    //! The watched clip; -1 for none.
    int curClip = -1;
    //! The watched clip's last position read, in ms.
    int curTime = 0;
    //! Start of the clip of the last start callback, end of the last end one.
    int clipStart = 0;
    int clipEnd = 0;
    int kind = 0;
    int state = 0;
};
