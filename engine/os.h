#pragma once

#include "engine/ILogger.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace os
{

//! The engine's log front. Every engine message goes through here to the
//! installed logger; with none installed, messages are dropped.
class Printer
{
public:
    static void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION);
    static void setLogLevel(ELOG_LEVEL level);
    static ELOG_LEVEL getLogLevel();
    //! Writes the text and a line break to standard output, logger or not.
    static void print(const c8* text);

    //! Installed logger; not reference counted here (the device holds it).
    static ILogger* Logger;
};

//! The engine clock: real time in milliseconds and a game time that can be
//! stopped (nested), restarted and run at another speed. Game time moves
//! only at ticks.
class Timer
{
public:
    typedef u32 (*RealTimeSource)();

    static u32 getRealTime();
    static void initTimer();
    static void tick();
    static u32 getTime();
    static void setTime(u32 time);
    static void stopTimer();
    static void startTimer();
    static void setSpeed(f32 speed);
    static f32 getSpeed();
    static bool isStopped();

    //! Replaces the system clock (gettimeofday) as the source of real time;
    //! null restores it. Headless runs and tests inject their own clocks.
    static void setRealTimeSource(RealTimeSource source);
    //! Puts every static back to its value at process start.
    static void reset();

    static u32 StaticTime;
    static u32 StartRealTime;
    static u32 LastVirtualTime;
    static f32 VirtualTimerSpeed;
    static s32 VirtualTimerStopCounter;
};

//! The engine's pseudo-random numbers: the multiplicative congruential
//! generator with multiplier 40692 and modulus 2^31 - 249.
class Randomizer
{
public:
    //! The next number, from 1 to 2,147,483,398.
    static s32 rand();
    //! Puts the seed back to its value at process start.
    static void reset();

    static s32 seed;
};

} // namespace os
} // namespace viz
