#pragma once

#include "swf/base/finite.h"
#include "swf/base/point.h"

namespace swfplayer
{

class stream;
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
    //! Inline: text draws compose and map a matrix for every glyph.
    void concatenate(const matrix& child)
    {
        const float(&c)[2][3] = child.m;
        matrix t;
        t.m[0][0] = finite_or_zero(m[0][0] * c[0][0] + m[0][1] * c[1][0]);
        t.m[1][0] = finite_or_zero(m[1][0] * c[0][0] + m[1][1] * c[1][0]);
        t.m[0][1] = finite_or_zero(m[0][0] * c[0][1] + m[0][1] * c[1][1]);
        t.m[1][1] = finite_or_zero(m[1][0] * c[0][1] + m[1][1] * c[1][1]);
        t.m[0][2] = finite_or_zero(m[0][0] * c[0][2] + m[0][1] * c[1][2] + m[0][2]);
        t.m[1][2] = finite_or_zero(m[1][0] * c[0][2] + m[1][1] * c[1][2] + m[1][2]);
        *this = t;
    }
    void transform(point* result, const point& p) const
    {
        const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2];
        const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2];
        result->x = x;
        result->y = y;
    }
    //! Replaces r with the bounding rectangle of its transformed corners.
    void transform(rect* r) const;
    //! This becomes the inverse of m; a singular m inverts to the identity
    //! with m's translation negated.
    void set_inverse(const matrix& m);
    //! Maps p through the inverse as set_inverse and transform would; a plain
    //! move without building it (hit tests do this for every character they
    //! visit).
    void transform_by_inverse(point* result, const point& p) const
    {
        if (m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f) {
            // A plain move, as most placements are: the general steps with
            // the determinant 1, so the same bits without its division and
            // checks.
            const float b = -m[0][1];
            const float c = -m[1][0];
            const float tx = finite_or_zero(-(m[0][2] + b * m[1][2]));
            const float ty = finite_or_zero(-(c * m[0][2] + m[1][2]));
            result->x = p.x + b * p.y + tx;
            result->y = c * p.x + p.y + ty;
            return;
        }
        transform_by_general_inverse(result, p);
    }
    void set_lerp(const matrix& a, const matrix& b, float t);
    //! Sets the four linear terms from scales and an angle in radians; the
    //! translation stays.
    void set_scale_rotation(float x_scale, float y_scale, float angle);
    //! The angle in radians, taking a mirrored matrix into account.
    float get_rotation() const;

    bool operator==(const matrix& o) const;
    bool operator!=(const matrix& o) const { return !(*this == o); }

    float m[2][3];

private:
    void transform_by_general_inverse(point* result, const point& p) const;
};

} // namespace swfplayer
