/*
 * Forwards log calls to an installed logger, keeps a game clock and steps a pseudo-random seed,
 * all in unguarded static state. Game time is a base value plus the scaled real time between the
 * last rebase and the last tick, so initTimer sets the start and tick then moves it on.
 */
#include "engine/os.h"

#include <sys/time.h>

#include <cstdio>

#include "engine/core/vizMath.h"

namespace viz
{
namespace os
{

// Printer

ILogger* Printer::Logger = nullptr;

void Printer::log(const c8* text, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, hint, level);
}

void Printer::log(const wchar_t* text, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::setLogLevel(ELOG_LEVEL level)
{
    if (Logger)
        Logger->setLogLevel(level);
}

ELOG_LEVEL Printer::getLogLevel()
{
    return Logger ? Logger->getLogLevel() : ELL_NONE;
}

void Printer::print(const c8* text)
{
    std::puts(text ? text : "");
}

// Timer

u32 Timer::StaticTime = 0;
u32 Timer::StartRealTime = 0;
u32 Timer::LastVirtualTime = 0;
f32 Timer::VirtualTimerSpeed = 1.0f;
s32 Timer::VirtualTimerStopCounter = 0;

namespace
{

u32 systemRealTime()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Computed in 64 bits, then cut to 32, so the value wraps about every 49.7 days.
    return static_cast<u32>(static_cast<u64>(tv.tv_sec) * 1000u +
                            static_cast<u64>(tv.tv_usec) / 1000u);
}

Timer::RealTimeSource RealTime = systemRealTime;

} // namespace

u32 Timer::getRealTime()
{
    return RealTime();
}

void Timer::setRealTimeSource(RealTimeSource source)
{
    RealTime = source ? source : systemRealTime;
}

void Timer::reset()
{
    StaticTime = 0;
    StartRealTime = 0;
    LastVirtualTime = 0;
    VirtualTimerSpeed = 1.0f;
    VirtualTimerStopCounter = 0;
}

void Timer::initTimer()
{
    StaticTime = StartRealTime = getRealTime();
}

void Timer::tick()
{
    StaticTime = getRealTime();
}

u32 Timer::getTime()
{
    if (VirtualTimerStopCounter != 0)
        return LastVirtualTime;
    // Unsigned subtraction stays right across one wrap of the clock.
    const u32 elapsed = StaticTime - StartRealTime;
    // With a base of 1000, 200 ms elapsed and speed 0.5, this gives 1100.
    return LastVirtualTime + core::f32_to_u32(static_cast<f32>(elapsed) * VirtualTimerSpeed);
}

void Timer::setTime(u32 time)
{
    StaticTime = StartRealTime = getRealTime();
    LastVirtualTime = time;
}

void Timer::stopTimer()
{
    // Only the outermost stop freezes the time; nested ones just deepen the counter.
    if (!isStopped())
        LastVirtualTime = getTime();
    --VirtualTimerStopCounter;
}

void Timer::startTimer()
{
    ++VirtualTimerStopCounter;
    // Rebasing on the frozen value keeps the stopped span out of game time.
    if (VirtualTimerStopCounter == 0)
        setTime(LastVirtualTime);
}

void Timer::setSpeed(f32 speed)
{
    // Must come first: it needs the old speed and start.
    LastVirtualTime = getTime();
    StaticTime = StartRealTime = getRealTime();
    VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
}

f32 Timer::getSpeed()
{
    return VirtualTimerSpeed;
}

bool Timer::isStopped()
{
    return VirtualTimerStopCounter != 0;
}

// Randomizer

s32 Randomizer::seed = 0x0f0f0f0f;

s32 Randomizer::rand()
{
    const s32 m = 2147483399; // 2^31 - 249
    const s32 a = 40692;
    const s32 q = m / a; // 52774
    const s32 r = m % a; // 3791
    // Splitting the seed by q keeps both products within 32 bits. Seed 52774 gives 0 - 3791, then
    // 2147479608 after adding m. A zero seed would stay zero.
    seed = a * (seed % q) - r * (seed / q);
    if (seed < 0)
        seed += m;
    return seed;
}

void Randomizer::reset()
{
    seed = 0x0f0f0f0f;
}

} // namespace os
} // namespace viz
