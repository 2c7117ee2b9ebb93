#pragma once

#include <vector>

class OrderedStepsObject;

//! The callbacks an ordered-steps object registers for the start or the end
//! of its clips, kept by ascending trigger time and fired from the watched
//! clip's position once a frame, at most one a call.
class OrderedStepsCallBackAnimator
{
public:
    typedef void (*Callback)(void* object);

    enum
    {
        AtStart = 0,
        AtEnd = 2
    };

    struct callbackItem
    {
        Callback fn;
        void* object;
        //! Clip index on the object's timeline.
        int clip;
        //! Timeline position (ms) from which the callback is due (less 1 ms).
        int trigger;
        bool fired;
        //! A fired entry stays and runs again once it has been passed over.
        bool keep;
    };

    //! Registers fn with the object at the start (AtStart) or end (AtEnd) of
    //! the named clip of the object's scene object; nothing, with a log line,
    //! for a clip the timeline lacks or another type. An entry equal to a
    //! pending one is not added twice.
    void append(const char* clip, Callback fn, OrderedStepsObject* object, int type, bool keep);
    //! Runs the first due entry of the clip and ends the object's watch;
    //! entries of other clips are re-armed.
    void updateSelf(int time, int clip, OrderedStepsObject* object);

    const std::vector<callbackItem>& items() const { return m_Items; }

private:
    std::vector<callbackItem> m_Items;
};
