#pragma once

#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/character.h"
#include "swf/listener.h"

namespace swfplayer
{

class player;

//! The top of one playing movie: its root movie and its player.
class root : public ref_counted
{
public:
    explicit root(player* owner);

    character* get_root_movie() { return m_root_movie.get_ptr(); }
    void set_root_movie(character* movie) { m_root_movie = movie; }

    //! The SWF version of the movie.
    virtual int get_movie_version() { return m_movie_version; }
    void set_movie_version(int version) { m_movie_version = version; }
    //! Objects advanced with every advance of the root: timers and loaders.
    listener& get_frame_listeners() { return m_frame_listeners; }

private:
    smart_ptr<character> m_root_movie;
    weak_ptr<player> m_player;
    int m_movie_version = 0;
    listener m_frame_listeners;
};

} // namespace swfplayer
