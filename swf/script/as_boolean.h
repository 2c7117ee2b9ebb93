#pragma once

namespace swfplayer
{

struct fn_call;

// The methods of boolean values, reached through the boolean method map.
void as_boolean_to_string(const fn_call& fn);
void as_boolean_valueof(const fn_call& fn);

} // namespace swfplayer
