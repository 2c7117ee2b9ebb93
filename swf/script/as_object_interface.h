#pragma once

#include "swf/base/ref_counted.h"

namespace swfplayer
{

//! Class ids answered by the class test `is`; one numbering serves objects
//! and definitions.
enum as_class_id
{
    AS_OBJECT = 0,
    AS_CHARACTER = 1,
    AS_SPRITE = 2,
    AS_FUNCTION = 3,
    AS_C_FUNCTION = 4,
    AS_S_FUNCTION = 5,
    AS_3_FUNCTION = 6,
    AS_MOVIE_DEF_IMPL = 7,
    AS_MOVIE_DEFINITION_SUB = 8,
    AS_CHARACTER_DEF = 9,
    AS_SPRITE_DEFINITION = 10,
    AS_SOUND_SAMPLE = 12,
    AS_KEY = 14,
    AS_ARRAY = 15,
    AS_COLOR = 16,
    AS_SOUND = 17,
    AS_FONT = 18,
    AS_CANVAS = 19,
    AS_SELECTION = 22,
    AS_POINT = 23,
    AS_MATRIX = 24,
    AS_TRANSFORM = 25,
    AS_COLOR_TRANSFORM = 26,
    AS_NETCONNECTION = 27,
    AS_LISTENER = 28,
    AS_DATE = 29,
    AS_EDIT_TEXT = 30,
    AS_BITMAP_CHARACTER = 31,
    AS_TEXTFORMAT = 33,
    AS_MCLOADER = 34,
    AS_TIMER = 35,
    AS_EVENT = 37,
    AS_MOUSE_EVENT = 38
};

//! Base of every ActionScript object: the class test that the player uses
//! instead of run-time type information. Every class answers true for its own
//! id and for the ids of its bases.
class as_object_interface : public ref_counted
{
public:
    virtual ~as_object_interface() {}
    virtual bool is(int class_id) const = 0;
};

} // namespace swfplayer
