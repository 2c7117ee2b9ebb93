#pragma once

#include "engine/core/dimension2d.h"
#include "engine/core/position2d.h"

namespace viz::core
{

/*! An axis-aligned rectangle, used with s32 (screen pixels, y downwards) and f32 (texture
    coordinates). A valid rectangle has its lower-right corner at or beyond its upper-left one. */
template <class T> class rect
{
public:
    constexpr rect() : UpperLeftCorner(0, 0), LowerRightCorner(0, 0) {}
    constexpr rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
    constexpr rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
        : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
    {}
    constexpr rect(const position2d<T>& pos, const dimension2d<T>& size)
        : UpperLeftCorner(pos), LowerRightCorner(pos.X + size.Width, pos.Y + size.Height)
    {}

    //! Moved by pos.
    rect<T> operator+(const position2d<T>& pos) const
    {
        rect<T> ret(*this);
        return ret += pos;
    }
    rect<T>& operator+=(const position2d<T>& pos)
    {
        UpperLeftCorner += pos;
        LowerRightCorner += pos;
        return *this;
    }
    rect<T> operator-(const position2d<T>& pos) const
    {
        rect<T> ret(*this);
        return ret -= pos;
    }
    rect<T>& operator-=(const position2d<T>& pos)
    {
        UpperLeftCorner -= pos;
        LowerRightCorner -= pos;
        return *this;
    }

    bool operator==(const rect<T>& other) const
    {
        return UpperLeftCorner == other.UpperLeftCorner &&
               LowerRightCorner == other.LowerRightCorner;
    }
    bool operator!=(const rect<T>& other) const { return !(*this == other); }

    T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
    T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
    T getArea() const { return getWidth() * getHeight(); }
    dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }

    position2d<T> getCenter() const
    {
        return position2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2,
                             (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
    }

    //! Whether pos lies in the rectangle, all four edges included.
    bool isPointInside(const position2d<T>& pos) const
    {
        return UpperLeftCorner.X <= pos.X && UpperLeftCorner.Y <= pos.Y &&
               LowerRightCorner.X >= pos.X && LowerRightCorner.Y >= pos.Y;
    }

    //! Whether the two rectangles share an area (touching edges do not count).
    bool isRectCollided(const rect<T>& other) const
    {
        return LowerRightCorner.Y > other.UpperLeftCorner.Y &&
               UpperLeftCorner.Y < other.LowerRightCorner.Y &&
               LowerRightCorner.X > other.UpperLeftCorner.X &&
               UpperLeftCorner.X < other.LowerRightCorner.X;
    }

    /*! Cuts the rectangle to its intersection with other. A rectangle wholly outside
        collapses to zero width or height on other's edge instead of turning inverted. */
    void clipAgainst(const rect<T>& other)
    {
        LowerRightCorner.X = min_(LowerRightCorner.X, other.LowerRightCorner.X);
        LowerRightCorner.Y = min_(LowerRightCorner.Y, other.LowerRightCorner.Y);
        UpperLeftCorner.X =
            min_(max_(UpperLeftCorner.X, other.UpperLeftCorner.X), LowerRightCorner.X);
        UpperLeftCorner.Y =
            min_(max_(UpperLeftCorner.Y, other.UpperLeftCorner.Y), LowerRightCorner.Y);
    }

    bool isValid() const
    {
        return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y;
    }

    //! Swaps inverted coordinates so that the rectangle becomes valid.
    void repair()
    {
        if (LowerRightCorner.X < UpperLeftCorner.X) {
            const T t = LowerRightCorner.X;
            LowerRightCorner.X = UpperLeftCorner.X;
            UpperLeftCorner.X = t;
        }
        if (LowerRightCorner.Y < UpperLeftCorner.Y) {
            const T t = LowerRightCorner.Y;
            LowerRightCorner.Y = UpperLeftCorner.Y;
            UpperLeftCorner.Y = t;
        }
    }

    //! Grows the (valid) rectangle to contain the point.
    void addInternalPoint(const position2d<T>& p) { addInternalPoint(p.X, p.Y); }
    void addInternalPoint(T x, T y)
    {
        if (x > LowerRightCorner.X)
            LowerRightCorner.X = x;
        if (y > LowerRightCorner.Y)
            LowerRightCorner.Y = y;
        if (x < UpperLeftCorner.X)
            UpperLeftCorner.X = x;
        if (y < UpperLeftCorner.Y)
            UpperLeftCorner.Y = y;
    }

    position2d<T> UpperLeftCorner;
    position2d<T> LowerRightCorner;
};

typedef rect<f32> rectf;
typedef rect<s32> recti;

} // namespace viz::core
