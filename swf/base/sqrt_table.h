#pragma once

namespace swfplayer
{

//! Entry i is the integer part of sqrt(i / 255) * 255.
extern const unsigned char sqrt_table[256];

} // namespace swfplayer
