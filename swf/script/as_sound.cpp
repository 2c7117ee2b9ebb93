/*
 * Creates script Sound objects and implements their methods. The constructor links a Sound to a
 * character when its first argument resolves to one; attachSound later searches that character, or
 * else the environment's current target, for the exported sample and logs an error if it finds
 * none.
 */
#include "swf/script/as_sound.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/character_def.h"
#include "swf/script/as_environment.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

// Checking the class before the cast gives null when the method is called on some other kind of
// object.
as_sound* sound_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_SOUND) ? static_cast<as_sound*>(fn.this_ptr) : nullptr;
}

} // namespace

as_sound::as_sound(player* owner) : as_object(owner), m_id(-1), m_is_loaded_sound(false)
{}

void as_global_sound_ctor(const fn_call& fn)
{
    smart_ptr<as_sound> sound(SWF_NEW as_sound(fn.get_player()));
    if (fn.nargs >= 1 && fn.env) {
        // An argument that finds no character is not an error: the Sound is still created, just
        // without a target.
        as_object* target = fn.env->find_target(fn.arg(0));
        if (target && target->is(AS_CHARACTER))
            sound->set_target(static_cast<character*>(target));
    }
    sound->builtin_member("attachSound", as_value(sound_attach));
    sound->builtin_member("start", as_value(sound_start));
    sound->builtin_member("stop", as_value(sound_stop));
    sound->builtin_member("setVolume", as_value(sound_volume));
    sound->builtin_member("loadSound", as_value(sound_load));
    // The second value holds no function, so this property has a getter and no setter.
    sound->builtin_member("position", as_value(as_value(get_position), as_value()));
    fn.result->set_as_object(sound.get_ptr());
}

void sound_attach(const fn_call& fn)
{
    as_sound* sound = sound_of(fn);
    if (!sound)
        return;
    if (fn.nargs < 1) {
        log_error("attach sound needs one argument\n");
        return;
    }
    // A target that is gone gives way to the current one.
    character* ch = sound->get_target();
    if (!ch)
        ch = fn.env ? fn.env->get_target() : nullptr;
    if (!ch)
        return;
    const character_def* def = ch->find_exported_resource(fn.arg(0).to_bq_string());
    // An export of another kind is reported in the same way as a name that is not exported at all.
    if (!def || !def->is(AS_SOUND_SAMPLE)) {
        log_error("sound sample is NULL\n");
        return;
    }
    // A sample's data lives with the sound handler, and none is installed:
    // the Sound keeps no handle of it.
}

void sound_start(const fn_call& fn)
{
    // Played through the sound handler only; none is installed.
}

void sound_stop(const fn_call& fn)
{}

void sound_volume(const fn_call& fn)
{
    if (sound_of(fn) && fn.nargs < 1)
        log_error("set volume of sound needs one argument\n");
}

void sound_load(const fn_call& fn)
{}

void get_position(const fn_call& fn)
{}

} // namespace swfplayer
