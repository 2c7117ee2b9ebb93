/*
 * Calls the function held by a value and returns what it left in result; func holds a reference to
 * the function for the length of the call.
 */
#include "swf/call_method.h"

#include "swf/as_function.h"
#include "swf/fn_call.h"

namespace swfplayer
{

as_value call_method(const as_value& method, as_environment* env, const as_value& this_value,
                     int nargs, int first_arg_bottom_index)
{
    as_value result;
    smart_ptr<as_function> func = method.to_function();
    if (func)
        (*func)(fn_call(&result, this_value.to_object(), &this_value, env, nargs,
                        first_arg_bottom_index));
    return result;
}

} // namespace swfplayer
