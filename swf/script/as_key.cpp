/*
 * Implements the Key object and its script functions. key_init fills a new object with code
 * constants and native methods. When a script calls a method that needs the object, key_of checks
 * that the receiver is a Key before the bitmap, the last code or the listeners are touched. On
 * another receiver key_get_code and key_is_down leave the result as it was, while key_get_ascii
 * has already set it to undefined.
 */
#include "swf/script/as_key.h"

#include <cstring>

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/as_number.h"
#include "swf/script/builtin_helpers.h"

namespace swfplayer
{

namespace
{

as_key* key_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_KEY) ? static_cast<as_key*>(fn.this_ptr) : nullptr;
}

} // namespace

as_key::as_key(player* owner) : as_object(owner), m_last_key_pressed(0)
{
    // A cleared bitmap means that no key counts as down, and the zero last code makes
    // key_get_ascii answer undefined.
    std::memset(m_keymap, 0, sizeof(m_keymap));
}

bool as_key::is_key_down(int code) const
{
    // The unsigned cast turns a negative code into a very large one, so a single comparison covers
    // both ends. The bitmap has 28 * 8 = 224 bits, so code 222 still falls inside it.
    if (static_cast<unsigned>(code) > 222)
        return false;
    // Each key has one bit: code 37 is byte 4, bit 5.
    return (m_keymap[code >> 3] >> (code & 7)) & 1;
}

as_object* key_init(player* owner)
{
    as_key* key = SWF_NEW as_key(owner);
    reserve_members(key, 32);
    static const struct
    {
        const char* name;
        int code;
    } codes[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
                 {"DOWN", 40},     {"END", 35},      {"ENTER", 13},   {"ESCAPE", 27},
                 {"HOME", 36},     {"INSERT", 45},   {"LEFT", 37},    {"PGDN", 34},
                 {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},
                 {"TAB", 9},       {"UP", 38}};
    for (const auto& c : codes)
        key->set_member(c.name, as_value(c.code));
    key->builtin_member("addListener", as_value(key_add_listener));
    key->builtin_member("getAscii", as_value(key_get_ascii));
    key->builtin_member("getCode", as_value(key_get_code));
    key->builtin_member("isDown", as_value(key_is_down));
    key->builtin_member("isToggled", as_value(key_is_toggled));
    key->builtin_member("removeListener", as_value(key_remove_listener));
    return key;
}

void key_add_listener(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_add_listener needs one argument (the listener object)\n");
        return;
    }
    as_object* obj = fn.arg(0).to_object();
    if (!obj) {
        log_error("key_add_listener passed a NULL object; ignored\n");
        return;
    }
    if (as_key* key = key_of(fn))
        key->get_listeners().add(obj);
}

void key_get_ascii(const fn_call& fn)
{
    fn.result->set_undefined();
    as_key* key = key_of(fn);
    // Zero is the state before a key is recorded, and it must read as undefined, not as an empty
    // string.
    if (key && key->get_last_key_code() > 0) {
        const char s[2] = {static_cast<char>(key->get_last_key_code() & 0xFF), 0};
        fn.result->set_string(s);
    }
}

void key_get_code(const fn_call& fn)
{
    if (as_key* key = key_of(fn))
        fn.result->set_double(key->get_last_key_code());
}

void key_is_down(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_is_down needs one argument (the key code)\n");
        return;
    }
    if (as_key* key = key_of(fn))
        fn.result->set_bool(key->is_key_down(to_int32(fn.arg(0).to_number())));
}

void key_is_toggled(const fn_call& fn)
{
    fn.result->set_bool(false);
}

void key_remove_listener(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_remove_listener needs one argument (the listener object)\n");
        return;
    }
    if (as_key* key = key_of(fn))
        key->get_listeners().remove(fn.arg(0).to_object());
}

} // namespace swfplayer
