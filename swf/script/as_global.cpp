/*
 * Implements native global functions that read their arguments from the call record and, where
 * they answer, write to its result. The interval pair shares the timer object:
 * as_global_setinterval hands it to the script, and as_global_clearinterval takes that object
 * back. as_global_assetpropflags edits flag bits on members an object already has and adds no
 * members.
 */
#include "swf/script/as_global.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_number.h"
#include "swf/script/as_object.h"
#include "swf/script/as_timer.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

void as_global_trace(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_msg("%s\n", "undefined");
        return;
    }
    const as_value& v = fn.arg(0);
    log_msg("%s\n", v.is_undefined() ? "undefined" : v.to_string());
}

void as_global_setinterval(const fn_call& fn)
{
    // Null is the answer for the early returns below; a callable method found on the object
    // replaces it with a timer.
    fn.result->set_as_object(nullptr);
    if (fn.nargs <= 2)
        return;
    as_object* owner = fn.arg(0).to_object();
    if (!owner || owner->is(AS_FUNCTION))
        return;
    as_value func;
    if (!owner->get_member(bq_stringi(fn.arg(1).to_bq_string()), &func) || !func.is_function())
        return;
    fn.result->set_as_object(SWF_NEW as_timer(func, fn.arg(2).to_number(), fn));
}

void as_global_clearinterval(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    as_object* obj = fn.arg(0).to_object();
    if (obj && obj->is(AS_TIMER))
        static_cast<as_timer*>(obj)->clear();
}

void as_global_assetpropflags(const fn_call& fn)
{
    player* p = fn.get_player();
    root* r = p ? p->get_root() : nullptr;
    const int version = r ? r->get_movie_version() : 0;

    as_object* obj = fn.nargs >= 1 ? fn.arg(0).to_object() : nullptr;
    if (!obj) {
        log_error("error: assetpropflags for NULL object\n");
        return;
    }
    as_object* names = fn.nargs >= 2 ? fn.arg(1).to_object() : nullptr;
    int set = fn.nargs >= 3 ? (to_int32(fn.arg(2).to_number()) & 7) : 0;
    int clear;
    // With exactly three arguments the clear mask depends on the movie version: 7 for version 5,
    // so that set replaces the low three bits, and otherwise 0, so that set adds to them.
    if (fn.nargs == 3)
        clear = version == 5 ? 7 : 0;
    else
        clear = fn.nargs >= 4 ? (to_int32(fn.arg(3).to_number()) & 7) : 0;
    // With both masks empty, bit 0 is set on all members and a given name list is dropped.
    if (set == 0 && clear == 0) {
        set = 1;
        names = nullptr;
    }

    as_object::member_hash* members = obj->get_members();
    if (!members)
        return;
    const auto change = [&](as_value& v) {
        // Clearing comes before setting, so a bit in both masks ends up set: flags 6 with clear 3
        // and set 1 give 5.
        obj->set_member_flags(&v, static_cast<unsigned char>((v.get_flags() & ~clear) | set));
    };
    if (!names) {
        for (as_object::member_hash::iterator it = members->begin(); it != members->end(); ++it)
            change(it->second);
        return;
    }
    as_object::member_hash* name_members = names->get_members();
    if (!name_members)
        return;
    // Names come from the values of the list object, not from its keys; a name the target lacks is
    // skipped.
    for (as_object::member_hash::iterator it = name_members->begin(); it != name_members->end();
         ++it) {
        if (!it->second.is_string())
            continue;
        const int slot = members->find(bq_stringi(it->second.to_bq_string()));
        if (slot >= 0)
            change(members->entry_at(slot).second);
    }
}

void as_global_get_version(const fn_call& fn)
{
    fn.result->set_string(get_swfplayer_version());
}

} // namespace swfplayer
