#pragma once

namespace swfplayer
{

struct fn_call;

// The global String, Number and Boolean functions: the text, number or
// boolean of a single argument; with any other count, "", 0 or false.
void as_global_string_ctor(const fn_call& fn);
void as_global_number_ctor(const fn_call& fn);
void as_global_boolean_ctor(const fn_call& fn);

} // namespace swfplayer
