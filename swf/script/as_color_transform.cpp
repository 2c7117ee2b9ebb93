/*
 * Exposes a colour transform to script as named numbers. A name is first turned into an id; ids 1
 * to 8 lead to one cell of the transform, "rgb" sets several cells at once, and other names fall
 * through to the ordinary object members. The constructor fills the same cells by position, so
 * argument order and id order must agree.
 */
#include "swf/script/as_color_transform.h"

#include <cmath>

#include "swf/base/swf_memory.h"
#include "swf/script/as_number.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

//! The field of ids 1 to 8: multipliers red, green, blue, alpha, then offsets.
float& field(cxform& cx, int id)
{
    // Id 2 is m[1][0] and id 6 is m[1][1]. Callers must keep ids 9 and 10 away, as they would
    // index past the four rows.
    return id <= COLOR_TRANSFORM_ALPHA_MULTIPLIER ? cx.m[id - 1][0] : cx.m[id - 5][1];
}

float finite_number(const as_value& v)
{
    // The test comes after the narrowing, so a number that turns infinite as a float is also
    // stored as 0.
    const float f = static_cast<float>(v.to_number());
    return std::isfinite(f) ? f : 0.0f;
}

} // namespace

as_color_transform_member get_color_transform_member(const bq_stringi& name)
{
    typedef hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> member_map;
    static const member_map s_color_transform_member_map = [] {
        member_map map;
        map.make_room_for(16);
        const char* const names[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                     "alphaMultiplier", "redOffset",       "greenOffset",
                                     "blueOffset",      "alphaOffset",     "rgb"};
        // Position decides the id, so the names must stay in the order of the enum, which starts
        // at 1.
        for (int i = 0; i < 9; ++i)
            map.add(names[i], i + 1);
        return map;
    }();
    int id = COLOR_TRANSFORM_OTHER;
    s_color_transform_member_map.get(name, &id);
    return static_cast<as_color_transform_member>(id);
}

bool as_color_transform::get_member(const bq_stringi& name, as_value* val)
{
    const int id = get_color_transform_member(name);
    if (id == COLOR_TRANSFORM_OTHER)
        return as_object::get_member(name, val);
    if (id == COLOR_TRANSFORM_RGB)
        val->set_undefined(); // write only
    else
        val->set_double(field(m_color_transform, id));
    return true;
}

bool as_color_transform::set_member(const bq_stringi& name, const as_value& val)
{
    const int id = get_color_transform_member(name);
    if (id == COLOR_TRANSFORM_OTHER)
        return as_object::set_member(name, val);
    if (id != COLOR_TRANSFORM_RGB) {
        field(m_color_transform, id) = finite_number(val);
        return true;
    }
    const int32_t rgb = to_int32(val.to_number());
    // Zero multipliers leave only the offsets: 0xFF8000 gives offsets 255, 128 and 0, with alpha
    // at 255.
    for (int c = 0; c < 4; ++c)
        m_color_transform.m[c][0] = 0;
    m_color_transform.m[0][1] = static_cast<float>((rgb >> 16) & 0xFF);
    m_color_transform.m[1][1] = static_cast<float>((rgb >> 8) & 0xFF);
    m_color_transform.m[2][1] = static_cast<float>(rgb & 0xFF);
    m_color_transform.m[3][1] = 255;
    return true;
}

void as_global_color_transform_ctor(const fn_call& fn)
{
    smart_ptr<as_color_transform> t(SWF_NEW as_color_transform(fn.get_player()));
    // Three arguments set just the red, green and blue multipliers; with more than eight, none is
    // applied.
    if (fn.nargs >= 1 && fn.nargs <= 8)
        for (int i = 0; i < fn.nargs; ++i)
            field(t->m_color_transform, i + 1) = finite_number(fn.arg(i));
    fn.result->set_as_object(t.get_ptr());
}

} // namespace swfplayer
