#pragma once

#include <cstdint>
#include <vector>

namespace test
{

//! A TrueType font of a few hundred bytes, 1000 units to the em: an empty
//! .notdef, for 'A' a square of side units standing on the baseline at x 100,
//! and for 'g' a composite of that square moved 200 units down.
//! Coordinates are 16-bit: side stays below 32667.
std::vector<uint8_t> tinyTrueTypeFont(int side = 600);

} // namespace test
