/*
 * Builds the Selection object and its setFocus method, which resolves its argument to a character
 * and sends that character the set-focus event.
 */
#include "swf/script/as_selection.h"

#include "swf/base/swf_memory.h"
#include "swf/script/as_environment.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

as_object* selection_init(player* owner)
{
    as_selection* selection = SWF_NEW as_selection(owner);
    selection->builtin_member("setFocus", as_value(as_selection_setfocus));
    return selection;
}

void as_selection_setfocus(const fn_call& fn)
{
    // False is written first so that every early return reports failure; it turns true only after
    // the event has been sent.
    fn.result->set_bool(false);
    if (!fn.this_ptr || !fn.this_ptr->is(AS_SELECTION) || fn.nargs < 1 || !fn.env)
        return;
    smart_ptr<as_object> target = fn.env->find_target(fn.arg(0));
    if (!target || !target->is(AS_CHARACTER))
        return;
    target->on_event(event_id(event_id::SETFOCUS));
    fn.result->set_bool(true);
}

} // namespace swfplayer
