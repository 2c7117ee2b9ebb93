#pragma once

#include "swf/base/weak_ptr.h"
#include "swf/script/as_object.h"

namespace swfplayer
{

class character;

//! Sound: plays a sound through the player's sound handler. The player
//! installs none, so every operation that needs one does nothing.
class as_sound : public as_object
{
public:
    explicit as_sound(player* owner);

    bool is(int class_id) const override { return class_id == AS_SOUND || as_object::is(class_id); }

    int get_handle() const { return m_id; }
    bool is_loaded() const { return m_is_loaded_sound; }
    //! The character given at construction, or null once it has died.
    character* get_target() const { return m_target.get_ptr(); }
    void set_target(character* target) { m_target = target; }

private:
    int m_id;
    bool m_is_loaded_sound;
    weak_ptr<character> m_target;
};

void as_global_sound_ctor(const fn_call& fn);
void sound_attach(const fn_call& fn);
void sound_start(const fn_call& fn);
void sound_stop(const fn_call& fn);
void sound_volume(const fn_call& fn);
void sound_load(const fn_call& fn);
//! The getter of "position": the play position, written only with a handler.
void get_position(const fn_call& fn);

} // namespace swfplayer
