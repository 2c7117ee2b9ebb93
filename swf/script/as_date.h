/*
 * Declares the Date object and the natives that read it. The object has no setter, so its moment
 * stays as the constructor took it.
 */
#pragma once

#include <cstdint>

#include "swf/script/as_object.h"

namespace swfplayer
{

//! Date: only the moment it was made, in whole seconds of the players' clock.
class as_date : public as_object
{
public:
    // Uses the call only to find the player; its arguments are not read.
    explicit as_date(const fn_call& fn);

    bool is(int class_id) const override { return class_id == AS_DATE || as_object::is(class_id); }

    // Whole seconds; as_date_gettime multiplies by 1000 for script.
    int64_t get_time() const { return m_time; }

private:
    int64_t m_time;
};

void as_global_date_ctor(const fn_call& fn);
void as_date_getdate(const fn_call& fn);
void as_date_getday(const fn_call& fn);
void as_date_getfullyear(const fn_call& fn);
void as_date_gethours(const fn_call& fn);
void as_date_getmilli(const fn_call& fn);
void as_date_getminutes(const fn_call& fn);
void as_date_getmonth(const fn_call& fn);
void as_date_getseconds(const fn_call& fn);
void as_date_gettime(const fn_call& fn);
void as_date_getyear(const fn_call& fn);

} // namespace swfplayer
