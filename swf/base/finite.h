#pragma once

#include <cmath>

namespace swfplayer
{

//! What a matrix or colour transform stores for a value: NaN and infinities
//! become 0, so they never reach the renderer.
inline float finite_or_zero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace swfplayer
