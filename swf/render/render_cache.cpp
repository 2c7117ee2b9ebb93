#include "swf/render/render_cache.h"

#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "swf/text/text.h"

namespace swfplayer
{

namespace
{

//! Brings a stamp up to the cache's counter; true when it moved. The counter
//! moves with every reset and every glyph written, so reclaimed regions are
//! noticed as well. A missing cache counts as counter 0, so that a cache that
//! was never checked still reports the change once.
bool restamp(const texture_cache* cache, uint64_t* stamp)
{
    const uint64_t counter = cache ? cache->m_timestamp : 0;
    if (counter == *stamp)
        return false;
    *stamp = counter;
    return true;
}

} // namespace

bool render_cache::is_valid(character* ch)
{
    player* owner = ch ? ch->get_player() : nullptr;
    player_context* context = owner ? owner->get_context() : nullptr;
    if (ch) {
        ch->get_world_cxform();
        ch->get_world_matrix();
    }
    const texture_cache* glyphs = context && context->m_glyph_provider
                                      ? context->m_glyph_provider->get_texture_cache()
                                      : nullptr;
    bool changed = restamp(glyphs, &m_glyph_cache_stamp);
    changed |= restamp(get_bitmap_glyph_texture_cache(context), &m_bitmap_glyph_cache_stamp);
    return !changed;
}

void render_cache::clear()
{
    m_batches.resize(0);
    m_positions.resize(0);
    m_tex_coords.resize(0);
}

} // namespace swfplayer
