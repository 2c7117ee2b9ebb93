#pragma once

#include "swf/script/as_event.h"

namespace swfplayer
{

//! flash.Events.MouseEvent: only the name of the click event.
class as_mouse_event : public as_event
{
public:
    explicit as_mouse_event(player* owner) : as_event(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_MOUSE_EVENT || as_event::is(class_id);
    }
};

//! The MouseEvent object, its CLICK reading "click".
as_object* mouse_event_init(player* owner);

} // namespace swfplayer
