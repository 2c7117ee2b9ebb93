#pragma once

#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"

// The root of a menu's or a HUD widget's movie, as every screen handles it;
// a movie not built yet (no root) is left alone.

namespace utils
{

//! Back to frame 0 in the given play state: where a movie starts whenever it
//! is shown again.
void rewind(DavevuVA& movie, swfplayer::character::play_state state);

//! Shows or hides the whole movie.
void setRootVisible(DavevuVA& movie, bool visible);

} // namespace utils
