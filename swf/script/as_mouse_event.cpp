/*
 * Makes a fresh as_mouse_event and gives it a CLICK member that for-in skips.
 */
#include "swf/script/as_mouse_event.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

as_object* mouse_event_init(player* owner)
{
    as_mouse_event* event = SWF_NEW as_mouse_event(owner);
    event->builtin_member("CLICK", as_value("click"));
    return event;
}

} // namespace swfplayer
