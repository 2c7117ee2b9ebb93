/*
 * Supplies the two-component arithmetic that line2d is built on, computed in T throughout except
 * for rotation and interpolation, which work in f64 and cast back. Lengths and distances all come
 * from the sum of the squared components, and the segment test compares such squares to avoid a
 * root. Changing operations return the vector itself, so calls can be chained.
 */
#pragma once

#include "engine/core/vizMath.h"

namespace viz::core
{

//! Two-component vector, used with f32 and s32.
template <class T> class vector2d
{
public:
    constexpr vector2d() : X(0), Y(0) {}
    constexpr vector2d(T nx, T ny) : X(nx), Y(ny) {}
    // Explicit, so that a bare number does not silently turn into a vector in expressions such as
    // v + 1.
    explicit constexpr vector2d(T n) : X(n), Y(n) {}

    vector2d<T> operator-() const { return vector2d<T>(-X, -Y); }

    vector2d<T> operator+(const vector2d<T>& other) const
    {
        return vector2d<T>(X + other.X, Y + other.Y);
    }
    vector2d<T>& operator+=(const vector2d<T>& other)
    {
        X += other.X;
        Y += other.Y;
        return *this;
    }
    vector2d<T> operator-(const vector2d<T>& other) const
    {
        return vector2d<T>(X - other.X, Y - other.Y);
    }
    vector2d<T>& operator-=(const vector2d<T>& other)
    {
        X -= other.X;
        Y -= other.Y;
        return *this;
    }
    vector2d<T> operator*(const vector2d<T>& other) const
    {
        return vector2d<T>(X * other.X, Y * other.Y);
    }
    vector2d<T>& operator*=(const vector2d<T>& other)
    {
        X *= other.X;
        Y *= other.Y;
        return *this;
    }
    vector2d<T> operator*(T v) const { return vector2d<T>(X * v, Y * v); }
    // The factor is taken by value, so v *= v.X scales both components by the old X.
    vector2d<T>& operator*=(T v)
    {
        X *= v;
        Y *= v;
        return *this;
    }
    vector2d<T> operator/(const vector2d<T>& other) const
    {
        return vector2d<T>(X / other.X, Y / other.Y);
    }
    vector2d<T>& operator/=(const vector2d<T>& other)
    {
        X /= other.X;
        Y /= other.Y;
        return *this;
    }
    vector2d<T> operator/(T v) const { return vector2d<T>(X / v, Y / v); }
    vector2d<T>& operator/=(T v)
    {
        X /= v;
        Y /= v;
        return *this;
    }

    //! Equal within the type's rounding error (exact for integers).
    bool operator==(const vector2d<T>& other) const { return equals(other); }
    bool operator!=(const vector2d<T>& other) const { return !equals(other); }

    // The tolerance applies to each component separately, not to the distance between the two
    // vectors.
    bool equals(const vector2d<T>& other, T tolerance = rounding_error<T>()) const
    {
        // The core:: prefix is needed because this member hides the namespace function of the same
        // name.
        return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance);
    }

    vector2d<T>& set(T nx, T ny)
    {
        X = nx;
        Y = ny;
        return *this;
    }
    vector2d<T>& set(const vector2d<T>& p) { return set(p.X, p.Y); }

    T getLength() const { return squareroot(X * X + Y * Y); }
    // The squares are formed in T, so with s32 the sum must stay below 2^31; (32768, 32768)
    // already reaches that limit.
    T getLengthSQ() const { return X * X + Y * Y; }
    T dotProduct(const vector2d<T>& other) const { return X * other.X + Y * other.Y; }

    T getDistanceFrom(const vector2d<T>& other) const { return (*this - other).getLength(); }
    T getDistanceFromSQ(const vector2d<T>& other) const { return (*this - other).getLengthSQ(); }

    //! Divides by the length; a vector of length 0 stays as it is.
    vector2d<T>& normalize()
    {
        const T length = getLength();
        // Keeps the zero vector from being divided by 0, which line2d::getUnitVector depends on
        // for a segment without length.
        if (length == T(0))
            return *this;
        X /= length;
        Y /= length;
        return *this;
    }

    //! Turns the vector by degrees about center, X towards Y.
    vector2d<T>& rotateBy(f64 degrees, const vector2d<T>& center = vector2d<T>())
    {
        const f64 radians = degrees * DEGTORAD64;
        const f64 cs = std::cos(radians);
        const f64 sn = std::sin(radians);
        // Both offsets are saved before X is overwritten, because the new Y needs the old X as
        // well. Turning (1, 0) by 90 degrees about the origin gives (0, 1), up to rounding.
        const f64 x = static_cast<f64>(X - center.X);
        const f64 y = static_cast<f64>(Y - center.Y);
        X = static_cast<T>(x * cs - y * sn) + center.X;
        Y = static_cast<T>(x * sn + y * cs) + center.Y;
        return *this;
    }

    //! Whether this point, known to lie on the line through begin and end, lies between them.
    bool isBetweenPoints(const vector2d<T>& begin, const vector2d<T>& end) const
    {
        // A point on the line beyond one end is farther from the other end than the segment is
        // long. Between (0, 0) and (4, 0), the point (5, 0) has squared distance 25 from begin,
        // above f = 16, so it is outside. The ends themselves pass.
        const T f = (end - begin).getLengthSQ();
        return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
    }

    //! d = 1 gives this vector, d = 0 the other.
    vector2d<T> getInterpolated(const vector2d<T>& other, f64 d) const
    {
        // With X = 10, other.X = 20 and d = 0.25 the result is 20 * 0.75 + 10 * 0.25 = 17.5, which
        // s32 truncates to 17. Since d is not clamped, values outside 0 to 1 extrapolate.
        const f64 inv = 1.0 - d;
        return vector2d<T>(static_cast<T>(other.X * inv + X * d),
                           static_cast<T>(other.Y * inv + Y * d));
    }

    //! Sets this vector between a and b: d = 1 gives a, d = 0 gives b.
    vector2d<T>& interpolate(const vector2d<T>& a, const vector2d<T>& b, f64 d)
    {
        *this = a.getInterpolated(b, d);
        // Either a or b may be this vector, since getInterpolated finishes a new value before the
        // assignment.
        return *this;
    }

    T X;
    T Y;
};

// Allows the number on the left. It is cast to T first, so 2.9 times an s32 vector (3, 4) gives
// (6, 8).
template <class S, class T> vector2d<T> operator*(S scalar, const vector2d<T>& vector)
{
    return vector * static_cast<T>(scalar);
}

typedef vector2d<f32> vector2df;
typedef vector2d<s32> vector2di;

} // namespace viz::core
