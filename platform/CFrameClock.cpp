/*
 * Counts time in microseconds from a start point, either by adding up intervals or by reading the
 * steady clock, and makes the frame loop keep to the interval. Ending a frame moves the clock or
 * the deadline on; the time queries only read that state.
 */
#include "platform/CFrameClock.h"

#include <chrono>
#include <thread>

namespace platform
{

namespace
{

uint64_t monotonicMicros()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// A rate of 0 counts as 60, which gives 1000000 sixtieths, or 16666 2/3 microseconds.
CFrameClock::CFrameClock(bool virtualTime, unsigned framesPerSecond)
    : Virtual(virtualTime), IntervalSixtieths(60000000u / (framesPerSecond ? framesPerSecond : 60)),
      StartMicros(virtualTime ? 0 : monotonicMicros()), NextFrameMicros(0)
{}

uint64_t CFrameClock::elapsedMicros() const
{
    if (Virtual)
        return VirtualSixtieths / 60;
    return monotonicMicros() - StartMicros;
}

uint32_t CFrameClock::milliseconds() const
{
    return static_cast<uint32_t>(elapsedMicros() / 1000u);
}

uint32_t CFrameClock::nextMilliseconds() const
{
    // The virtual sum is divided only after adding, so it matches milliseconds() after endFrame():
    // from 1000000 sixtieths the next frame is at 33333 microseconds, 33 ms.
    const uint64_t next = Virtual ? (VirtualSixtieths + IntervalSixtieths) / 60
                                  : NextFrameMicros + IntervalSixtieths / 60;
    return static_cast<uint32_t>(next / 1000u);
}

void CFrameClock::endFrame()
{
    ++Frames;
    if (Virtual) {
        VirtualSixtieths += IntervalSixtieths;
        return;
    }
    // The deadline grows from the previous deadline, not from the time of waking, so oversleeping
    // does not add up.
    NextFrameMicros += IntervalSixtieths / 60;
    const uint64_t now = elapsedMicros();
    if (NextFrameMicros > now)
        std::this_thread::sleep_for(std::chrono::microseconds(NextFrameMicros - now));
    else
        NextFrameMicros = now; // late: start the next interval from now
}

void CFrameClock::setInterval(double seconds)
{
    const double sixtieths = seconds * 60e6;
    // Clamped to between 1 ms and 10 s, else rounded to the nearest sixtieth; 0.2 s gives
    // 12000000.
    IntervalSixtieths = sixtieths < 60e3    ? 60000u
                        : sixtieths > 600e6 ? 600000000u
                                            : uint64_t(sixtieths + 0.5);
}

} // namespace platform
