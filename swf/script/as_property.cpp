/*
 * Runs a property's accessors as ordinary script calls. Each call gets a fresh environment from
 * the target's player and the target as its this value; a setter also finds the new value on that
 * environment's stack.
 */
#include "swf/script/as_property.h"

#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

player* player_of(as_object* target)
{
    return target ? target->get_player() : nullptr;
}

} // namespace

as_property::as_property(const as_value& getter, const as_value& setter)
    : m_getter(getter.to_function()), m_setter(setter.to_function())
{}

void as_property::get(as_object* target, as_value* out) const
{
    if (!m_getter)
        return;
    // These local references keep the function and the target alive if the script replaces the
    // property or drops the object while it runs.
    smart_ptr<as_function> getter = m_getter;
    smart_ptr<as_object> hold = target;
    as_environment env(player_of(target));
    as_value this_value(target);
    fn_call fn(out, target, &this_value, &env, 0, 0);
    (*getter)(fn);
}

void as_property::set(as_object* target, const as_value& val)
{
    as_environment env(player_of(target));
    env.push(val);
    if (!m_setter)
        return;
    smart_ptr<as_function> setter = m_setter;
    smart_ptr<as_object> hold = target;
    as_value this_value(target);
    fn_call fn(nullptr, target, &this_value, &env, 1, env.get_top_index());
    (*setter)(fn);
}

} // namespace swfplayer
