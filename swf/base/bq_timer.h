#pragma once

#include <cstdint>
#include <ctime>

namespace swfplayer
{

//! The player's clock and the calendar fields of its Date objects.
class bq_timer
{
public:
    //! Wall-clock milliseconds, in 64 bits.
    static uint64_t get_ticks();
    //! Milliseconds of a clock reading, in 64 bits at every step.
    static uint64_t ticks_of(int64_t seconds, int64_t microseconds);
    //! Whole seconds since the epoch.
    static int64_t get_systime();

    //! Milliseconds of a time in seconds.
    static int64_t get_time(int64_t t) { return t * 1000; }
    //! Times carry no milliseconds.
    static int get_milli(int64_t) { return 0; }

    //! The calendar fields of t in local time; false when t has none (a
    //! year beyond what the C library represents).
    static bool get_local(int64_t t, std::tm* out);

    // Calendar fields of t in local time.
    static int get_year(int64_t t);     // years since 1900
    static int get_fullyear(int64_t t); // the year
    static int get_month(int64_t t);    // 0 to 11
    static int get_date(int64_t t);     // 1 to 31
    static int get_day(int64_t t);      // 0 (Sunday) to 6
    static int get_hours(int64_t t);
    static int get_minutes(int64_t t);
    static int get_seconds(int64_t t);
};

} // namespace swfplayer
