/*
 * Converts a value to a string, number or boolean when the type name is called as a function, and
 * writes nothing if the record has no result.
 */
#include "swf/script/as_global_ctors.h"

#include "swf/script/as_value.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

void as_global_string_ctor(const fn_call& fn)
{
    if (fn.result)
        fn.result->set_bq_string(fn.nargs == 1 ? fn.arg(0).to_bq_string() : bq_string());
}

void as_global_number_ctor(const fn_call& fn)
{
    if (fn.result)
        fn.result->set_double(fn.nargs == 1 ? fn.arg(0).to_number() : 0.0);
}

void as_global_boolean_ctor(const fn_call& fn)
{
    if (fn.result)
        fn.result->set_bool(fn.nargs == 1 ? fn.arg(0).to_bool() : false);
}

} // namespace swfplayer
