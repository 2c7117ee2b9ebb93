/*
 * Answers scripts that probe for video: a connection object whose connect method reports on its
 * argument alone, and a stream constructor that only logs.
 */
#include "swf/script/as_netconnection.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

as_netconnection::as_netconnection(player* owner) : as_object(owner)
{
    as_object::set_member("connect", as_value(as_netconnection_connect));
}

void as_global_netconnection_ctor(const fn_call& fn)
{
    fn.result->set_as_object(SWF_NEW as_netconnection(fn.get_player()));
}

void as_netconnection_connect(const fn_call& fn)
{
    // Script null arrives as an object value with a null pointer.
    const bool null_argument =
        fn.nargs == 1 && fn.arg(0).is_object() && fn.arg(0).to_object() == nullptr;
    fn.result->set_bool(null_argument);
}

void as_global_netstream_ctor(const fn_call& fn)
{
    log_error("video requires FFMPEG library\n");
}

} // namespace swfplayer
