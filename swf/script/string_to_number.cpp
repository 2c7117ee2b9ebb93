/*
 * Parses text as one double and accepts it only if strtod consumed everything.
 */
#include "swf/script/string_to_number.h"

#include <cstdlib>

namespace swfplayer
{

bool string_to_number(double* out, const char* text)
{
    char* end = nullptr;
    *out = strtod(text, &end);
    return end != text && *end == 0;
}

} // namespace swfplayer
