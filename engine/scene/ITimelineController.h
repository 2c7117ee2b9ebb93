#pragma once

#include "engine/scene/ITimeController.h"

namespace viz
{
namespace scene
{

//! The time source of an animator: plays a clip (or a range) at a speed
//! scale, looping or resting at the end, and calls the end callback when
//! the end is passed. Times are milliseconds.
class ITimelineController : public ITimeController
{
public:
    typedef void (*EndCallback)(ITimelineController* controller, void* userData);

    ITimelineController() : EndCallbackFunc(nullptr), EndCallbackUserData(nullptr) {}

    //! Sets the current time; the next update only records the clock.
    virtual void jumpTo(s32 ms) { CurrentTime = ms; }
    //! Makes the clip current and sets the range and the time to its start.
    virtual void setClip(s32 clipIndex) = 0;
    //! Sets the clip found as getClipIndex finds it; its index, or -1.
    virtual s32 setClip(const c8* clipName) = 0;
    //! The index of the first clip whose name equals the text ignoring case, or -1.
    virtual s32 getClipIndex(const c8* clipName) const = 0;
    virtual s32 getClipCount() const = 0;
    virtual s32 getClipStart(s32 index) const = 0;
    virtual s32 getClipEnd(s32 index) const = 0;
    virtual s32 getClipLength(s32 index) const = 0;
    virtual s32 getCurrentClipStart() const = 0;
    virtual s32 getCurrentClipEnd() const = 0;
    virtual s32 getCurrentClipLength() const = 0;
    virtual s32 getCurrentClipIndex() const = 0;
    virtual const c8* getClipName(s32 index) const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool getLoop() const { return false; }
    virtual void setScale(f32 scale) = 0;
    virtual f32 getScale() const { return 1.0f; }
    //! The range played when there are no clips.
    virtual void setRange(s32 startMs, s32 endMs) = 0;

    EndCallback EndCallbackFunc;
    void* EndCallbackUserData;
};

} // namespace scene
} // namespace viz
