#pragma once

#include <cstdarg>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class as_environment;
class as_object;

//! Calls the function a value holds with this_value and the nargs arguments
//! on env's stack from first_arg_bottom_index down; undefined when the value
//! holds no function.
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value,
                     int nargs, int first_arg_bottom_index);

//! Calls the function that the variable method_name names, as a method of
//! obj, with the first nargs values as arguments; the text of its result
//! ("undefined" when the name holds no function).
bq_string call_method(as_environment* env, as_object* obj, const char* method_name,
                      const array<as_value>& args, int nargs);
//! The same with the nargs values from args (none when args is null).
bq_string call_method(as_environment* env, as_object* obj, const char* method_name,
                      const as_value* args, int nargs);

//! The same with arguments built from a format of %d, %f, %s and %ls
//! (separated by spaces, tabs or commas). The text stays valid until the
//! next call.
const char* call_method_parsed(as_environment* env, as_object* obj, const char* method_name,
                               const char* method_arg_fmt, va_list args);

} // namespace swfplayer
