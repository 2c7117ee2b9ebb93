#pragma once

#include "swf/script/as_object.h"

namespace swfplayer
{

//! The Selection object: sends the focus to a display character and keeps
//! none of its own.
class as_selection : public as_object
{
public:
    explicit as_selection(player* owner) : as_object(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_SELECTION || as_object::is(class_id);
    }
};

//! The Selection object of a player.
as_object* selection_init(player* owner);

//! Selection.setFocus(target): true when the target is a character, which
//! then receives the set-focus event.
void as_selection_setfocus(const fn_call& fn);

} // namespace swfplayer
