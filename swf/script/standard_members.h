#pragma once

#include "swf/base/bq_string.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class as_object;

//! Ids of the member names that characters, text fields and the environment
//! answer themselves; -1 for any other name.
enum as_standard_member
{
    M_INVALID_MEMBER = -1,
    M_X = 0,
    M_Y,
    M_XSCALE,
    M_YSCALE,
    M_CURRENTFRAME,
    M_TOTALFRAMES,
    M_ALPHA,
    M_VISIBLE,
    M_WIDTH,
    M_HEIGHT,
    M_ROTATION,
    M_TARGET,
    M_FRAMESLOADED,
    M_NAME,
    M_DROPTARGET,
    M_URL,
    M_HIGHQUALITY,
    M_FOCUSRECT,
    M_SOUNDBUFTIME,
    M_XMOUSE,
    M_YMOUSE,
    M_PARENT,
    M_TEXT,
    M_HTMLTEXT,
    M_TEXTWIDTH,
    M_TEXTHEIGHT,
    M_TEXTCOLOR,
    M_BORDER,
    M_MULTILINE,
    M_WORDWRAP,
    M_TYPE,
    M_BACKGROUNDCOLOR,
    M_UNDERSCORE_THIS,
    M_THIS,
    M_ROOT,
    MDOT,
    MDOT2,
    M_LEVEL0,
    M_GLOBAL,
    M_ENABLED,
    M_TEXTHEIGHTFACTOR,
    AS_STANDARD_MEMBER_COUNT
};

//! The kinds of built-in object, one method map each.
enum builtin_object
{
    BUILTIN_OBJECT = 0,
    BUILTIN_SPRITE = 1,
    BUILTIN_NUMBER = 2,
    BUILTIN_BOOLEAN = 3,
    BUILTIN_STRING = 4,
    BUILTIN_SCRIPT_FUNCTION = 5,
    BUILTIN_TEXTFIELD = 6,
    BUILTIN_ARRAY = 7,
    BUILTIN_COUNT = 8
};

//! The id of a standard member name (any letter case), or -1.
as_standard_member get_standard_member(const bq_stringi& name);
void clear_standard_property_map();

//! Enters a method (or getter property) into the map of its kind, creating
//! the map on first use.
void add_builtin(builtin_object kind, const bq_stringi& name, const as_value& val);
//! One bit per kind for each name hash (its low six bits) of a method in
//! that kind's map: a clear bit says the name is not there.
extern uint64_t s_standard_method_bits[BUILTIN_COUNT];
inline uint64_t builtin_hash_bit(const bq_stringi& name)
{
    return uint64_t(1) << (name.get_hash() & 63);
}
//! The map lookup behind get_builtin, past the bit test.
bool find_builtin(builtin_object kind, const bq_stringi& name, as_value* val);
//! Looks a name up in the map of a kind; out receives the value when found.
//! Most names fail the bit test, inline, without a call.
inline bool get_builtin(builtin_object kind, const bq_stringi& name, as_value* val)
{
    return (s_standard_method_bits[kind] & builtin_hash_bit(name)) && find_builtin(kind, name, val);
}
void clear_standard_method_map();

//! The member named by an AVM1 property number (0 to 21), read through the
//! object's member lookup; undefined, with a log line, for other numbers.
as_value get_property(as_object* obj, int prop_number);
void set_property(as_object* obj, int prop_number, const as_value& val);

//! Fills the method maps of the built-in kinds; the menu layer calls it once
//! at start-up.
void standard_method_map_init();

} // namespace swfplayer
