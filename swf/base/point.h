#pragma once

#include <cmath>
#include <cstring>

namespace swfplayer
{

//! A position, in twips unless converted.
struct point
{
    point() {}
    point(float px, float py) : x(px), y(py) {}

    float get_length() const { return std::sqrt(x * x + y * y); }
    //! True when both points have identical bytes: 0 and -0 differ, and
    //! identical NaNs are equal.
    bool bitwise_equal(const point& other) const
    {
        return std::memcmp(this, &other, sizeof(point)) == 0;
    }

    float x = 0;
    float y = 0;
};

} // namespace swfplayer
