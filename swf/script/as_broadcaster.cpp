/*
 * Turns an ordinary object into a holder of listeners. Initialising stores a new list under
 * "_listeners" and puts the natives beside it. Those natives find the list again by that name on
 * their this-object, so they do nothing when it is absent or of another class.
 */
#include "swf/script/as_broadcaster.h"

#include "swf/base/swf_memory.h"
#include "swf/script/as_listener.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

//! The "_listeners" list of the call's this-object, when it has one.
as_listener* listeners_of(const fn_call& fn)
{
    if (!fn.this_ptr)
        return nullptr;
    as_value val;
    if (!fn.this_ptr->get_member(bq_stringi("_listeners"), &val))
        return nullptr;
    as_object* obj = val.to_object();
    // Script can store any value under this name, so the class is tested before the cast.
    return obj && obj->is(AS_LISTENER) ? static_cast<as_listener*>(obj) : nullptr;
}

} // namespace

as_object* broadcaster_init(player* owner)
{
    as_object* obj = SWF_NEW as_object(owner);
    obj->builtin_member("initialize", as_value(as_broadcaster_initialize));
    return obj;
}

void as_broadcaster_initialize(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    as_object* obj = fn.arg(0).to_object();
    if (!obj)
        return;
    // Each call makes a new list; initialising an object again puts an empty list in place of the
    // one it had.
    obj->set_member("_listeners", as_value(SWF_NEW as_listener(fn.get_player())));
    obj->set_member("addListener", as_value(as_broadcast_addlistener));
    obj->set_member("removeListener", as_value(as_broadcast_removelistener));
    obj->set_member("broadcastMessage", as_value(as_broadcast_sendmessage));
}

void as_broadcast_addlistener(const fn_call& fn)
{
    as_listener* list = listeners_of(fn);
    if (list && fn.nargs >= 1)
        list->add(fn.arg(0).to_object());
}

void as_broadcast_removelistener(const fn_call& fn)
{
    as_listener* list = listeners_of(fn);
    if (list && fn.nargs >= 1)
        list->remove(fn.arg(0).to_object());
}

void as_broadcast_sendmessage(const fn_call& fn)
{
    // Found and tested like the others; no listener is called.
    listeners_of(fn);
}

} // namespace swfplayer
