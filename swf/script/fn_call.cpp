/*
 * Maps a native's argument numbers to stack slots and finds its player.
 */
#include "swf/script/fn_call.h"

#include "swf/movie/player.h"
#include "swf/script/as_environment.h"

namespace swfplayer
{

as_value& fn_call::arg(int n) const
{
    // With first_arg_bottom_index 7, argument 2 is bottom(5).
    return env->bottom(first_arg_bottom_index - n);
}

player* fn_call::get_player() const
{
    return env ? env->get_player() : nullptr;
}

root* fn_call::get_root() const
{
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

} // namespace swfplayer
