/*
 * Places decoded bitmap glyphs in a shared texture and returns the rectangle of each.
 * get_glyph_region looks for the glyph under its code, font entity and size; on a miss
 * add_glyph_region decodes it, claims a region and copies the pixels into the locked texture
 * memory. When that fails, the cache is emptied and the glyph tried once more.
 */
#include "swf/text/bitmap_glyph_texture_cache.h"

#include <cstring>

#include "swf/base/rect.h"
#include "swf/render/render_handler.h"
#include "swf/text/bitmap_font_entity.h"

namespace swfplayer
{

texture_cache::key bitmap_glyph_texture_cache::make_key(unsigned short code, const void* entity,
                                                        int pixel_size)
{
    key k;
    k.m_entity = entity;
    // Packs code and size as bitmap_font_entity does for its own map; the entity pointer keeps
    // fonts apart.
    k.m_code = code | (static_cast<uint32_t>(pixel_size) << 16);
    k.m_filter = 0;
    return k;
}

bool bitmap_glyph_texture_cache::get_glyph_region(unsigned short code, void* entity, int pixel_size,
                                                  rect& out)
{
    const key k = make_key(code, entity, pixel_size);
    region* r = nullptr;
    if (!m_used.get(k, &r)) {
        if (!add_glyph_region(code, entity, pixel_size)) {
            // Drawing already queued may still use the present regions, so it is flushed before
            // reset gives them up for reuse.
            if (s_render_handler)
                s_render_handler->flush();
            reset();
            add_glyph_region(code, entity, pixel_size);
        }
        // The result is judged by this second lookup: a glyph the font lacks is still absent and
        // gives false.
        if (!m_used.get(k, &r))
            return false;
    }
    get_region_rect(r, &out);
    return true;
}

bool bitmap_glyph_texture_cache::add_glyph_region(unsigned short code, void* entity, int pixel_size)
{
    if (!entity)
        return false;
    if (!m_locked_pixels) {
        if (!lock_pixels())
            return false;
        // With no glyph stored yet, the whole texture is cleared once after locking.
        if (m_used.size() == 0)
            std::memset(m_locked_pixels, 0,
                        static_cast<size_t>(get_width()) * get_height() * m_bpp);
    }

    bitmap_glyph_data data;
    bitmap_glyph_metrics metrics;
    if (!static_cast<bitmap_font_entity*>(entity)->get_char_image(&data, code, pixel_size,
                                                                  &metrics))
        return false;
    // The extra pixel in each direction leaves an empty margin between neighbouring glyphs.
    int need_w = data.m_width + 1;
    int need_h = data.m_height + 1;
    get_region_size_requirement(&need_w, &need_h);
    region* r = find_available_region(need_w, need_h);
    if (!r)
        return false;
    r->m_timestamp = m_timestamp++;
    // The region is registered before its pixels are written; nothing after this point can fail.
    m_used.set(make_key(code, entity, pixel_size), r);

    rect area;
    get_region_rect(r, &area);
    const size_t stride = static_cast<size_t>(get_width()) * m_bpp;
    unsigned char* dst = m_locked_pixels + static_cast<size_t>(area.y_min) * stride +
                         static_cast<size_t>(area.x_min) * m_bpp;
    // Clears the full region, not just the image area, so that pixels of an earlier glyph do not
    // remain in the margin. Region sizes count blocks, hence the factor BLOCK.
    for (int row = 0; row < r->m_height * BLOCK; ++row)
        std::memset(dst + row * stride, 0, static_cast<size_t>(r->m_width) * BLOCK * m_bpp);
    for (int row = 0; row < data.m_height; ++row) {
        unsigned char* out = dst + row * stride;
        const uint32_t* in = data.m_pixels + static_cast<size_t>(row) * data.m_width;
        // Least significant byte first, whatever the machine's order.
        for (int x = 0; x < data.m_width; ++x) {
            // A pixel of 0x11223344 is stored as 44 33 22 11, the reverse of its byte order in the
            // font file.
            out[4 * x + 0] = static_cast<unsigned char>(in[x]);
            out[4 * x + 1] = static_cast<unsigned char>(in[x] >> 8);
            out[4 * x + 2] = static_cast<unsigned char>(in[x] >> 16);
            out[4 * x + 3] = static_cast<unsigned char>(in[x] >> 24);
        }
    }
    return true;
}

} // namespace swfplayer
