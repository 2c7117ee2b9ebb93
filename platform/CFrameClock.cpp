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

CFrameClock::CFrameClock(bool virtualTime, unsigned framesPerSecond)
    : Virtual(virtualTime), FramesPerSecond(framesPerSecond ? framesPerSecond : 60),
      StartMicros(virtualTime ? 0 : monotonicMicros()), NextFrameMicros(0)
{
}

uint64_t CFrameClock::elapsedMicros() const
{
    if (Virtual)
        return Frames * 1000000u / FramesPerSecond;
    return monotonicMicros() - StartMicros;
}

uint32_t CFrameClock::milliseconds() const
{
    return static_cast<uint32_t>(elapsedMicros() / 1000u);
}

void CFrameClock::endFrame()
{
    ++Frames;
    if (Virtual)
        return;
    NextFrameMicros += 1000000u / FramesPerSecond;
    const uint64_t now = elapsedMicros();
    if (NextFrameMicros > now)
        std::this_thread::sleep_for(std::chrono::microseconds(NextFrameMicros - now));
    else
        NextFrameMicros = now; // late: start the next interval from now
}

} // namespace platform
