/*
 * Builds the events object by hanging the result of mouse_event_init on it as a built-in member.
 */
#include "swf/script/as_event.h"

#include "swf/base/swf_memory.h"
#include "swf/script/as_mouse_event.h"

namespace swfplayer
{

as_object* event_init(player* owner)
{
    as_event* events = SWF_NEW as_event(owner);
    events->builtin_member("MouseEvent", as_value(mouse_event_init(owner)));
    return events;
}

} // namespace swfplayer
