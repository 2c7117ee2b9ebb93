/*
 * Restarts or hides a whole movie through its root character, which is looked up anew on each call
 * and never kept.
 */
#include "game/menus/MovieRoot.h"

#include "swf/movie/root.h"

namespace utils
{

void rewind(DavevuVA& movie, swfplayer::character::play_state state)
{
    if (swfplayer::root* root = movie.GetRoot()) {
        root->goto_frame(0);
        root->set_play_state(state);
    }
}

void setRootVisible(DavevuVA& movie, bool visible)
{
    if (swfplayer::root* root = movie.GetRoot())
        root->set_visible(visible);
}

} // namespace utils
