/*
 * Gives scripts a two-dimensional point with add, subtract and normalize. The coordinates live in
 * two floats outside the member table, so get_member and set_member catch their names before
 * passing others to as_object, and length is worked out on each read. add and subtract make a new
 * point; normalize changes the one it is called on.
 */
#include "swf/script/as_point.h"

#include <cmath>

#include "swf/base/point.h"
#include "swf/base/swf_memory.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

as_point* point_of(as_object* obj)
{
    return obj && obj->is(AS_POINT) ? static_cast<as_point*>(obj) : nullptr;
}

//! The Point of this and of argument 0, both needed by add and subtract.
bool operands(const fn_call& fn, as_point** self, as_point** other)
{
    // Checked before argument 0 is read. On this path the outputs stay unset, so callers may use
    // them only after true.
    if (fn.nargs < 1)
        return false;
    *self = point_of(fn.this_ptr);
    *other = point_of(fn.arg(0).to_object());
    return *self && *other;
}

} // namespace

as_point::as_point(player* owner, float x, float y) : as_object(owner), m_x(x), m_y(y)
{
    builtin_member("add", as_value(as_point_add));
    builtin_member("subtract", as_value(as_point_subtract));
    builtin_member("normalize", as_value(as_point_normalize));
}

bool as_point::get_member(const bq_stringi& name, as_value* val)
{
    if (name == "x")
        val->set_double(m_x);
    else if (name == "y")
        val->set_double(m_y);
    else if (name == "length")
        val->set_double(point(m_x, m_y).get_length());
    else
        return as_object::get_member(name, val);
    return true;
}

bool as_point::set_member(const bq_stringi& name, const as_value& val)
{
    // Numbers are narrowed to float, so 0.1 reads back as about 0.10000000149.
    if (name == "x")
        m_x = static_cast<float>(val.to_number());
    else if (name == "y")
        m_y = static_cast<float>(val.to_number());
    else
        return as_object::set_member(name, val);
    return true;
}

void as_global_point_ctor(const fn_call& fn)
{
    float x = 0;
    float y = 0;
    // Any other argument count gives the point (0, 0).
    if (fn.nargs == 2) {
        x = static_cast<float>(fn.arg(0).to_number());
        y = static_cast<float>(fn.arg(1).to_number());
    }
    fn.result->set_as_object(SWF_NEW as_point(fn.get_player(), x, y));
}

void as_point_add(const fn_call& fn)
{
    as_point* p;
    as_point* q;
    if (operands(fn, &p, &q))
        fn.result->set_as_object(
            SWF_NEW as_point(fn.get_player(), p->m_x + q->m_x, p->m_y + q->m_y));
}

void as_point_subtract(const fn_call& fn)
{
    as_point* p;
    as_point* q;
    if (operands(fn, &p, &q))
        fn.result->set_as_object(
            SWF_NEW as_point(fn.get_player(), p->m_x - q->m_x, p->m_y - q->m_y));
}

void as_point_normalize(const fn_call& fn)
{
    as_point* p = point_of(fn.this_ptr);
    if (!p || fn.nargs < 1)
        return;
    const float length = static_cast<float>(fn.arg(0).to_number());
    if (length == 0)
        return;
    const float squares = p->m_x * p->m_x + p->m_y * p->m_y;
    // For (3, 4) and length 10 the root is 5 and f is 2, giving (6, 8). A negative length turns
    // the point round.
    const float f = static_cast<float>(length / std::sqrt(static_cast<double>(squares)));
    p->m_x *= f;
    p->m_y *= f;
}

} // namespace swfplayer
