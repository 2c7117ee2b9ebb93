/*
 * Formats a function's text from its own address, so two live functions print differently.
 */
#include "swf/script/as_function.h"

#include <cstdio>

namespace swfplayer
{

const char* as_function::to_string()
{
    static char s_buffer[50];
    snprintf(s_buffer, sizeof(s_buffer), "<function 0x%p>", static_cast<void*>(this));
    return s_buffer;
}

} // namespace swfplayer
