#pragma once

#include <cstdint>

#include "swf/script/as_object.h"
#include "swf/script/listener.h"

namespace swfplayer
{

//! The Key object: the key codes, the state of the keyboard and the key
//! listeners. Nothing in this player presses keys, so the state stays as
//! constructed.
class as_key : public as_object
{
public:
    explicit as_key(player* owner);

    bool is(int class_id) const override { return class_id == AS_KEY || as_object::is(class_id); }

    bool is_key_down(int code) const;
    int get_last_key_code() const { return m_last_key_pressed; }
    listener& get_listeners() { return m_listeners; }

private:
    uint8_t m_keymap[28];
    int m_last_key_pressed;
    listener m_listeners;
};

//! The Key object of a player.
as_object* key_init(player* owner);

void key_add_listener(const fn_call& fn);
void key_get_ascii(const fn_call& fn);
void key_get_code(const fn_call& fn);
void key_is_down(const fn_call& fn);
void key_is_toggled(const fn_call& fn);
void key_remove_listener(const fn_call& fn);

} // namespace swfplayer
