#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! A record of text attributes, kept as ordinary members named after the
//! constructor's arguments; text fields read and fill it by name.
class as_textformat : public as_object
{
public:
    explicit as_textformat(player* owner) : as_object(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_TEXTFORMAT || as_object::is(class_id);
    }
};

//! The attribute names in the order of the constructor's arguments.
extern const char* const s_textformat_arg_names[13];

//! new TextFormat(font, size, color, bold, italic, underline, url, target,
//! align, leftMargin, rightMargin, indent, leading); attributes without an
//! argument stay absent.
void as_global_textformat_ctor(const fn_call& fn);

} // namespace swfplayer
