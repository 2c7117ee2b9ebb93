/*
 * Parses, inverts, blends and compares 2-D affine transforms and applies them to rectangles.
 * Results pass through finite_or_zero where arithmetic could overflow, and parsing starts from the
 * identity so that omitted parts stay neutral.
 */
#include "swf/base/matrix.h"

#include <algorithm>
#include <cmath>

#include "swf/base/finite.h"
#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/base/stream.h"

namespace swfplayer
{

const matrix matrix::identity;

void matrix::read(stream* in)
{
    in->align();
    set_identity();
    if (in->read_uint(1)) {
        const int bits = static_cast<int>(in->read_uint(5));
        // Scale and skew are 16.16 fixed point: a raw 32768 gives 0.5. Translation below is taken
        // as whole units.
        m[0][0] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
        m[1][1] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
    }
    if (in->read_uint(1)) {
        const int bits = static_cast<int>(in->read_uint(5));
        // The skew terms come in the order m[1][0], then m[0][1].
        m[1][0] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
        m[0][1] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
    }
    const int bits = static_cast<int>(in->read_uint(5));
    if (bits > 0) {
        m[0][2] = static_cast<float>(in->read_sint(bits));
        m[1][2] = static_cast<float>(in->read_sint(bits));
    }
    // A matrix cut short by the end reads as none at all.
    if (in->has_failed())
        set_identity();
}

void matrix::transform(rect* r) const
{
    // All four corners are needed, since a rotation can make any of them an extreme; they are
    // copied because r is overwritten below.
    point corners[4] = {point(r->x_min, r->y_min), point(r->x_max, r->y_min),
                        point(r->x_max, r->y_max), point(r->x_min, r->y_max)};
    for (point& c : corners)
        transform(&c, c);
    r->x_min = r->x_max = corners[0].x;
    r->y_min = r->y_max = corners[0].y;
    for (const point& c : corners) {
        r->x_min = std::min(r->x_min, c.x);
        r->x_max = std::max(r->x_max, c.x);
        r->y_min = std::min(r->y_min, c.y);
        r->y_max = std::max(r->y_max, c.y);
    }
}

void matrix::set_inverse(const matrix& source)
{
    const matrix s = source; // the source may be this matrix
    const float d = s.m[1][1] * s.m[0][0] - s.m[0][1] * s.m[1][0];
    // Without this test a singular matrix would divide by zero.
    if (d == 0.0f) {
        set_identity();
        m[0][2] = finite_or_zero(-s.m[0][2]);
        m[1][2] = finite_or_zero(-s.m[1][2]);
        return;
    }
    const float i = 1.0f / d;
    m[0][0] = finite_or_zero(s.m[1][1] * i);
    m[1][1] = finite_or_zero(s.m[0][0] * i);
    m[0][1] = finite_or_zero(-s.m[0][1] * i);
    m[1][0] = finite_or_zero(-s.m[1][0] * i);
    // Uses the inverted linear terms just stored, so it must follow them. A scale of 2 with x
    // translation 10 has d = 4, giving scale 0.5 and translation -(0.5 * 10) = -5.
    m[0][2] = finite_or_zero(-(m[0][0] * s.m[0][2] + m[0][1] * s.m[1][2]));
    m[1][2] = finite_or_zero(-(m[1][0] * s.m[0][2] + m[1][1] * s.m[1][2]));
}

void matrix::transform_by_general_inverse(point* result, const point& p) const
{
    matrix inverse;
    inverse.set_inverse(*this);
    inverse.transform(result, p);
}

void matrix::set_lerp(const matrix& a, const matrix& b, float t)
{
    for (int row = 0; row < 2; ++row) {
        // t is not limited: 0 gives a, and values beyond 1 extrapolate past b.
        for (int col = 0; col < 3; ++col)
            m[row][col] = finite_or_zero(a.m[row][col] + t * (b.m[row][col] - a.m[row][col]));
    }
}

void matrix::set_scale_rotation(float x_scale, float y_scale, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0][0] = finite_or_zero(x_scale * c);
    m[0][1] = finite_or_zero(-y_scale * s);
    m[1][0] = finite_or_zero(x_scale * s);
    m[1][1] = finite_or_zero(y_scale * c);
}

float matrix::get_rotation() const
{
    const float determinant = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // A negative determinant means a mirrored matrix. With m[0][0] = -1, m[1][1] = 1 and no skew,
    // x becomes 1 and the angle 0 instead of pi.
    const float x = determinant < 0 ? -m[0][0] : m[0][0];
    return std::atan2(m[1][0], x);
}

bool matrix::operator==(const matrix& o) const
{
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Exact comparison, without tolerance: matrices differing only by rounding count as
            // different.
            if (m[row][col] != o.m[row][col])
                return false;
        }
    }
    return true;
}

} // namespace swfplayer
