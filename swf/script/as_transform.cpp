/*
 * Gives a display character's colour transform a script object whose member access is steered by
 * name. Names are mapped to ids first: colorTransform is stored and passed on to the character,
 * the other known names are accepted without effect, and unknown names behave as ordinary members.
 */
#include "swf/script/as_transform.h"

#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/script/as_color_transform.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target)
{}

as_transform_member get_transform_member(const bq_stringi& name)
{
    typedef hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> member_map;
    static const member_map s_transform_member_map = [] {
        member_map map;
        const char* const names[] = {"colorTransform", "concatenatedColorTransform", "matrix",
                                     "concatenatedMatrix", "pixelBounds"};
        // Ids are positions plus one, so this list must keep the order of the enum, which starts
        // at 1.
        for (int i = 0; i < 5; ++i)
            map.add(names[i], i + 1);
        return map;
    }();
    // A name missing from the map leaves this default in place.
    int id = TRANSFORM_OTHER;
    s_transform_member_map.get(name, &id);
    return static_cast<as_transform_member>(id);
}

bool as_transform::get_member(const bq_stringi& name, as_value* val)
{
    switch (get_transform_member(name)) {
    case TRANSFORM_COLOR_TRANSFORM:
        // Reads as null, not undefined, before a transform has been set.
        if (!as_object::get_member(name, val))
            val->set_as_object(nullptr);
        return true;
    case TRANSFORM_OTHER:
        return as_object::get_member(name, val);
    default:
        return true; // known, but nothing to report
    }
}

bool as_transform::set_member(const bq_stringi& name, const as_value& val)
{
    switch (get_transform_member(name)) {
    case TRANSFORM_COLOR_TRANSFORM: {
        as_object* obj = val.to_object();
        // Anything else than a ColorTransform has no numbers to give.
        as_color_transform* c =
            obj && obj->is(AS_COLOR_TRANSFORM) ? static_cast<as_color_transform*>(obj) : nullptr;
        // Any other value is stored as null, and the character then keeps the transform it has.
        // The flag keeps the member out of enumeration.
        as_value hidden(c);
        hidden.set_flags(as_value::DONT_ENUM);
        as_object::set_member(name, hidden);
        // The target is held weakly and may have died; the member is stored all the same.
        if (c && m_target)
            m_target->set_cxform(c->m_color_transform);
        return true;
    }
    case TRANSFORM_OTHER:
        return as_object::set_member(name, val);
    default:
        return true;
    }
}

void as_global_transform_ctor(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    as_object* obj = fn.arg(0).to_object();
    // The cast below relies on this test; another kind of argument answers null.
    if (!obj || !obj->is(AS_CHARACTER)) {
        fn.result->set_as_object(nullptr);
        return;
    }
    fn.result->set_as_object(SWF_NEW as_transform(fn.get_player(), static_cast<character*>(obj)));
}

} // namespace swfplayer
