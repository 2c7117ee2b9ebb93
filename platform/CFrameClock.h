#pragma once

#include <cstdint>

namespace platform
{

//! Paces the frame loop. A real clock follows the monotonic system clock and
//! waits for each frame's turn; a virtual clock (headless runs, tests) steps
//! exactly one frame interval per frame and never waits.
class CFrameClock
{
public:
    CFrameClock(bool virtualTime, unsigned framesPerSecond);

    //! Milliseconds since the clock was made, wrapping at 32 bits.
    uint32_t milliseconds() const;
    //! The milliseconds the next frame starts at, once this one ends with
    //! the interval set (for a real clock, when it is on time).
    uint32_t nextMilliseconds() const;
    //! Ends a frame: a virtual clock advances one interval; a real clock
    //! sleeps until the next frame is due (never catching up more than one).
    void endFrame();
    uint64_t frameCount() const { return Frames; }
    //! The time from one frame to the next, from the next frame on (the
    //! phone's display timer runs at 1/60 s, at 0.2 s while inactive).
    void setInterval(double seconds);
    bool isVirtual() const { return Virtual; }

private:
    uint64_t elapsedMicros() const;

    bool Virtual;
    // The interval in sixtieths of a microsecond, so 1/60 s steps exactly.
    uint64_t IntervalSixtieths;
    uint64_t Frames = 0;
    uint64_t VirtualSixtieths = 0;
    uint64_t StartMicros;
    uint64_t NextFrameMicros;
};

} // namespace platform
