#pragma once

#include <cmath>

#include "swf/script/as_object.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

//! Argument i of a native as a number; a missing argument reads as
//! undefined (NaN).
inline double number_arg(const fn_call& fn, int i)
{
    return i < fn.nargs ? fn.arg(i).to_number() : NAN;
}

//! Sizes a new object's member table for at least count members before it
//! is filled, so that its slot order does not depend on growth.
inline void reserve_members(as_object* obj, int count)
{
    // The table exists only once a member does.
    obj->set_member("", as_value());
    obj->erase_member(bq_stringi(""));
    obj->get_members()->make_room_for(count);
}

} // namespace swfplayer
