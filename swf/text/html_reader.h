#pragma once

#include "swf/base/array.h"
#include "swf/text/edit_text_character.h"

namespace swfplayer
{

//! The HTML subset of text fields: p, font (face, color, size), b, i, u and
//! img. Text between tags is laid out with the attributes on top of a stack
//! that the tags push and any closing tag pops.
class html_reader
{
public:
    static void parse(array<edit_text_character::text_attributes>* stack,
                      edit_text_character* field);
};

} // namespace swfplayer
