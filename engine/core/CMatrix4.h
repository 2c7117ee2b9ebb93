#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

namespace viz::core
{

/*! A 4×4 matrix in the layout glLoadMatrix takes: M[4·c + r] is row r of column c, a point
    (x, y, z) maps to (x·M[0] + y·M[4] + z·M[8] + M[12], …), so M[12], M[13], M[14] are the
    translation. A·B applies B to a point first.

    DefinitelyIdentity set means the matrix is known to be the identity and lets operations
    take short cuts; clear means nothing is known. Every non-const access to the elements
    clears it. */
template <class T> class CMatrix4
{
public:
    //! How the two-argument constructor builds the new matrix from the given one.
    enum eConstructor
    {
        EM4CONST_NOTHING = 0,
        EM4CONST_COPY,
        EM4CONST_IDENTITY,
        EM4CONST_TRANSPOSED,
        EM4CONST_INVERSE,
        EM4CONST_INVERSE_TRANSPOSED
    };

    //! The identity, flagged.
    constexpr CMatrix4()
        : M{T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0),
            T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)},
          DefinitelyIdentity(true)
    {}

    //! EM4CONST_NOTHING leaves the elements uninitialised; every other mode gives the identity.
    explicit CMatrix4(eConstructor constructor) : DefinitelyIdentity(false)
    {
        if (constructor != EM4CONST_NOTHING)
            makeIdentity();
    }

    CMatrix4(const CMatrix4<T>& other) = default;
    CMatrix4<T>& operator=(const CMatrix4<T>& other) = default;

    /*! Builds from other by mode: nothing (elements uninitialised), a copy, the identity, the
        transpose, the inverse or the transposed inverse. An inverse of a flagged identity is
        a copy of it; one of a matrix that cannot be inverted is all zeros. */
    CMatrix4(const CMatrix4<T>& other, eConstructor constructor) : DefinitelyIdentity(false)
    {
        switch (constructor) {
        case EM4CONST_NOTHING:
            break;
        case EM4CONST_COPY:
            *this = other;
            break;
        case EM4CONST_IDENTITY:
            makeIdentity();
            break;
        case EM4CONST_TRANSPOSED:
            other.getTransposed(*this);
            break;
        case EM4CONST_INVERSE:
            if (!other.getInverse(*this))
                setZero();
            break;
        case EM4CONST_INVERSE_TRANSPOSED:
            if (other.DefinitelyIdentity)
                *this = other;
            else if (other.getInverse(*this))
                *this = getTransposed();
            else
                setZero();
            break;
        }
    }

    //! Element of row `row` and column `col`.
    T& operator()(s32 row, s32 col)
    {
        DefinitelyIdentity = false;
        return M[col * 4 + row];
    }
    const T& operator()(s32 row, s32 col) const { return M[col * 4 + row]; }

    //! Element by storage index 0..15.
    T& operator[](u32 index)
    {
        DefinitelyIdentity = false;
        return M[index];
    }
    const T& operator[](u32 index) const { return M[index]; }

    //! The sixteen elements, as glLoadMatrixf takes them.
    const T* pointer() const { return M; }
    T* pointer()
    {
        DefinitelyIdentity = false;
        return M;
    }

    //! Copies sixteen elements in storage order; the flag is cleared.
    CMatrix4<T>& setM(const T* data)
    {
        for (u32 i = 0; i < 16; ++i)
            M[i] = data[i];
        DefinitelyIdentity = false;
        return *this;
    }

    //! Equal when both are flagged identity or all sixteen elements compare equal.
    bool operator==(const CMatrix4<T>& other) const
    {
        if (DefinitelyIdentity && other.DefinitelyIdentity)
            return true;
        for (u32 i = 0; i < 16; ++i)
            if (M[i] != other.M[i])
                return false;
        return true;
    }
    bool operator!=(const CMatrix4<T>& other) const { return !(*this == other); }

    /*! this × other: applied to a point, other acts first. A flagged identity on either side
        gives the other operand, flag included. */
    CMatrix4<T> operator*(const CMatrix4<T>& other) const
    {
        if (DefinitelyIdentity)
            return other;
        if (other.DefinitelyIdentity)
            return *this;
        CMatrix4<T> r(EM4CONST_NOTHING);
        multiply(r.M, M, other.M);
        return r;
    }

    //! this := this × other, with the same short cuts as operator*.
    CMatrix4<T>& operator*=(const CMatrix4<T>& other)
    {
        if (other.DefinitelyIdentity)
            return *this;
        if (DefinitelyIdentity)
            return *this = other;
        // other may be this matrix itself: compute aside, then store.
        T r[16];
        multiply(r, M, other.M);
        return setM(r);
    }

    //! Sets the identity and its flag.
    constexpr CMatrix4<T>& makeIdentity()
    {
        for (u32 i = 0; i < 16; ++i)
            M[i] = T(0);
        M[0] = M[5] = M[10] = M[15] = T(1);
        DefinitelyIdentity = true;
        return *this;
    }

    //! Whether the elements are exactly those of the identity (true at once when flagged).
    bool isIdentity() const
    {
        if (DefinitelyIdentity)
            return true;
        for (u32 i = 0; i < 16; ++i)
            if (M[i] != ((i % 5) == 0 ? T(1) : T(0)))
                return false;
        return true;
    }

    bool getDefinitelyIdentityMatrix() const { return DefinitelyIdentity; }
    void setDefinitelyIdentityMatrix(bool isDefinitelyIdentity) const
    {
        DefinitelyIdentity = isDefinitelyIdentity;
    }

    CMatrix4<T>& setTranslation(const vector3d<T>& translation)
    {
        M[12] = translation.X;
        M[13] = translation.Y;
        M[14] = translation.Z;
        DefinitelyIdentity = false;
        return *this;
    }

    vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

    /*! Sets the upper 3×3 to the rotation that turns about X by rotation.X first, then about
        Y, then about Z (radians); the other elements stay. */
    CMatrix4<T>& setRotationRadians(const vector3d<T>& rotation)
    {
        const f64 cr = std::cos(static_cast<f64>(rotation.X));
        const f64 sr = std::sin(static_cast<f64>(rotation.X));
        const f64 cp = std::cos(static_cast<f64>(rotation.Y));
        const f64 sp = std::sin(static_cast<f64>(rotation.Y));
        const f64 cy = std::cos(static_cast<f64>(rotation.Z));
        const f64 sy = std::sin(static_cast<f64>(rotation.Z));

        M[0] = static_cast<T>(cp * cy);
        M[1] = static_cast<T>(cp * sy);
        M[2] = static_cast<T>(-sp);

        M[4] = static_cast<T>(sr * sp * cy - cr * sy);
        M[5] = static_cast<T>(sr * sp * sy + cr * cy);
        M[6] = static_cast<T>(sr * cp);

        M[8] = static_cast<T>(cr * sp * cy + sr * sy);
        M[9] = static_cast<T>(cr * sp * sy - sr * cy);
        M[10] = static_cast<T>(cr * cp);
        DefinitelyIdentity = false;
        return *this;
    }

    CMatrix4<T>& setRotationDegrees(const vector3d<T>& rotation)
    {
        return setRotationRadians(rotation * static_cast<T>(DEGTORAD64));
    }

    /*! The angles (degrees, each in 0..360) that setRotationDegrees takes to build the upper
        3×3 of this matrix, which must hold a rotation without scale. When the Y turn is a
        quarter turn, X is reported as 0 and Z carries the whole turn. */
    vector3d<T> getRotationDegrees() const
    {
        const f64 y = -std::asin(clamp(static_cast<f64>(M[2]), -1.0, 1.0));
        const f64 c = std::cos(y);
        f64 x;
        f64 z;
        if (std::fabs(c) > 1e-8) {
            x = std::atan2(M[6] / c, M[10] / c);
            z = std::atan2(M[1] / c, M[0] / c);
        } else {
            x = 0.0;
            z = std::atan2(-static_cast<f64>(M[4]), static_cast<f64>(M[5]));
        }
        f64 angles[3] = {x * RADTODEG64, y * RADTODEG64, z * RADTODEG64};
        for (f64& a : angles)
            if (a < 0.0)
                a += 360.0;
        return vector3d<T>(static_cast<T>(angles[0]), static_cast<T>(angles[1]),
                           static_cast<T>(angles[2]));
    }

    //! Sets the diagonal scale elements; meant for a matrix without rotation.
    CMatrix4<T>& setScale(const vector3d<T>& scale)
    {
        M[0] = scale.X;
        M[5] = scale.Y;
        M[10] = scale.Z;
        DefinitelyIdentity = false;
        return *this;
    }
    CMatrix4<T>& setScale(T scale) { return setScale(vector3d<T>(scale, scale, scale)); }

    //! The lengths of the three axis columns: the scale, also under a rotation.
    vector3d<T> getScale() const
    {
        return vector3d<T>(vector3d<T>(M[0], M[1], M[2]).getLength(),
                           vector3d<T>(M[4], M[5], M[6]).getLength(),
                           vector3d<T>(M[8], M[9], M[10]).getLength());
    }

    //! Maps a point (rotation, scale and translation).
    void transformVect(vector3d<T>& vect) const
    {
        const vector3d<T> in(vect);
        transformVect(vect, in);
    }
    void transformVect(vector3d<T>& out, const vector3d<T>& in) const
    {
        out.set(in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12],
                in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13],
                in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14]);
    }

    //! Maps the point (x, y, z, 1) to four homogeneous components, w included.
    void transformVect(T* out, const vector3d<T>& in) const
    {
        for (u32 i = 0; i < 4; ++i)
            out[i] = in.X * M[i] + in.Y * M[4 + i] + in.Z * M[8 + i] + M[12 + i];
    }

    //! Maps a direction: the upper 3×3 only.
    void rotateVect(vector3d<T>& vect) const
    {
        const vector3d<T> in(vect);
        rotateVect(vect, in);
    }
    void rotateVect(vector3d<T>& out, const vector3d<T>& in) const
    {
        out.set(in.X * M[0] + in.Y * M[4] + in.Z * M[8], in.X * M[1] + in.Y * M[5] + in.Z * M[9],
                in.X * M[2] + in.Y * M[6] + in.Z * M[10]);
    }

    //! Maps a direction by the transpose of the upper 3×3: the inverse turn of a rotation.
    void inverseRotateVect(vector3d<T>& vect) const
    {
        const vector3d<T> in(vect);
        vect.set(in.X * M[0] + in.Y * M[1] + in.Z * M[2], in.X * M[4] + in.Y * M[5] + in.Z * M[6],
                 in.X * M[8] + in.Y * M[9] + in.Z * M[10]);
    }

    //! Adds the translation.
    void translateVect(vector3d<T>& vect) const
    {
        vect.X += M[12];
        vect.Y += M[13];
        vect.Z += M[14];
    }

    /*! Maps a plane: a point of it as a point, its normal by the transposed inverse (so that
        scaling keeps it perpendicular), normalised. */
    void transformPlane(plane3d<T>& plane) const
    {
        const plane3d<T> in(plane);
        transformPlane(in, plane);
    }
    void transformPlane(const plane3d<T>& in, plane3d<T>& out) const
    {
        vector3d<T> member;
        transformVect(member, in.getMemberPoint());
        const CMatrix4<T> normalMatrix(*this, EM4CONST_INVERSE_TRANSPOSED);
        vector3d<T> normal;
        normalMatrix.rotateVect(normal, in.Normal);
        normal.normalize();
        out.setPlane(member, normal);
    }

    /*! Maps a box to the smallest box holding the mapped original: for each result axis i
        both ends start at M[12 + i]; for each source axis j the smaller of M[4j + i] × min
        and M[4j + i] × max goes to the minimum, the larger to the maximum. */
    void transformBox(aabbox3d<T>& box) const
    {
        const T amin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
        const T amax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
        T bmin[3] = {M[12], M[13], M[14]};
        T bmax[3] = {M[12], M[13], M[14]};
        for (u32 i = 0; i < 3; ++i) {
            for (u32 j = 0; j < 3; ++j) {
                const T a = M[4 * j + i] * amin[j];
                const T b = M[4 * j + i] * amax[j];
                if (a < b) {
                    bmin[i] += a;
                    bmax[i] += b;
                } else {
                    bmin[i] += b;
                    bmax[i] += a;
                }
            }
        }
        box.MinEdge.set(bmin[0], bmin[1], bmin[2]);
        box.MaxEdge.set(bmax[0], bmax[1], bmax[2]);
    }

    //! Maps the four components (x, y, z, w) in place, as transformVect maps (x, y, z, 1).
    void multiplyWith1x4Matrix(T* vect) const
    {
        const T in[4] = {vect[0], vect[1], vect[2], vect[3]};
        for (u32 i = 0; i < 4; ++i)
            vect[i] = in[0] * M[i] + in[1] * M[4 + i] + in[2] * M[8 + i] + in[3] * M[12 + i];
    }

    /*! Writes the inverse into out and answers true. A flagged identity is copied, flag
        included. When the determinant's magnitude is at most 1e-6 the answer is false and out
        is left untouched. */
    bool getInverse(CMatrix4<T>& out) const
    {
        if (DefinitelyIdentity) {
            out = *this;
            return true;
        }

        // Laplace expansion by the 2×2 minors of elements 0..7 and of elements 8..15.
        const T* m = M;
        const T s0 = m[0] * m[5] - m[4] * m[1];
        const T s1 = m[0] * m[6] - m[4] * m[2];
        const T s2 = m[0] * m[7] - m[4] * m[3];
        const T s3 = m[1] * m[6] - m[5] * m[2];
        const T s4 = m[1] * m[7] - m[5] * m[3];
        const T s5 = m[2] * m[7] - m[6] * m[3];

        const T c5 = m[10] * m[15] - m[14] * m[11];
        const T c4 = m[9] * m[15] - m[13] * m[11];
        const T c3 = m[9] * m[14] - m[13] * m[10];
        const T c2 = m[8] * m[15] - m[12] * m[11];
        const T c1 = m[8] * m[14] - m[12] * m[10];
        const T c0 = m[8] * m[13] - m[12] * m[9];

        const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        if (abs_(det) <= static_cast<T>(0.000001))
            return false;
        const T inv = T(1) / det;

        T r[16];
        r[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * inv;
        r[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * inv;
        r[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * inv;
        r[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * inv;

        r[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * inv;
        r[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * inv;
        r[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * inv;
        r[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * inv;

        r[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * inv;
        r[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * inv;
        r[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * inv;
        r[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * inv;

        r[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * inv;
        r[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * inv;
        r[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * inv;
        r[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * inv;

        out.setM(r);
        return true;
    }

    //! Inverts in place; false, leaving the matrix as it was, when it cannot be inverted.
    bool makeInverse()
    {
        CMatrix4<T> temp(EM4CONST_NOTHING);
        if (!getInverse(temp))
            return false;
        *this = temp;
        return true;
    }

    //! The transpose; the flag is kept.
    CMatrix4<T> getTransposed() const
    {
        CMatrix4<T> t(EM4CONST_NOTHING);
        getTransposed(t);
        return t;
    }
    void getTransposed(CMatrix4<T>& dest) const
    {
        T t[16];
        for (u32 r = 0; r < 4; ++r)
            for (u32 c = 0; c < 4; ++c)
                t[4 * r + c] = M[4 * c + r];
        dest.setM(t);
        dest.DefinitelyIdentity = DefinitelyIdentity;
    }

    //! Left-handed perspective projection; depth 0 at the near plane, 1 at the far plane.
    CMatrix4<T>& buildProjectionMatrixPerspectiveFovLH(f32 fieldOfViewRadians, f32 aspectRatio,
                                                       f32 zNear, f32 zFar)
    {
        const f64 h = 1.0 / std::tan(fieldOfViewRadians / 2.0);
        setZeroWith(static_cast<T>(h / aspectRatio), static_cast<T>(h),
                    static_cast<T>(zFar / (zFar - zNear)));
        M[11] = T(1);
        M[14] = static_cast<T>(-zNear * zFar / (zFar - zNear));
        return *this;
    }

    //! Right-handed perspective projection; depth 0 at the near plane, 1 at the far plane.
    CMatrix4<T>& buildProjectionMatrixPerspectiveFovRH(f32 fieldOfViewRadians, f32 aspectRatio,
                                                       f32 zNear, f32 zFar)
    {
        const f64 h = 1.0 / std::tan(fieldOfViewRadians / 2.0);
        setZeroWith(static_cast<T>(h / aspectRatio), static_cast<T>(h),
                    static_cast<T>(zFar / (zNear - zFar)));
        M[11] = T(-1);
        M[14] = static_cast<T>(zNear * zFar / (zNear - zFar));
        return *this;
    }

    //! Left-handed orthographic projection of a view volume widthOfView × heightOfView.
    CMatrix4<T>& buildProjectionMatrixOrthoLH(f32 widthOfView, f32 heightOfView, f32 zNear,
                                              f32 zFar)
    {
        setZeroWith(static_cast<T>(2 / widthOfView), static_cast<T>(2 / heightOfView),
                    static_cast<T>(1 / (zFar - zNear)));
        M[14] = static_cast<T>(zNear / (zNear - zFar));
        M[15] = T(1);
        return *this;
    }

    //! Right-handed orthographic projection of a view volume widthOfView × heightOfView.
    CMatrix4<T>& buildProjectionMatrixOrthoRH(f32 widthOfView, f32 heightOfView, f32 zNear,
                                              f32 zFar)
    {
        setZeroWith(static_cast<T>(2 / widthOfView), static_cast<T>(2 / heightOfView),
                    static_cast<T>(1 / (zNear - zFar)));
        M[14] = static_cast<T>(zNear / (zNear - zFar));
        M[15] = T(1);
        return *this;
    }

    //! Left-handed view matrix: the eye at position looks along +Z towards target.
    CMatrix4<T>& buildCameraLookAtMatrixLH(const vector3d<T>& position, const vector3d<T>& target,
                                           const vector3d<T>& upVector)
    {
        vector3d<T> zaxis = target - position;
        zaxis.normalize();
        return buildView(position, zaxis, upVector);
    }

    //! Right-handed view matrix: the eye at position looks along −Z towards target.
    CMatrix4<T>& buildCameraLookAtMatrixRH(const vector3d<T>& position, const vector3d<T>& target,
                                           const vector3d<T>& upVector)
    {
        vector3d<T> zaxis = position - target;
        zaxis.normalize();
        return buildView(position, zaxis, upVector);
    }

    // Texture transforms map (u, v) to (M[0]·u + M[4]·v + M[8], M[1]·u + M[5]·v + M[9]).

    //! Sets the 2-D texture translation, M[8] and M[9].
    CMatrix4<T>& setTextureTranslate(f32 x, f32 y)
    {
        M[8] = static_cast<T>(x);
        M[9] = static_cast<T>(y);
        DefinitelyIdentity = false;
        return *this;
    }

    //! Sets the 2-D texture scale, M[0] and M[5].
    CMatrix4<T>& setTextureScale(f32 sx, f32 sy)
    {
        M[0] = static_cast<T>(sx);
        M[5] = static_cast<T>(sy);
        DefinitelyIdentity = false;
        return *this;
    }

    //! Sets a 2-D texture scale about the texture's centre (0.5, 0.5).
    CMatrix4<T>& setTextureScaleCenter(f32 sx, f32 sy)
    {
        M[0] = static_cast<T>(sx);
        M[5] = static_cast<T>(sy);
        M[8] = static_cast<T>(0.5f - 0.5f * sx);
        M[9] = static_cast<T>(0.5f - 0.5f * sy);
        DefinitelyIdentity = false;
        return *this;
    }

    //! Sets a 2-D texture rotation by radAngle about the texture's centre (0.5, 0.5).
    CMatrix4<T>& setTextureRotationCenter(f32 radAngle)
    {
        const f64 c = std::cos(static_cast<f64>(radAngle));
        const f64 s = std::sin(static_cast<f64>(radAngle));
        M[0] = static_cast<T>(c);
        M[1] = static_cast<T>(s);
        M[4] = static_cast<T>(-s);
        M[5] = static_cast<T>(c);
        M[8] = static_cast<T>(0.5 * (s - c) + 0.5);
        M[9] = static_cast<T>(-0.5 * (s + c) + 0.5);
        DefinitelyIdentity = false;
        return *this;
    }

    /*! Builds a whole texture transform: a rotation by rotateRad about rotateCenter, then the
        scale, then the translation. */
    CMatrix4<T>& buildTextureTransform(f32 rotateRad, const vector2d<f32>& rotateCenter,
                                       const vector2d<f32>& translate, const vector2d<f32>& scale)
    {
        const f64 c = std::cos(static_cast<f64>(rotateRad));
        const f64 s = std::sin(static_cast<f64>(rotateRad));
        const f64 cx = rotateCenter.X;
        const f64 cy = rotateCenter.Y;
        setZeroWith(static_cast<T>(scale.X * c), static_cast<T>(scale.Y * c), T(1));
        M[1] = static_cast<T>(scale.Y * s);
        M[4] = static_cast<T>(-scale.X * s);
        M[8] = static_cast<T>(scale.X * (cx - c * cx + s * cy) + translate.X);
        M[9] = static_cast<T>(scale.Y * (cy - s * cx - c * cy) + translate.Y);
        M[15] = T(1);
        return *this;
    }

private:
    // r[4j + i] = sum over k of a[4k + i] × b[4j + k], summed from k = 0 upwards.
    static void multiply(T* r, const T* a, const T* b)
    {
        for (u32 j = 0; j < 4; ++j)
            for (u32 i = 0; i < 4; ++i)
                r[4 * j + i] = a[i] * b[4 * j] + a[4 + i] * b[4 * j + 1] + a[8 + i] * b[4 * j + 2] +
                               a[12 + i] * b[4 * j + 3];
    }

    void setZero()
    {
        for (u32 i = 0; i < 16; ++i)
            M[i] = T(0);
        DefinitelyIdentity = false;
    }

    //! All zeros but the three leading diagonal elements; flag cleared.
    void setZeroWith(T m0, T m5, T m10)
    {
        setZero();
        M[0] = m0;
        M[5] = m5;
        M[10] = m10;
    }

    CMatrix4<T>& buildView(const vector3d<T>& position, const vector3d<T>& zaxis,
                           const vector3d<T>& upVector)
    {
        vector3d<T> xaxis = upVector.crossProduct(zaxis);
        xaxis.normalize();
        const vector3d<T> yaxis = zaxis.crossProduct(xaxis);

        M[0] = xaxis.X;
        M[1] = yaxis.X;
        M[2] = zaxis.X;
        M[3] = T(0);
        M[4] = xaxis.Y;
        M[5] = yaxis.Y;
        M[6] = zaxis.Y;
        M[7] = T(0);
        M[8] = xaxis.Z;
        M[9] = yaxis.Z;
        M[10] = zaxis.Z;
        M[11] = T(0);
        M[12] = -xaxis.dotProduct(position);
        M[13] = -yaxis.dotProduct(position);
        M[14] = -zaxis.dotProduct(position);
        M[15] = T(1);
        DefinitelyIdentity = false;
        return *this;
    }

    T M[16];
    // A cache of a property of the elements, so it may be learnt on a const matrix.
    mutable bool DefinitelyIdentity;
};

typedef CMatrix4<f32> matrix4;

/*! left × right for two affine matrices: the upper three rows multiplied, the bottom row taken
    as (0, 0, 0, 1). The result is not flagged identity; out may be either operand. */
template <class T>
void multiplyAffine(CMatrix4<T>& out, const CMatrix4<T>& left, const CMatrix4<T>& right)
{
    T m[16];
    for (u32 c = 0; c < 4; ++c) {
        for (u32 row = 0; row < 3; ++row) {
            T sum = left[row] * right[4 * c] + left[4 + row] * right[4 * c + 1] +
                    left[8 + row] * right[4 * c + 2];
            if (c == 3)
                sum += left[12 + row];
            m[4 * c + row] = sum;
        }
        m[4 * c + 3] = c == 3 ? T(1) : T(0);
    }
    out.setM(m);
}

//! The identity, flagged; constant from before any code runs.
extern const matrix4 IdentityMatrix;

} // namespace viz::core
