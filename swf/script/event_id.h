#pragma once

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

//! An event of the player: its number, the key code of a key press and the
//! arguments its handler receives (null when it carries none).
struct event_id
{
    enum id_code
    {
        INVALID = 0,
        PRESS,
        RELEASE,
        RELEASE_OUTSIDE,
        ROLL_OVER,
        ROLL_OUT,
        DRAG_OVER,
        DRAG_OUT,
        KEY_PRESS,
        INITIALIZE,
        LOAD,
        UNLOAD,
        ENTER_FRAME,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        KEY_DOWN,
        KEY_UP,
        DATA,
        CONSTRUCT,
        SETFOCUS,
        KILLFOCUS,
        ON_LOAD_COMPLETE,
        ON_LOAD_ERROR,
        ON_LOAD_INIT,
        ON_LOAD_PROGRESS,
        ON_LOAD_START,
        EVENT_COUNT
    };

    unsigned char m_id;
    unsigned char m_key_code;
    array<as_value>* m_args;

    event_id() : m_id(INVALID), m_key_code(0), m_args(nullptr) {}
    event_id(id_code id, array<as_value>* args = nullptr)
        : m_id(static_cast<unsigned char>(id)), m_key_code(0), m_args(args)
    {}
    event_id(id_code id, unsigned char key_code)
        : m_id(static_cast<unsigned char>(id)), m_key_code(key_code), m_args(nullptr)
    {}

    bool operator==(const event_id& id) const
    {
        return m_id == id.m_id && m_key_code == id.m_key_code && m_args == id.m_args;
    }

    //! The name of the event's handler ("onPress" ...), the empty name for
    //! an unknown number.
    const bq_stringi& get_function_name() const;
};

//! Frees the table of handler names; the next lookup builds it again.
void clear_standard_fnames();

} // namespace swfplayer
