/*
 * Provides a coordinate pair with component-wise arithmetic and a comparison that tolerates
 * rounding. rect stores its two corners as this type, so moving or comparing a rectangle comes
 * down to these operators. It is a separate type from vector2d, without lengths or products of two
 * points.
 */
#pragma once

#include "engine/core/vizMath.h"

namespace viz::core
{

//! A point in 2-D, used with s32 (screen pixels) and f32.
template <class T> class position2d
{
public:
    constexpr position2d() : X(0), Y(0) {}
    constexpr position2d(T x, T y) : X(x), Y(y) {}

    position2d<T> operator-() const { return position2d<T>(-X, -Y); }
    position2d<T> operator+(const position2d<T>& other) const
    {
        return position2d<T>(X + other.X, Y + other.Y);
    }
    position2d<T>& operator+=(const position2d<T>& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    position2d<T> operator-(const position2d<T>& other) const
    {
        return position2d<T>(X - other.X, Y - other.Y);
    }
    position2d<T>& operator-=(const position2d<T>& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    position2d<T> operator*(T v) const { return position2d<T>(X * v, Y * v); }
    // Integer division truncates towards zero, so (-7, 7) / 2 gives (-3, 3); v must not be 0 for
    // s32.
    position2d<T> operator/(T v) const { return position2d<T>(X / v, Y / v); }

    //! Equal within the type's rounding error (exact for integers).
    bool operator==(const position2d<T>& other) const
    {
        // Both axes must match on their own; a close X does not make up for a differing Y.
        return equals(X, other.X, rounding_error<T>()) && equals(Y, other.Y, rounding_error<T>());
    }
    bool operator!=(const position2d<T>& other) const { return !(*this == other); }

    T X;
    T Y;
};

typedef position2d<f32> position2df;
typedef position2d<s32> position2di;

} // namespace viz::core
