#include "swf/script/as_sound.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/character_def.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sound_sample.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_number.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

as_sound* sound_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_SOUND) ? static_cast<as_sound*>(fn.this_ptr) : nullptr;
}

} // namespace

as_sound::as_sound(player* owner) : as_object(owner), m_id(-1), m_is_loaded_sound(false)
{}

void as_sound::attach_handle(int handle)
{
    if (m_is_loaded_sound && m_id >= 0)
        if (sound_handler* handler = get_sound_handler())
            handler->free_sample(m_id);
    m_id = handle;
    m_is_loaded_sound = false;
}

void as_global_sound_ctor(const fn_call& fn)
{
    smart_ptr<as_sound> sound(SWF_NEW as_sound(fn.get_player()));
    if (fn.nargs >= 1 && fn.env) {
        as_object* target = fn.env->find_target(fn.arg(0));
        if (target && target->is(AS_CHARACTER))
            sound->set_target(static_cast<character*>(target));
    }
    sound->builtin_member("attachSound", as_value(sound_attach));
    sound->builtin_member("start", as_value(sound_start));
    sound->builtin_member("stop", as_value(sound_stop));
    sound->builtin_member("setVolume", as_value(sound_volume));
    sound->builtin_member("loadSound", as_value(sound_load));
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
    if (!def || !def->is(AS_SOUND_SAMPLE)) {
        log_error("sound sample is NULL\n");
        return;
    }
    sound->attach_handle(static_cast<const sound_sample*>(def)->get_handle());
}

void sound_start(const fn_call& fn)
{
    as_sound* sound = sound_of(fn);
    sound_handler* handler = get_sound_handler();
    if (!sound || !handler)
        return;
    // The offset is read but not used.
    if (fn.nargs >= 1)
        fn.arg(0).to_number();
    const int loops = fn.nargs >= 2 ? to_int32(fn.arg(1).to_number()) : 0;
    handler->start_sample(sound->get_handle(), loops);
}

void sound_stop(const fn_call& fn)
{
    as_sound* sound = sound_of(fn);
    sound_handler* handler = get_sound_handler();
    if (sound && handler)
        handler->stop_sample(sound->get_handle());
}

void sound_volume(const fn_call& fn)
{
    as_sound* sound = sound_of(fn);
    if (!sound)
        return;
    if (fn.nargs < 1) {
        log_error("set volume of sound needs one argument\n");
        return;
    }
    const int volume = to_int32(fn.arg(0).to_number());
    if (static_cast<uint32_t>(volume) > 100)
        return;
    if (sound_handler* handler = get_sound_handler())
        handler->set_sample_volume(sound->get_handle(), volume);
}

void sound_load(const fn_call& fn)
{
    // The sound handler loads samples from memory only; it has no way to
    // load a sound file, so loadSound leaves the Sound as it is.
}

void get_position(const fn_call& fn)
{
    as_sound* sound = sound_of(fn);
    sound_handler* handler = get_sound_handler();
    if (sound && handler)
        fn.result->set_double(handler->get_sample_position(sound->get_handle()));
}

} // namespace swfplayer
