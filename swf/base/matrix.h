#pragma once

namespace swfplayer
{

class stream;
struct point;
struct rect;

//! A 2-D affine transform in two rows: (x, y) maps to
//! (m[0][0] x + m[0][1] y + m[0][2], m[1][0] x + m[1][1] y + m[1][2]).
//! Every value it stores is finite (NaN and infinities become 0).
class matrix
{
public:
    static const matrix identity;

    matrix() { set_identity(); }

    void set_identity()
    {
        m[0][0] = 1;
        m[0][1] = 0;
        m[0][2] = 0;
        m[1][0] = 0;
        m[1][1] = 1;
        m[1][2] = 0;
    }
    //! The MATRIX record: optional scale, optional rotate/skew, translation.
    void read(stream* in);

    //! This becomes this * child: the child's transform applied first, as a
    //! parent's world matrix composes its child's.
    void concatenate(const matrix& child);
    void transform(point* result, const point& p) const;
    //! Replaces r with the bounding rectangle of its transformed corners.
    void transform(rect* r) const;
    //! This becomes the inverse of m; a singular m inverts to the identity
    //! with m's translation negated.
    void set_inverse(const matrix& m);
    //! Maps p through the inverse as set_inverse and transform would, without
    //! building it (hit tests do this for every character they visit).
    void transform_by_inverse(point* result, const point& p) const;
    void set_lerp(const matrix& a, const matrix& b, float t);
    //! Sets the four linear terms from scales and an angle in radians; the
    //! translation stays.
    void set_scale_rotation(float x_scale, float y_scale, float angle);
    //! The angle in radians, taking a mirrored matrix into account.
    float get_rotation() const;

    bool operator==(const matrix& o) const;
    bool operator!=(const matrix& o) const { return !(*this == o); }

    float m[2][3];
};

} // namespace swfplayer
