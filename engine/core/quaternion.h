#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"

namespace viz::core
{

/*! A rotation as a quaternion (X, Y, Z, W); (0, 0, 0, 1) is no rotation.

    getMatrix gives the rotation matrix the engine's scene nodes use (element 1 is
    2XY − 2ZW). For the quaternion of Euler angles e it is the transpose of
    CMatrix4::setRotationRadians(e); the constructor from a matrix is its inverse, and
    (a * b).getMatrix() equals a.getMatrix() * b.getMatrix(). */
class quaternion
{
public:
    constexpr quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
    constexpr quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}

    //! From Euler angles in radians (see set).
    quaternion(f32 x, f32 y, f32 z) { set(x, y, z); }
    explicit quaternion(const vector3d<f32>& euler) { set(euler); }

    //! From the rotation in the upper 3×3 of mat, normalised; exact only for a pure rotation.
    explicit quaternion(const CMatrix4<f32>& mat)
    {
        const f32 t = mat[0] + mat[5] + mat[10];
        if (t > 0.0f) {
            const f32 s = std::sqrt(t + 1.0f);
            W = s * 0.5f;
            const f32 k = 0.5f / s;
            X = (mat[9] - mat[6]) * k;
            Y = (mat[2] - mat[8]) * k;
            Z = (mat[4] - mat[1]) * k;
        } else if (mat[0] > mat[5] && mat[0] > mat[10]) {
            const f32 s = std::sqrt(mat[0] + 1.0f - mat[5] - mat[10]);
            X = s * 0.5f;
            const f32 k = 0.5f / s;
            Y = (mat[4] + mat[1]) * k;
            Z = (mat[2] + mat[8]) * k;
            W = (mat[9] - mat[6]) * k;
        } else if (mat[5] > mat[10]) {
            const f32 s = std::sqrt(mat[5] + 1.0f - mat[0] - mat[10]);
            Y = s * 0.5f;
            const f32 k = 0.5f / s;
            X = (mat[4] + mat[1]) * k;
            Z = (mat[9] + mat[6]) * k;
            W = (mat[2] - mat[8]) * k;
        } else {
            const f32 s = std::sqrt(mat[10] + 1.0f - mat[0] - mat[5]);
            Z = s * 0.5f;
            const f32 k = 0.5f / s;
            X = (mat[2] + mat[8]) * k;
            Y = (mat[9] + mat[6]) * k;
            W = (mat[4] - mat[1]) * k;
        }
        normalize();
    }

    //! Exact comparison of the four components.
    bool operator==(const quaternion& other) const
    {
        return X == other.X && Y == other.Y && Z == other.Z && W == other.W;
    }
    bool operator!=(const quaternion& other) const { return !(*this == other); }

    quaternion operator+(const quaternion& other) const
    {
        return quaternion(X + other.X, Y + other.Y, Z + other.Z, W + other.W);
    }

    quaternion operator*(f32 s) const { return quaternion(X * s, Y * s, Z * s, W * s); }
    quaternion& operator*=(f32 s)
    {
        X *= s;
        Y *= s;
        Z *= s;
        W *= s;
        return *this;
    }

    //! The product whose matrix is this matrix times other's matrix.
    quaternion operator*(const quaternion& other) const
    {
        const quaternion& a = other;
        return quaternion(
            a.W * X + a.X * W + a.Y * Z - a.Z * Y, a.W * Y - a.X * Z + a.Y * W + a.Z * X,
            a.W * Z + a.X * Y - a.Y * X + a.Z * W, a.W * W - a.X * X - a.Y * Y - a.Z * Z);
    }
    quaternion& operator*=(const quaternion& other) { return (*this = *this * other); }

    f32 dotProduct(const quaternion& other) const
    {
        return X * other.X + Y * other.Y + Z * other.Z + W * other.W;
    }

    quaternion& set(f32 x, f32 y, f32 z, f32 w)
    {
        X = x;
        Y = y;
        Z = z;
        W = w;
        return *this;
    }

    /*! From Euler angles in radians: half angles, sines, cosines and products in double
        precision, each component rounded to f32, then normalised. */
    quaternion& set(f32 x, f32 y, f32 z)
    {
        const f64 halfX = static_cast<f64>(x) / 2.0;
        const f64 halfY = static_cast<f64>(y) / 2.0;
        const f64 halfZ = static_cast<f64>(z) / 2.0;
        const f64 sr = std::sin(halfX);
        const f64 cr = std::cos(halfX);
        const f64 sp = std::sin(halfY);
        const f64 cp = std::cos(halfY);
        const f64 sy = std::sin(halfZ);
        const f64 cy = std::cos(halfZ);

        X = static_cast<f32>(sr * cp * cy - cr * sp * sy);
        Y = static_cast<f32>(cr * sp * cy + sr * cp * sy);
        Z = static_cast<f32>(cr * cp * sy - sr * sp * cy);
        W = static_cast<f32>(cr * cp * cy + sr * sp * sy);
        return normalize();
    }
    quaternion& set(const vector3d<f32>& euler) { return set(euler.X, euler.Y, euler.Z); }

    /*! Multiplies by 1 / length unless the squared length is exactly 1; a zero quaternion
        stays as it is. */
    quaternion& normalize()
    {
        const f32 n = X * X + Y * Y + Z * Z + W * W;
        if (n == 1.0f || n == 0.0f)
            return *this;
        return (*this *= 1.0f / std::sqrt(n));
    }

    //! The rotation matrix, translation zero, flag clear.
    CMatrix4<f32> getMatrix() const
    {
        CMatrix4<f32> m(CMatrix4<f32>::EM4CONST_NOTHING);
        getMatrix(m);
        return m;
    }
    void getMatrix(CMatrix4<f32>& dest) const
    {
        const f32 m[16] = {1.0f - 2.0f * Y * Y - 2.0f * Z * Z,
                           2.0f * X * Y - 2.0f * Z * W,
                           2.0f * X * Z + 2.0f * Y * W,
                           0.0f,
                           2.0f * X * Y + 2.0f * Z * W,
                           1.0f - 2.0f * X * X - 2.0f * Z * Z,
                           2.0f * Y * Z - 2.0f * X * W,
                           0.0f,
                           2.0f * X * Z - 2.0f * Y * W,
                           2.0f * Y * Z + 2.0f * X * W,
                           1.0f - 2.0f * X * X - 2.0f * Y * Y,
                           0.0f,
                           0.0f,
                           0.0f,
                           0.0f,
                           1.0f};
        dest.setM(m);
    }

    //! The Euler angles in radians that set(x, y, z) turns into this (unit) quaternion.
    void toEuler(vector3d<f32>& euler) const
    {
        const f64 x = X, y = Y, z = Z, w = W;
        euler.X = static_cast<f32>(std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y)));
        euler.Y = static_cast<f32>(std::asin(clamp(2.0 * (w * y - x * z), -1.0, 1.0)));
        euler.Z = static_cast<f32>(std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z)));
    }

    //! The conjugate: the opposite rotation of a unit quaternion.
    quaternion& makeInverse()
    {
        X = -X;
        Y = -Y;
        Z = -Z;
        return *this;
    }

    quaternion& makeIdentity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }

    /*! Spherical interpolation from q1 (time 0) to q2 (time 1); linear when the two lie
        within 0.05 of parallel, along a perpendicular when within 0.05 of opposite. */
    quaternion& slerp(quaternion q1, quaternion q2, f32 time)
    {
        const f32 angle = q1.dotProduct(q2);
        f32 scale;
        f32 invScale;
        if (angle + 1.0f > 0.05f) {
            if (1.0f - angle >= 0.05f) {
                const f32 theta = std::acos(angle);
                const f32 invSinTheta = 1.0f / std::sin(theta);
                scale = std::sin(theta * (1.0f - time)) * invSinTheta;
                invScale = std::sin(theta * time) * invSinTheta;
            } else {
                scale = 1.0f - time;
                invScale = time;
            }
        } else {
            q2.set(-q1.Y, q1.X, -q1.W, q1.Z);
            scale = std::sin(PI * (0.5f - time));
            invScale = std::sin(PI * time);
        }
        *this = q1 * scale + q2 * invScale;
        return *this;
    }

    //! The rotation by angle (radians) about the unit vector axis.
    quaternion& fromAngleAxis(f32 angle, const vector3d<f32>& axis)
    {
        const f32 half = 0.5f * angle;
        const f32 s = std::sin(half);
        return set(s * axis.X, s * axis.Y, s * axis.Z, std::cos(half));
    }

    //! Angle (radians) and unit axis of this unit quaternion; no rotation gives 0 about Y.
    void toAngleAxis(f32& angle, vector3d<f32>& axis) const
    {
        const f32 scale = std::sqrt(X * X + Y * Y + Z * Z);
        if (iszero(scale) || W > 1.0f || W < -1.0f) {
            angle = 0.0f;
            axis.set(0.0f, 1.0f, 0.0f);
            return;
        }
        angle = 2.0f * std::acos(W);
        axis.set(X / scale, Y / scale, Z / scale);
    }

    /*! The rotation that turns direction from into direction to, not normalised afterwards.
        Opposite directions give a half turn about from × (1, 0, 0), or about from × (0, 1, 0)
        when that is zero. */
    quaternion& rotationFromTo(const vector3d<f32>& from, const vector3d<f32>& to)
    {
        vector3d<f32> v0 = from;
        vector3d<f32> v1 = to;
        v0.normalize();
        v1.normalize();

        const f32 d = v0.dotProduct(v1);
        if (d >= 1.0f)
            return makeIdentity();
        if (d <= -1.0f) {
            vector3d<f32> axis = v0.crossProduct(vector3d<f32>(1.0f, 0.0f, 0.0f));
            if (axis.getLength() == 0.0f)
                axis = v0.crossProduct(vector3d<f32>(0.0f, 1.0f, 0.0f));
            axis.normalize();
            return fromAngleAxis(PI, axis);
        }

        const f32 s = std::sqrt((1.0f + d) * 2.0f);
        const vector3d<f32> c = v0.crossProduct(v1);
        return set(c.X / s, c.Y / s, c.Z / s, s / 2.0f);
    }

    f32 X;
    f32 Y;
    f32 Z;
    f32 W;
};

} // namespace viz::core
