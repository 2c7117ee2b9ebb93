/*
 * Writes a boolean's text as lower-case "true" or "false"; a call without a this_value reads as
 * false.
 */
#include "swf/script/as_boolean.h"

#include "swf/script/as_value.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

void as_boolean_to_string(const fn_call& fn)
{
    const bool b = fn.this_value && fn.this_value->to_bool();
    fn.result->set_string(b ? "true" : "false");
}

void as_boolean_valueof(const fn_call& fn)
{}

} // namespace swfplayer
