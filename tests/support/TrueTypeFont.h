#pragma once

#include <cstdint>
#include <vector>

namespace test
{

//! A TrueType font of a few hundred bytes, 1000 units to the em: an empty
//! .notdef, for 'A' a rectangle width units wide and side units tall standing
//! on the baseline at x 100, and for 'g' a composite of that rectangle moved
//! 200 units down. Coordinates are 16-bit: side and width stay below 32667.
std::vector<uint8_t> tinyTrueTypeFont(int side, int width);

//! The font above with a square 'A' of side units.
inline std::vector<uint8_t> tinyTrueTypeFont(int side = 600)
{
    return tinyTrueTypeFont(side, side);
}

} // namespace test
