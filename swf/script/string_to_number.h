#pragma once

namespace swfplayer
{

//! Converts the whole text with strtod into out (which receives strtod's
//! result in every case); true only when at least one character was used
//! and the conversion stopped at the end of the text.
bool string_to_number(double* out, const char* text);

} // namespace swfplayer
