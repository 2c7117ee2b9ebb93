/*
 * Reads the system clock and splits times into local calendar fields. The field getters take
 * seconds since the Unix epoch, as get_systime answers them, whereas get_ticks answers
 * milliseconds.
 */
#include "swf/base/bq_timer.h"

#include <ctime>

#include <sys/time.h>

namespace swfplayer
{

namespace
{

// The member pointer picks which field to return, so the getters share one conversion in the
// process's time zone.
int local_field(int64_t t, int std::tm::*field)
{
    const time_t seconds = static_cast<time_t>(t);
    std::tm fields = {};
    localtime_r(&seconds, &fields);
    return fields.*field;
}

} // namespace

bool bq_timer::get_local(int64_t t, std::tm* out)
{
    const time_t seconds = static_cast<time_t>(t);
    return localtime_r(&seconds, out) != nullptr;
}

// Drops the fraction of a millisecond: 5 s and 250999 us give 5250.
uint64_t bq_timer::ticks_of(int64_t seconds, int64_t microseconds)
{
    return static_cast<uint64_t>(seconds) * 1000 + static_cast<uint64_t>(microseconds / 1000);
}

uint64_t bq_timer::get_ticks()
{
    timeval now = {};
    gettimeofday(&now, nullptr);
    return ticks_of(now.tv_sec, now.tv_usec);
}

int64_t bq_timer::get_systime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Counted from 1900, so 2024 gives 124.
int bq_timer::get_year(int64_t t)
{
    return local_field(t, &std::tm::tm_year);
}

int bq_timer::get_fullyear(int64_t t)
{
    return local_field(t, &std::tm::tm_year) + 1900;
}

// Months run from 0 for January to 11.
int bq_timer::get_month(int64_t t)
{
    return local_field(t, &std::tm::tm_mon);
}

int bq_timer::get_date(int64_t t)
{
    return local_field(t, &std::tm::tm_mday);
}

// Day of the week, 0 for Sunday.
int bq_timer::get_day(int64_t t)
{
    return local_field(t, &std::tm::tm_wday);
}

int bq_timer::get_hours(int64_t t)
{
    return local_field(t, &std::tm::tm_hour);
}

int bq_timer::get_minutes(int64_t t)
{
    return local_field(t, &std::tm::tm_min);
}

int bq_timer::get_seconds(int64_t t)
{
    return local_field(t, &std::tm::tm_sec);
}

} // namespace swfplayer
