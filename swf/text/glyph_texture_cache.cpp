/*
 * Draws glyphs into regions of one texture and finds them again by face, character, pixel size and
 * filter. get_glyph_region looks the key up and, on a miss, has add_glyph_region render the glyph,
 * going to greater lengths each time that fails. add_glyph_region renders and measures first, then
 * claims a region, clears it and copies in the plain, glowing or blurred pixels. m_buffer is
 * scratch space for the two filters and holds nothing between calls that later ones rely on.
 */
#include "swf/text/glyph_texture_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "swf/base/rect.h"
#include "swf/base/sqrt_table.h"
#include "swf/movie/effect.h"
#include "swf/render/filter_engine.h"
#include "swf/render/render_handler.h"
#include "swf/text/glyph_provider.h"

namespace swfplayer
{

namespace
{

//! A rectangle of 8-bit pixels to copy into the texture.
struct source_pixels
{
    // Borrowed from the face's glyph slot or from m_buffer, so it lasts only until the next glyph
    // load or resize.
    const unsigned char* data;
    int width;
    int rows;
    int pitch;
};

} // namespace

texture_cache::key glyph_texture_cache::make_key(unsigned short code, const void* entity,
                                                 int pixel_size, const filter_info& fi)
{
    key k;
    k.m_entity = entity;
    k.m_code = code | (static_cast<uint32_t>(pixel_size) << 16);
    // One byte per setting: no glow with a blur of 4 by 4 gives 4 * 256 + 4 * 65536 = 263168. The
    // same glyph under another filter thus gets an entry of its own.
    k.m_filter = fi.m_glow | (static_cast<uint32_t>(fi.m_blur_x) << 8) |
                 (static_cast<uint32_t>(fi.m_blur_y) << 16);
    return k;
}

bool glyph_texture_cache::get_glyph_region(unsigned short code, void* entity, int pixel_size,
                                           const filter_info& fi, rect& out)
{
    const key k = make_key(code, entity, pixel_size, fi);
    region* r = nullptr;
    if (!m_used.get(k, &r))
    {
        if (!add_glyph_region(code, entity, pixel_size, fi, false))
        {
            // The flush comes before the steps that can overwrite or drop regions handed out
            // earlier, since draws already issued may still need them.
            if (s_render_handler)
                s_render_handler->flush();
            if (!add_glyph_region(code, entity, pixel_size, fi, true))
            {
                reset();
                add_glyph_region(code, entity, pixel_size, fi, false);
            }
        }
        // Success is judged by whether the key is now in the table, so the last attempt needs no
        // check of its own.
        if (!m_used.get(k, &r))
            return false;
    }
    get_region_rect(r, &out);
    return true;
}

bool glyph_texture_cache::add_glyph_region(unsigned short code, void* entity, int pixel_size,
                                           const filter_info& fi, bool reuse)
{
    if (!entity || !glyph_provider::is_valid_pixel_size(pixel_size))
        return false;
    // The lock is still held on return, so a run of new glyphs can share one. With no region in
    // use, whatever the texture held is wiped.
    if (!m_locked_pixels)
    {
        if (!lock_pixels())
            return false;
        if (m_used.size() == 0)
            std::memset(m_locked_pixels, 0,
                        static_cast<size_t>(get_width()) * get_height() * m_bpp);
    }

    FT_Face face = static_cast<face_entity*>(entity)->m_face;
    // A glyph of the texture's size in whole pixels or more never fits.
    if (FT_Get_Char_Index(face, code) == 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) ||
        !render_glyph_within(face, code, static_cast<FT_Pos>(get_width()) * 64 - 1,
                             static_cast<FT_Pos>(get_height()) * 64 - 1))
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int pitch = bm.pitch;
    const int glyph_w = static_cast<int>(bm.width);
    const int glyph_h = static_cast<int>(bm.rows);
    // The loops below step forward by pitch and read glyph_w bytes a row, so a negative or too
    // short pitch is refused. A glyph without rows, such as a space, may have no buffer and is
    // still placed.
    if (pitch < glyph_w || glyph_w < 0 || glyph_h < 0 || (glyph_h > 0 && !bm.buffer))
        return false;

    const int glow = fi.m_glow;
    const int blur_x = fi.m_blur_x;
    const int blur_y = fi.m_blur_y;
    // The extra column and row keep the glyph apart from the next region. A pitch of 10 with a
    // glow of 2 asks for 10 + 1 + 4 = 15 columns. Glow wins when both filters are set.
    int need_w = pitch + 1;
    int need_h = glyph_h + 1;
    if (glow > 0)
    {
        need_w += 2 * glow;
        need_h += 2 * glow;
    }
    else
    {
        need_w += 2 * blur_x;
        need_h += 2 * blur_y;
    }
    get_region_size_requirement(&need_w, &need_h);

    region* r = find_available_region(need_w, need_h);
    if (!r && reuse)
        r = find_used_region(need_w, need_h);
    if (!r)
        return false;
    r->m_timestamp = m_timestamp++;
    // No failure return follows, so a new check that can fail belongs above this line; otherwise
    // the key would stay in the table without its pixels.
    m_used.set(make_key(code, entity, pixel_size, fi), r);

    rect area;
    get_region_rect(r, &area);
    const int region_w = r->m_width * BLOCK;
    const int region_h = r->m_height * BLOCK;
    const size_t stride = static_cast<size_t>(get_width()) * m_bpp;
    unsigned char* dst = m_locked_pixels + static_cast<size_t>(area.y_min) * stride +
                         static_cast<size_t>(area.x_min) * m_bpp;
    // A reused region still holds its former glyph, and the copy at the end does not cover the
    // whole region.
    for (int row = 0; row < region_h; ++row)
        std::memset(dst + row * stride, 0, static_cast<size_t>(region_w) * m_bpp);

    source_pixels src{bm.buffer, glyph_w, glyph_h, pitch};
    if (glow > 0)
    {
        m_buffer.resize(region_w * region_h);
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
        // Lays shifted copies of the glyph over each other, 25 for a glow of 2. Shifts run from 0
        // to 2 * glow, so the centre copy sits glow pixels in and no index goes negative.
        for (int gr = 0; gr <= 2 * glow; ++gr)
        {
            for (int gc = 0; gc <= 2 * glow; ++gc)
            {
                const int dx = gc - glow;
                const int dy = gr - glow;
                // Strength falls with distance from the centre: for a glow of 2 it is 255 in the
                // middle, 255 * 3 / 4 = 191 one pixel to the side and 0 at the corners.
                const int level = std::min(
                    255, std::max(0, 255 * (2 * glow - std::abs(dx) - std::abs(dy)) / (2 * glow)));
                const int weight = sqrt_table[sqrt_table[level]];
                for (int y = 0; y < glyph_h; ++y)
                {
                    unsigned char* out = m_buffer.begin() + (gr + y) * region_w + gc;
                    const unsigned char* in = bm.buffer + y * pitch;
                    for (int x = 0; x < glyph_w; ++x)
                    {
                        const int v = std::min(255, weight * in[x] / 255);
                        // Keeps the strongest copy rather than the sum, so overlapping copies do
                        // not pile up to full white.
                        out[x] = static_cast<unsigned char>(std::max<int>(out[x], v));
                    }
                }
            }
        }
        src = {m_buffer.begin(), region_w - 1, region_h - 1, region_w};
    }
    else if (blur_x > 0 || blur_y > 0)
    {
        const int w = region_w + 2 * blur_x;
        const int h = region_h + 2 * blur_y;
        // Holds two planes, the glyph and its blurred result. A 16 by 16 region with a blur of 4
        // by 4 makes planes of 24 by 24, 1152 bytes together.
        m_buffer.resize(2 * w * h);
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
        filter_engine::raster glyph;
        glyph.m_data = bm.buffer;
        glyph.m_width = glyph_w;
        glyph.m_height = glyph_h;
        glyph.m_pitch = pitch;
        filter_engine::raster first;
        first.m_data = m_buffer.begin();
        first.m_x = blur_x;
        first.m_y = blur_y;
        first.m_width = w - blur_x;
        first.m_height = h - blur_y;
        first.m_pitch = w;
        if (glyph_h > 0)
            filter_engine::copy(glyph, first);
        filter f;
        f.m_id = filter::BLUR;
        f.m_blur_x = blur_x;
        f.m_blur_y = blur_y;
        filter_engine::params p;
        p.m_filter = &f;
        p.m_src.m_data = m_buffer.begin();
        p.m_src.m_width = w;
        p.m_src.m_height = h;
        p.m_src.m_pitch = w;
        p.m_dst = p.m_src;
        // Only the data pointer differs from the source; the pitch stays w, which the final copy
        // must use although it takes just the region's part of the plane.
        p.m_dst.m_data = m_buffer.begin() + w * h;
        filter_engine::apply(p);
        src = {p.m_dst.m_data, region_w - 1, region_h - 1, w};
    }

    for (int row = 0; row < src.rows; ++row)
    {
        unsigned char* out = dst + row * stride;
        const unsigned char* in = src.data + row * src.pitch;
        if (m_bpp == 1)
        {
            std::memcpy(out, in, static_cast<size_t>(src.width));
            continue;
        }
        // Any depth other than 1 is written as four bytes a pixel: white, with the glyph's
        // coverage as the fourth.
        for (int x = 0; x < src.width; ++x)
        {
            out[x * 4 + 0] = 255;
            out[x * 4 + 1] = 255;
            out[x * 4 + 2] = 255;
            out[x * 4 + 3] = in[x];
        }
    }
    return true;
}

} // namespace swfplayer
