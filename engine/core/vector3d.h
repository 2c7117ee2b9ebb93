#pragma once

#include "engine/core/vizMath.h"

namespace viz::core
{

//! Three-component vector, used with f32 and s32.
template <class T> class vector3d
{
public:
    constexpr vector3d() : X(0), Y(0), Z(0) {}
    constexpr vector3d(T nx, T ny, T nz) : X(nx), Y(ny), Z(nz) {}
    explicit constexpr vector3d(T n) : X(n), Y(n), Z(n) {}

    vector3d<T> operator-() const { return vector3d<T>(-X, -Y, -Z); }

    vector3d<T> operator+(const vector3d<T>& other) const
    {
        return vector3d<T>(X + other.X, Y + other.Y, Z + other.Z);
    }
    vector3d<T>& operator+=(const vector3d<T>& other)
    {
        X += other.X;
        Y += other.Y;
        Z += other.Z;
        return *this;
    }
    vector3d<T> operator-(const vector3d<T>& other) const
    {
        return vector3d<T>(X - other.X, Y - other.Y, Z - other.Z);
    }
    vector3d<T>& operator-=(const vector3d<T>& other)
    {
        X -= other.X;
        Y -= other.Y;
        Z -= other.Z;
        return *this;
    }
    vector3d<T> operator*(const vector3d<T>& other) const
    {
        return vector3d<T>(X * other.X, Y * other.Y, Z * other.Z);
    }
    vector3d<T>& operator*=(const vector3d<T>& other)
    {
        X *= other.X;
        Y *= other.Y;
        Z *= other.Z;
        return *this;
    }
    vector3d<T> operator*(T v) const { return vector3d<T>(X * v, Y * v, Z * v); }
    vector3d<T>& operator*=(T v)
    {
        X *= v;
        Y *= v;
        Z *= v;
        return *this;
    }
    vector3d<T> operator/(const vector3d<T>& other) const
    {
        return vector3d<T>(X / other.X, Y / other.Y, Z / other.Z);
    }
    vector3d<T>& operator/=(const vector3d<T>& other)
    {
        X /= other.X;
        Y /= other.Y;
        Z /= other.Z;
        return *this;
    }
    vector3d<T> operator/(T v) const { return vector3d<T>(X / v, Y / v, Z / v); }
    vector3d<T>& operator/=(T v)
    {
        X /= v;
        Y /= v;
        Z /= v;
        return *this;
    }

    //! Equal within the type's rounding error (0.000001 for f32, exact for integers).
    bool operator==(const vector3d<T>& other) const { return equals(other); }
    bool operator!=(const vector3d<T>& other) const { return !equals(other); }

    bool equals(const vector3d<T>& other, T tolerance = rounding_error<T>()) const
    {
        return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance) &&
               core::equals(Z, other.Z, tolerance);
    }

    vector3d<T>& set(T nx, T ny, T nz)
    {
        X = nx;
        Y = ny;
        Z = nz;
        return *this;
    }
    vector3d<T>& set(const vector3d<T>& p) { return set(p.X, p.Y, p.Z); }

    T getLength() const { return squareroot(X * X + Y * Y + Z * Z); }
    T getLengthSQ() const { return X * X + Y * Y + Z * Z; }

    T dotProduct(const vector3d<T>& other) const { return X * other.X + Y * other.Y + Z * other.Z; }

    //! this × p = (Y·p.Z − Z·p.Y, Z·p.X − X·p.Z, X·p.Y − Y·p.X).
    vector3d<T> crossProduct(const vector3d<T>& p) const
    {
        return vector3d<T>(Y * p.Z - Z * p.Y, Z * p.X - X * p.Z, X * p.Y - Y * p.X);
    }

    T getDistanceFrom(const vector3d<T>& other) const { return (*this - other).getLength(); }
    T getDistanceFromSQ(const vector3d<T>& other) const { return (*this - other).getLengthSQ(); }

    //! Divides each component by the length; a vector of length 0 stays as it is.
    vector3d<T>& normalize()
    {
        const T length = getLength();
        if (length == T(0))
            return *this;
        X /= length;
        Y /= length;
        Z /= length;
        return *this;
    }

    //! Scales to the given length; a vector of length 0 stays as it is.
    vector3d<T>& setLength(T newLength)
    {
        normalize();
        return (*this *= newLength);
    }

    vector3d<T>& invert()
    {
        X = -X;
        Y = -Y;
        Z = -Z;
        return *this;
    }

    //! Turns the vector about center by degrees in the XZ plane, X towards Z.
    void rotateXZBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
    {
        rotatePair(X, Z, center.X, center.Z, degrees);
    }

    //! Turns the vector about center by degrees in the XY plane, X towards Y.
    void rotateXYBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
    {
        rotatePair(X, Y, center.X, center.Y, degrees);
    }

    //! Turns the vector about center by degrees in the YZ plane, Y towards Z.
    void rotateYZBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
    {
        rotatePair(Y, Z, center.Y, center.Z, degrees);
    }

    //! Whether this point, known to lie on the line through begin and end, lies between them.
    bool isBetweenPoints(const vector3d<T>& begin, const vector3d<T>& end) const
    {
        const T f = (end - begin).getLengthSQ();
        return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
    }

    //! d = 1 gives this vector, d = 0 the other.
    vector3d<T> getInterpolated(const vector3d<T>& other, f64 d) const
    {
        const f64 inv = 1.0 - d;
        return vector3d<T>(static_cast<T>(other.X * inv + X * d),
                           static_cast<T>(other.Y * inv + Y * d),
                           static_cast<T>(other.Z * inv + Z * d));
    }

    //! Sets this vector between a and b: d = 1 gives a, d = 0 gives b.
    vector3d<T>& interpolate(const vector3d<T>& a, const vector3d<T>& b, f64 d)
    {
        *this = a.getInterpolated(b, d);
        return *this;
    }

    T X;
    T Y;
    T Z;

private:
    static void rotatePair(T& a, T& b, T centerA, T centerB, f64 degrees)
    {
        const f64 radians = degrees * DEGTORAD64;
        const f64 cs = std::cos(radians);
        const f64 sn = std::sin(radians);
        const f64 x = static_cast<f64>(a - centerA);
        const f64 y = static_cast<f64>(b - centerB);
        a = static_cast<T>(x * cs - y * sn) + centerA;
        b = static_cast<T>(x * sn + y * cs) + centerB;
    }
};

template <class S, class T> vector3d<T> operator*(S scalar, const vector3d<T>& vector)
{
    return vector * static_cast<T>(scalar);
}

typedef vector3d<f32> vector3df;
typedef vector3d<s32> vector3di;

} // namespace viz::core
