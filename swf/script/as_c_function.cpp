/*
 * Holds a native function pointer as a callable object; with a null pointer the call leaves
 * fn.result untouched.
 */
#include "swf/script/as_c_function.h"

#include "swf/script/fn_call.h"

namespace swfplayer
{

as_c_function::as_c_function(player* owner, as_c_function_ptr func)
    : as_function(owner), m_func(func)
{
    builtin_member("prototype", as_value(SWF_NEW as_object(owner)));
}

void as_c_function::operator()(const fn_call& fn)
{
    if (m_func)
        m_func(fn);
}

} // namespace swfplayer
