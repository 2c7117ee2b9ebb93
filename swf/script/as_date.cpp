/*
 * Gives script a Date that stands for the moment of its creation. The constructor reads the
 * players' clock once and registers the getters on the object. Most getters go through
 * write_local_field, which converts the stored seconds to local time on each call and copies out
 * one field. When this is no Date, the result is left as it was.
 */
#include "swf/script/as_date.h"

#include <ctime>

#include "swf/base/bq_timer.h"
#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

as_date* date_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_DATE) ? static_cast<as_date*>(fn.this_ptr) : nullptr;
}

//! Writes a local-time field of the Date, plus the offset; nothing when
//! this is no Date or its moment has no local time.
void write_local_field(const fn_call& fn, int std::tm::*field, int offset = 0)
{
    // The member pointer picks which tm field to copy, so one conversion serves the day, hour,
    // month and other getters.
    as_date* date = date_of(fn);
    std::tm fields = {};
    if (date && bq_timer::get_local(date->get_time(), &fields))
        fn.result->set_double(fields.*field + offset);
}

} // namespace

as_date::as_date(const fn_call& fn) : as_object(fn.get_player()), m_time(player::get_systime())
{
    builtin_member("getDate", as_value(as_date_getdate));
    builtin_member("getDay", as_value(as_date_getday));
    builtin_member("getFullYear", as_value(as_date_getfullyear));
    builtin_member("getHours", as_value(as_date_gethours));
    builtin_member("getMilliseconds", as_value(as_date_getmilli));
    builtin_member("getMinutes", as_value(as_date_getminutes));
    builtin_member("getMonth", as_value(as_date_getmonth));
    builtin_member("getSeconds", as_value(as_date_getseconds));
    builtin_member("getTime", as_value(as_date_gettime));
    builtin_member("getYear", as_value(as_date_getyear));
}

void as_global_date_ctor(const fn_call& fn)
{
    // Arguments are logged and otherwise ignored; the Date still gets the current moment.
    if (fn.nargs > 0)
        log_error("Additional parameters are not supported yet\n");
    fn.result->set_as_object(SWF_NEW as_date(fn));
}

void as_date_getdate(const fn_call& fn)
{
    write_local_field(fn, &std::tm::tm_mday);
}

void as_date_getday(const fn_call& fn)
{
    // tm_wday runs from 0 for Sunday to 6 for Saturday.
    write_local_field(fn, &std::tm::tm_wday);
}

void as_date_getfullyear(const fn_call& fn)
{
    // tm_year counts from 1900, so 2024 is held as 124 and the offset restores the full year.
    write_local_field(fn, &std::tm::tm_year, 1900);
}

void as_date_gethours(const fn_call& fn)
{
    write_local_field(fn, &std::tm::tm_hour);
}

void as_date_getmilli(const fn_call& fn)
{
    if (date_of(fn))
        fn.result->set_double(bq_timer::get_milli(0));
}

void as_date_getminutes(const fn_call& fn)
{
    write_local_field(fn, &std::tm::tm_min);
}

void as_date_getmonth(const fn_call& fn)
{
    // Months count from 0, so January is 0 and December 11.
    write_local_field(fn, &std::tm::tm_mon);
}

void as_date_getseconds(const fn_call& fn)
{
    write_local_field(fn, &std::tm::tm_sec);
}

void as_date_gettime(const fn_call& fn)
{
    // Seconds become milliseconds in 64-bit integers before the conversion to double: 1700000000
    // gives 1700000000000.
    if (as_date* date = date_of(fn))
        fn.result->set_double(static_cast<double>(static_cast<uint64_t>(date->get_time()) * 1000u));
}

void as_date_getyear(const fn_call& fn)
{
    // Without the offset of getFullYear, 2024 reads as 124.
    write_local_field(fn, &std::tm::tm_year);
}

} // namespace swfplayer
