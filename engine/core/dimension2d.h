/*
 * Holds a width and height pair whose arithmetic returns new sizes computed in T, leaving the
 * operands unchanged; only set and direct writes to the public fields alter one.
 */
#pragma once

#include "engine/core/vizMath.h"

namespace viz::core
{

//! A size in 2-D, used with s32, u32 and f32.
template <class T> class dimension2d
{
public:
    constexpr dimension2d() : Width(0), Height(0) {}
    constexpr dimension2d(T width, T height) : Width(width), Height(height) {}

    //! Converts from a size of another number type, component by component.
    template <class U>
    explicit constexpr dimension2d(const dimension2d<U>& other)
        : Width(static_cast<T>(other.Width)), Height(static_cast<T>(other.Height))
    {}

    bool operator==(const dimension2d<T>& other) const
    {
        return equals(Width, other.Width, rounding_error<T>()) &&
               equals(Height, other.Height, rounding_error<T>());
    }
    bool operator!=(const dimension2d<T>& other) const { return !(*this == other); }

    dimension2d<T>& set(T width, T height)
    {
        Width = width;
        Height = height;
        return *this;
    }

    // The scale is converted to T before multiplying, so a dimension2di of 10 by 10 times 0.5f
    // gives 0 by 0.
    dimension2d<T> operator*(T scale) const
    {
        return dimension2d<T>(Width * scale, Height * scale);
    }
    dimension2d<T> operator/(T scale) const
    {
        // Integer sizes truncate, 5 / 2 giving 2, and need a nonzero scale.
        return dimension2d<T>(Width / scale, Height / scale);
    }
    dimension2d<T> operator+(const dimension2d<T>& other) const
    {
        return dimension2d<T>(Width + other.Width, Height + other.Height);
    }

    // The product is formed in T, so with u32 it wraps modulo 2^32: 65536 by 65536 gives 0.
    T getArea() const { return Width * Height; }

    T Width;
    T Height;
};

typedef dimension2d<f32> dimension2df;
typedef dimension2d<s32> dimension2di;
typedef dimension2d<u32> dimension2du;

} // namespace viz::core
