#include "swf/movie/player_context.h"

namespace swfplayer
{

// The glyph providers belong to the text classes, which destroy them.
player_context::player_context() : m_glyph_provider(nullptr), m_bitmap_glyph_provider(nullptr)
{}

player_context::~player_context()
{}

} // namespace swfplayer
