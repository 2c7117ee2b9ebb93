/*
 * Implements a 2-D affine matrix for scripts. as_global_matrix_ctor creates an as_matrix, whose
 * own constructor attaches the methods, and each method finds its receiver through matrix_of and
 * does nothing when that gives null. Translate, rotate, scale and concat build or take a second
 * matrix and fold it into the receiver with apply_after. Invert also works in place, while clone
 * and transformPoint return new objects.
 */
#include "swf/script/as_matrix.h"

#include "swf/base/finite.h"
#include "swf/base/swf_memory.h"
#include "swf/script/as_point.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

as_matrix* matrix_of(as_object* obj)
{
    return obj && obj->is(AS_MATRIX) ? static_cast<as_matrix*>(obj) : nullptr;
}

float float_arg(const fn_call& fn, int i)
{
    return static_cast<float>(fn.arg(i).to_number());
}

//! The matrix becomes a after itself: its own mapping first, then a's.
void apply_after(as_matrix* self, const matrix& a)
{
    // The order of the product matters: a scale by 2 followed by a translation by 10 must send x =
    // 3 to 16, and the reverse order would give 26.
    matrix result = a;
    result.concatenate(self->m_matrix);
    self->m_matrix = result;
}

} // namespace

as_matrix::as_matrix(player* owner) : as_object(owner)
{
    builtin_member("translate", as_value(as_matrix_translate));
    builtin_member("rotate", as_value(as_matrix_rotate));
    builtin_member("scale", as_value(as_matrix_scale));
    builtin_member("concat", as_value(as_matrix_concat));
    builtin_member("clone", as_value(as_matrix_clone));
    builtin_member("invert", as_value(as_matrix_invert));
    builtin_member("transformPoint", as_value(as_matrix_transformPoint));
}

void as_global_matrix_ctor(const fn_call& fn)
{
    smart_ptr<as_matrix> m(SWF_NEW as_matrix(fn.get_player()));
    // Arguments in the order a, b, c, d, tx, ty.
    float* const components[6] = {&m->m_matrix.m[0][0], &m->m_matrix.m[0][1], &m->m_matrix.m[1][0],
                                  &m->m_matrix.m[1][1], &m->m_matrix.m[0][2], &m->m_matrix.m[1][2]};
    // Missing arguments leave the identity's value in place, and arguments after the sixth are
    // ignored.
    for (int i = 0; i < fn.nargs && i < 6; ++i)
        *components[i] = finite_or_zero(float_arg(fn, i));
    fn.result->set_as_object(m.get_ptr());
}

void as_matrix_translate(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 2)
        return;
    const float dx = float_arg(fn, 0);
    const float dy = float_arg(fn, 1);
    // The point (dx, dy) through the identity: an infinity meets a 0 there.
    matrix a;
    // The zero products affect infinite input: dy * 0.0f is NaN when dy is infinite, so
    // finite_or_zero receives a NaN here even if dx is an ordinary number.
    a.m[0][2] = finite_or_zero(dy * 0.0f + dx * 1.0f + 0.0f);
    a.m[1][2] = finite_or_zero(dy * 1.0f + dx * 0.0f + 0.0f);
    apply_after(self, a);
}

void as_matrix_scale(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 2)
        return;
    matrix a;
    // The third argument is the angle, 0 here so that only the scales act; as_matrix_rotate makes
    // the same call with both scales at 1.
    a.set_scale_rotation(float_arg(fn, 0), float_arg(fn, 1), 0.0f);
    apply_after(self, a);
}

void as_matrix_rotate(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 1)
        return;
    matrix a;
    a.set_scale_rotation(1.0f, 1.0f, float_arg(fn, 0));
    apply_after(self, a);
}

void as_matrix_concat(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    as_matrix* other = fn.nargs >= 1 ? matrix_of(fn.arg(0).to_object()) : nullptr;
    // A matrix may be concatenated with itself, because apply_after works on a copy and assigns
    // last: a scale of 2 becomes 4.
    if (self && other)
        apply_after(self, other->m_matrix);
}

void as_matrix_clone(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self)
        return;
    as_matrix* copy = SWF_NEW as_matrix(fn.get_player());
    copy->m_matrix = self->m_matrix;
    fn.result->set_as_object(copy);
}

void as_matrix_invert(const fn_call& fn)
{
    // Source and destination are the same matrix, so set_inverse must not overwrite a coefficient
    // that it still has to read.
    if (as_matrix* self = matrix_of(fn.this_ptr))
        self->m_matrix.set_inverse(self->m_matrix);
}

void as_matrix_transformPoint(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    as_object* arg = fn.nargs >= 1 ? fn.arg(0).to_object() : nullptr;
    if (!self || !arg || !arg->is(AS_POINT))
        return;
    const as_point* p = static_cast<as_point*>(arg);
    const float(&m)[2][3] = self->m_matrix.m;
    // Row 0 gives x, row 1 gives y, and column 2 is the offset: a scale of 2 with offset (10, 0)
    // sends (3, 4) to (16, 8).
    const float x = m[0][1] * p->m_y + m[0][0] * p->m_x + m[0][2];
    const float y = m[1][1] * p->m_y + m[1][0] * p->m_x + m[1][2];
    fn.result->set_as_object(SWF_NEW as_point(fn.get_player(), x, y));
}

} // namespace swfplayer
