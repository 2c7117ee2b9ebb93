#pragma once

#include "engine/collada/SAnimation.h"
#include "engine/scene/ITimelineController.h"

namespace viz
{
namespace collada
{

//! Plays the current clip of a file's clip library, or without clips the
//! range it is given, from absolute clock readings. Inside it keeps
//! seconds (in doubles, so that whole milliseconds stay whole over hours
//! of play); outside every time is milliseconds. Clip indices
//! outside the library change nothing and are answered with -1 or "".
class CTimelineController : public scene::ITimelineController
{
public:
    CTimelineController();

    //! The clips to play; the file that holds them must outlive the controller.
    void setClipLibrary(const SLibraryAnimationClips& clips) { Clips = clips; }

    //! Advances by the scaled time since the previous reading; the first
    //! reading (after construction or jumpTo) only records the clock.
    void update(s32 clockMs) override;
    void jumpTo(s32 ms) override;
    void setClip(s32 clipIndex) override;
    s32 setClip(const c8* clipName) override;
    s32 getClipIndex(const c8* clipName) const override;
    s32 getClipCount() const override;
    s32 getClipStart(s32 index) const override;
    s32 getClipEnd(s32 index) const override;
    s32 getClipLength(s32 index) const override;
    //! Without clips, the range set by setRange.
    s32 getCurrentClipStart() const override;
    s32 getCurrentClipEnd() const override;
    s32 getCurrentClipLength() const override;
    s32 getCurrentClipIndex() const override;
    const c8* getClipName(s32 index) const override;
    void setLoop(bool loop) override { Loop = loop; }
    bool getLoop() const override { return Loop; }
    //! NaN and infinities are refused.
    void setScale(f32 scale) override;
    f32 getScale() const override { return Scale; }
    //! Without clips sets the range; in every case jumps to the range start.
    void setRange(s32 startMs, s32 endMs) override;

private:
    SAnimationClip getClip(s32 index) const;

    s32 RangeStartMs;
    s32 RangeEndMs;
    bool Loop;
    f64 RangeStart;
    f64 RangeLength;
    s32 LastClock;
    f64 Current;
    f32 Scale;
    SLibraryAnimationClips Clips;
    s32 CurrentClip;
    bool EndReported;
    bool Started;
};

} // namespace collada
} // namespace viz
