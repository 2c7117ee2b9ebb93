/*
 * Checks that bq_timer's tick count keeps rising where 32-bit milliseconds would wrap, and that
 * calendar fields follow the local time zone. The calendar test changes TZ for the whole process,
 * so it restores the old state at its end and calls tzset after each change to make the C library
 * take it over.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "swf/base/bq_timer.h"

using namespace swfplayer;

TEST(BqTimer, TicksStayMonotonicPastThirtyTwoBits)
{
    // Seconds whose milliseconds pass 2^31 and 2^32.
    const int64_t seconds[] = {2147482, 2147483, 2147484, 4294966, 4294967, 4294968, 1800000000};
    uint64_t previous = 0;
    for (int64_t s : seconds) {
        // The second argument is in microseconds and is cut to whole milliseconds, so 999999 adds
        // 999. Second 2147482 ends below 2^31 milliseconds and second 2147483 above it.
        const uint64_t ticks = bq_timer::ticks_of(s, 999999);
        EXPECT_GT(ticks, previous);
        EXPECT_EQ(static_cast<uint64_t>(s) * 1000 + 999, ticks);
        previous = ticks;
    }
    EXPECT_EQ(12000, bq_timer::get_time(12));
    EXPECT_EQ(0, bq_timer::get_milli(12));
}

TEST(BqTimer, CalendarFieldsInLocalTime)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv; later the pointer
    // is only tested for null, to tell an unset variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(1970, bq_timer::get_fullyear(0));
    // Years count from 1900 here, and weekdays from Sunday as 0.
    EXPECT_EQ(70, bq_timer::get_year(0));
    EXPECT_EQ(4, bq_timer::get_day(0)); // a Thursday
    // 2009-02-13 23:31:30 UTC, a Friday.
    const int64_t t = 1234567890;
    EXPECT_EQ(2009, bq_timer::get_fullyear(t));
    // Months count from 0, so February is 1, while days of the month count from 1.
    EXPECT_EQ(1, bq_timer::get_month(t));
    EXPECT_EQ(13, bq_timer::get_date(t));
    EXPECT_EQ(5, bq_timer::get_day(t));
    EXPECT_EQ(23, bq_timer::get_hours(t));
    EXPECT_EQ(31, bq_timer::get_minutes(t));
    EXPECT_EQ(30, bq_timer::get_seconds(t));
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
