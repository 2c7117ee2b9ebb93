#pragma once

#include "swf/base/array.h"
#include "swf/base/ref_counted.h"

namespace swfplayer
{

class bitmap_glyph_provider;
class glyph_provider;
class player;

//! What several players share: the glyph providers that draw text, which
//! the menu layer fills, and the list of the players made in it.
class player_context : public ref_counted
{
public:
    player_context();
    ~player_context() override;

    glyph_provider* m_glyph_provider;
    bitmap_glyph_provider* m_bitmap_glyph_provider;
    array<player*> m_players;
};

} // namespace swfplayer
