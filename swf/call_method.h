#pragma once

#include "swf/as_value.h"

namespace swfplayer
{

class as_environment;

//! Calls the function a value holds with this_value and the nargs arguments
//! on env's stack from first_arg_bottom_index down; undefined when the value
//! holds no function.
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value,
                     int nargs, int first_arg_bottom_index);

} // namespace swfplayer
