/*
 * Turns the engine clock into a playing time within a range of milliseconds. update adds the
 * scaled clock step to a position kept in seconds as a double, so fractions of a millisecond carry
 * over between frames, then handles the end of the range and publishes the result in CurrentTime.
 * The range comes from the current clip when there is a clip library, otherwise from setRange.
 */
#include "engine/collada/CTimelineController.h"

#include <cmath>
#include <strings.h>

#include "engine/core/vizMath.h"

namespace viz
{
namespace collada
{

CTimelineController::CTimelineController()
    : RangeStartMs(0), RangeEndMs(0), Loop(false), RangeStart(0.0), RangeLength(0.0), LastClock(0),
      Current(0.0), Scale(1.0f), CurrentClip(0), EndReported(false), Started(false)
{}

void CTimelineController::update(s32 clockMs)
{
    f64 delta = 0.0;
    // The first update after construction or jumpTo only records the clock, so time that passed
    // before it does not count.
    if (!Started) {
        Started = true;
    } else {
        // The clock's 32-bit difference: a wrapped clock still steps forward.
        const s32 step = static_cast<s32>(static_cast<u32>(clockMs) - static_cast<u32>(LastClock));
        delta = static_cast<f64>(step) / 1000.0 * Scale;
    }
    LastClock = clockMs;
    Current += delta;

    const f64 end = static_cast<f64>(RangeEndMs) / 1000.0;
    if (Current > end) {
        if (Loop) {
            // Overshoot carries into the next lap: in a range of 1 to 3 s, a position of 7.5 gives
            // fmod(4.5, 2) = 0.5 and so 1.5. The callback fires once however many laps were
            // passed. A zero length skips fmod, which would yield NaN.
            const f64 extra = RangeLength != 0.0 ? std::fmod(Current - end, RangeLength) : 0.0;
            Current = RangeStart + extra;
            if (EndCallbackFunc)
                EndCallbackFunc(this, EndCallbackUserData);
        } else {
            Current = end;
            // Later updates can pass the end again; the flag holds the callback to one call until
            // jumpTo or setClip clears it. It is set before the call, so a jumpTo made inside the
            // callback can clear it.
            if (!EndReported) {
                EndReported = true;
                if (EndCallbackFunc)
                    EndCallbackFunc(this, EndCallbackUserData);
            }
        }
    }
    // Truncated, after a nudge that keeps whole milliseconds whole despite
    // the rounding of the seconds (0.15 - 0.1 is just below 0.05).
    const f64 ms = Current * 1000.0;
    CurrentTime = core::saturate_cast<s32>(ms + (ms < 0.0 ? -1e-6 : 1e-6));
}

void CTimelineController::jumpTo(s32 ms)
{
    CurrentTime = ms;
    Current = static_cast<f64>(ms) / 1000.0;
    EndReported = false;
    Started = false;
}

SAnimationClip CTimelineController::getClip(s32 index) const
{
    return Clips.getClips()[index];
}

void CTimelineController::setClip(s32 clipIndex)
{
    if (!getClip(clipIndex))
        return;
    // Set first, because the two getters below read it. Started is left alone, so the next update
    // still adds the time since the last one.
    CurrentClip = clipIndex;
    EndReported = false;
    RangeStartMs = getCurrentClipStart();
    RangeEndMs = getCurrentClipEnd();
    CurrentTime = RangeStartMs;
    RangeStart = static_cast<f64>(RangeStartMs) / 1000.0;
    Current = RangeStart;
    RangeLength =
        static_cast<f64>(static_cast<s64>(RangeEndMs) - static_cast<s64>(RangeStartMs)) / 1000.0;
}

s32 CTimelineController::setClip(const c8* clipName)
{
    const s32 index = getClipIndex(clipName);
    if (index >= 0)
        setClip(index);
    return index;
}

s32 CTimelineController::getClipIndex(const c8* clipName) const
{
    if (!clipName)
        return -1;
    const res::vector<SAnimationClip> clips = Clips.getClips();
    for (s32 i = 0; i < clips.size(); ++i) {
        // Case is ignored and the first match wins; unnamed clips are skipped.
        const c8* name = clips[i].getName();
        if (name && strcasecmp(name, clipName) == 0)
            return i;
    }
    return -1;
}

s32 CTimelineController::getClipCount() const
{
    return Clips.getClips().size();
}

s32 CTimelineController::getClipStart(s32 index) const
{
    const SAnimationClip clip = getClip(index);
    return clip ? clip.getStart() : -1;
}

s32 CTimelineController::getClipEnd(s32 index) const
{
    const SAnimationClip clip = getClip(index);
    return clip ? clip.getEnd() : -1;
}

s32 CTimelineController::getClipLength(s32 index) const
{
    const SAnimationClip clip = getClip(index);
    // Subtracted as unsigned, so extreme bounds wrap instead of overflowing a signed integer.
    return clip ? static_cast<s32>(static_cast<u32>(getClipEnd(index)) -
                                   static_cast<u32>(getClipStart(index)))
                : -1;
}

s32 CTimelineController::getCurrentClipStart() const
{
    return getClipCount() > 0 ? getClipStart(CurrentClip) : RangeStartMs;
}

s32 CTimelineController::getCurrentClipEnd() const
{
    return getClipCount() > 0 ? getClipEnd(CurrentClip) : RangeEndMs;
}

s32 CTimelineController::getCurrentClipLength() const
{
    return static_cast<s32>(static_cast<u32>(getCurrentClipEnd()) -
                            static_cast<u32>(getCurrentClipStart()));
}

s32 CTimelineController::getCurrentClipIndex() const
{
    return getClipCount() > 0 ? CurrentClip : -1;
}

const c8* CTimelineController::getClipName(s32 index) const
{
    const c8* name = getClip(index).getName();
    return name ? name : "";
}

void CTimelineController::setScale(f32 scale)
{
    // A NaN or infinite scale would spread into Current through the next step, so the old scale is
    // kept.
    if (std::isfinite(scale))
        Scale = scale;
}

void CTimelineController::setRange(s32 startMs, s32 endMs)
{
    // Clips own the range, so new bounds are ignored while there are any; the jump back to the
    // start happens either way.
    if (getClipCount() == 0) {
        RangeStartMs = startMs;
        RangeEndMs = endMs;
        RangeStart = static_cast<f64>(startMs) / 1000.0;
        RangeLength =
            static_cast<f64>(static_cast<s64>(endMs) - static_cast<s64>(startMs)) / 1000.0;
    }
    jumpTo(RangeStartMs);
}

} // namespace collada
} // namespace viz
