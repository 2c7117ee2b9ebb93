/*
 * Tests the script Date object with the player's clock pinned to a chosen second. A Clock puts its
 * value in s_now and installs a callback that returns it; a Date made meanwhile captures that
 * moment, and the getters are compared with the C library's local time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/script/action_code.h"
#include "swf/script/as_date.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

// At file scope because the clock callback is a lambda without captures and has no other way to
// reach the value.
int64_t s_now = 0;

//! Fixes the players' clock at the seconds while it lives.
struct Clock
{
    explicit Clock(int64_t seconds)
    {
        s_now = seconds;
        set_player_clock(nullptr, [] { return s_now; });
    }
    ~Clock() { set_player_clock(nullptr, nullptr); }
};

const char* const Getters[] = {"getDate",         "getDay",     "getFullYear", "getHours",
                               "getMilliseconds", "getMinutes", "getMonth",    "getSeconds",
                               "getTime",         "getYear"};

} // namespace

TEST(Date, StandsForTheMomentItWasMade)
{
    const int64_t july2010 = 1278000000; // 2010-07-01, some hours off midnight anywhere
    Clock clock(july2010);
    ScriptRunner r;
    ActionAssembler a;
    // The three arguments do not choose the date: they only cause the logged line, and the object
    // still stands for the clock's moment.
    a.push("d").newObject("Date", {2000, 1, 1}).setVariable();
    for (const char* getter : Getters)
        a.push(getter).callMethod("d", getter, {}).setVariable();
    r.run(a.code());

    EXPECT_EQ(1, r.logged("Additional parameters are not supported yet\n"));
    // The moment is 16:00 UTC, so the local day and hour depend on the machine's time zone and are
    // worked out here, while year and month are July 2010 in every zone and can be written as
    // numbers.
    std::tm local = {};
    const time_t t = july2010;
    localtime_r(&t, &local);
    // Years count from 1900, so 2010 gives 110; months count from 0, so July is 6.
    EXPECT_EQ(110, r.number("getYear"));
    EXPECT_EQ(2010, r.number("getFullYear"));
    EXPECT_EQ(6, r.number("getMonth"));
    EXPECT_EQ(local.tm_mday, r.number("getDate"));
    EXPECT_EQ(local.tm_wday, r.number("getDay"));
    EXPECT_EQ(local.tm_hour, r.number("getHours"));
    EXPECT_EQ(local.tm_min, r.number("getMinutes"));
    EXPECT_EQ(local.tm_sec, r.number("getSeconds"));
    EXPECT_EQ(0, r.number("getMilliseconds"));
    EXPECT_EQ(july2010 * 1000.0, r.number("getTime"));

    // Without arguments nothing is logged; for-in lists none of the getters.
    r.clearLog();
    r.run(ActionAssembler().push("e").newObject("Date", {}).setVariable().code());
    EXPECT_TRUE(r.log().empty());
    r.env().set_stack_size(0);
    r.run(ActionAssembler().push("e").op(ACTION_ENUMERATE).code());
    EXPECT_EQ(1, r.env().get_stack_size());
}

TEST(Date, GettersWriteNothingWithoutADateOrALocalTime)
{
    ScriptRunner r;
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    // The getters are placed on an object that is no Date, where they must leave the result
    // undefined.
    plain->set_member("getYear", as_value(as_date_getyear));
    plain->set_member("getTime", as_value(as_date_gettime));
    EXPECT_TRUE(r.call(as_value(plain.get_ptr()), "getYear", {}).is_undefined());
    EXPECT_TRUE(r.call(as_value(plain.get_ptr()), "getTime", {}).is_undefined());

    // A moment whose year the C library cannot hold has no local fields.
    Clock clock(INT64_MAX);
    const as_value far = r.construct("Date", {});
    for (const char* getter : Getters) {
        const as_value v = r.call(far, getter, {});
        // These two are computed from the stored moment without a breakdown into local fields, so
        // they still answer.
        const bool local =
            std::string(getter) != "getTime" && std::string(getter) != "getMilliseconds";
        EXPECT_EQ(local, v.is_undefined()) << getter;
    }
    // The product wraps in unsigned 64-bit arithmetic: (2^63 - 1) * 1000 leaves 2^64 - 1000, which
    // as a double rounds to 2^64.
    EXPECT_EQ(static_cast<double>(static_cast<uint64_t>(INT64_MAX) * 1000u),
              r.call(far, "getTime", {}).to_number());
}
