#pragma once

#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/character.h"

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

private:
    smart_ptr<character> m_root_movie;
    weak_ptr<player> m_player;
};

} // namespace swfplayer
