#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "game/input/TouchScreenBase.h"

class DavevuVA;

//! Feeds the hub's touches to every attached movie as its cursor 0, through
//! one touch listener of priority 1 per movie path that never absorbs a
//! touch. A null movie makes every operation do nothing.
class MenuCursorUpdater
{
public:
    static void attach(const std::shared_ptr<DavevuVA>& fx);
    static void detach(const std::shared_ptr<DavevuVA>& fx);
    //! Unregisters every listener and empties the map.
    static void detachAll();
    static void pause(const std::shared_ptr<DavevuVA>& fx);
    static void resume(const std::shared_ptr<DavevuVA>& fx);

    //! The listener of the movie's path, or null.
    static TouchScreenBase::Listener* listenerOf(const std::shared_ptr<DavevuVA>& fx);
    static size_t attachedCount();
    //! Whether the finger holds a press on a button of a movie that takes
    //! touches now.
    static bool pressing(long finger);
    //! The movies whose listener takes touches now (attached and not
    //! paused), in the order of their paths.
    static std::vector<std::shared_ptr<DavevuVA>> acceptingMovies();
};
