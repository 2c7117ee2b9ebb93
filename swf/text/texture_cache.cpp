/*
 * Divides one texture into rectangles of whole blocks and takes old ones back when space runs out.
 * There is one entry in m_blocks for each grid cell, and a region is the entry of its top-left
 * cell, so its index alone gives its position. Both searches unlist the region they return and
 * free what is left over; it must be filed in m_used before find_used_region can find it again.
 * The lists point into m_blocks, so a reset makes every region handed out earlier meaningless.
 */
#include "swf/text/texture_cache.h"

#include <cstring>

#include "swf/base/image_rgba.h"
#include "swf/base/rect.h"
#include "swf/movie/player_context.h"
#include "swf/render/render_handler.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"

namespace swfplayer
{

namespace
{

int round_up_to_block(int size)
{
    // Zero and negative sizes also become one block; otherwise 16 stays 16 and 17 becomes 32.
    if (size < texture_cache::BLOCK)
        return texture_cache::BLOCK;
    // Adding to a size this near the limit would overflow, so it gets the largest multiple that
    // fits, 2147483632.
    if (size > INT32_MAX - texture_cache::BLOCK)
        return INT32_MAX / texture_cache::BLOCK * texture_cache::BLOCK;
    return (size + texture_cache::BLOCK - 1) / texture_cache::BLOCK * texture_cache::BLOCK;
}

} // namespace

texture_cache::texture_cache(int width, int height, int bpp, bool render_target)
    : m_bpp(bpp), m_width(round_up_to_block(width)), m_height(round_up_to_block(height))
{
    if (s_render_handler)
    {
        if (bpp == 1)
        {
            m_bitmap = s_render_handler->create_bitmap_info_alpha(m_width, m_height, nullptr);
        }
        else if (render_target)
        {
            m_bitmap = s_render_handler->create_bitmap_info_target(m_width, m_height);
        }
        else
        {
            // The clearing goes by pitch, as a row may be longer than its pixels, and multiplies
            // in size_t so that a large texture does not overflow int.
            image_rgba* image = create_rgba(m_width, m_height);
            std::memset(image->m_data, 0,
                        static_cast<size_t>(image->m_pitch) * static_cast<size_t>(m_height));
            m_bitmap = s_render_handler->create_bitmap_info_rgba(image);
            delete image;
        }
    }
    if (m_bitmap)
        m_bitmap->set_writable();
    // Runs even without a texture: regions can still be handed out, while lock_pixels reports
    // false.
    reset();
}

texture_cache::~texture_cache()
{
    unlock_pixels();
}

void texture_cache::reset()
{
    // Both lists are emptied first because they point at the entries rewritten below.
    m_used.clear();
    m_available.resize(0);
    ++m_timestamp;
    const int columns = m_width / BLOCK;
    const int rows = m_height / BLOCK;
    m_blocks.resize(columns * rows);
    for (region& r : m_blocks)
        r = region();
    m_blocks[0].m_width = columns;
    m_blocks[0].m_height = rows;
    m_available.push_back(&m_blocks[0]);
}

void texture_cache::get_region_size_requirement(int* width, int* height)
{
    *width = round_up_to_block(*width);
    *height = round_up_to_block(*height);
}

texture_cache::region* texture_cache::find_available_region(int width, int height)
{
    // Whole-number division drops any remainder, so 20 pixels would count as one block; sizes must
    // already be multiples of 16.
    const int w = width / BLOCK;
    const int h = height / BLOCK;
    int choice = -1;
    for (int i = 0; i < m_available.size(); ++i)
    {
        const region* r = m_available[i];
        if (r->m_width < w || r->m_height < h)
            continue;
        // Being smaller on either side is enough to replace the choice, so list order counts:
        // after a region of 2 x 8 blocks, one of 4 x 4 wins by its height.
        if (choice < 0 || r->m_width < m_available[choice]->m_width ||
            r->m_height < m_available[choice]->m_height)
            choice = i;
    }
    if (choice < 0)
        return nullptr;
    region* r = m_available[choice];
    for (int i = choice + 1; i < m_available.size(); ++i)
        m_available[i - 1] = m_available[i];
    m_available.resize(m_available.size() - 1);
    if (r->m_width > w || r->m_height > h)
        subdivide_region(r, w, h);
    return r;
}

texture_cache::region* texture_cache::find_used_region(int width, int height)
{
    const int w = width / BLOCK;
    const int h = height / BLOCK;
    region* choice = nullptr;
    key choice_key;
    for (const auto& e : m_used)
    {
        region* r = e.second;
        if (r->m_width < w || r->m_height < h)
            continue;
        if (!choice || r->m_timestamp < choice->m_timestamp)
        {
            choice = r;
            choice_key = e.first;
        }
    }
    if (!choice)
        return nullptr;
    // Erased after the walk so that the loop's iteration is not disturbed. The region keeps its
    // old timestamp, and whatever was filed under this key is no longer found.
    m_used.erase(choice_key);
    if (choice->m_width > w || choice->m_height > h)
        subdivide_region(choice, w, h);
    return choice;
}

void texture_cache::subdivide_region(region* r, int width, int height)
{
    // For a 4 x 3 region at index 18 in a grid of 16 columns, a request for 2 x 1 frees 2 x 1 at
    // 20 and 4 x 2 at 34. The right piece is only as high as the request and the lower one has the
    // full width, so they never overlap. The region shrinks last because both pieces are worked
    // out from its old size.
    const int k = get_region_index(r);
    const int columns = m_width / BLOCK;
    if (r->m_width - width > 0)
    {
        region& right = m_blocks[k + width];
        right = region();
        right.m_width = r->m_width - width;
        right.m_height = height;
        m_available.push_back(&right);
    }
    if (r->m_height - height > 0)
    {
        region& below = m_blocks[k + height * columns];
        below = region();
        below.m_width = r->m_width;
        below.m_height = r->m_height - height;
        m_available.push_back(&below);
    }
    r->m_width = width;
    r->m_height = height;
}

void texture_cache::get_region_rect(const region* r, rect* out) const
{
    const int columns = m_width / BLOCK;
    // Index 18 with 16 columns is column 2, row 1, so the corner lies at pixel 32, 16.
    const int k = get_region_index(r);
    out->x_min = static_cast<float>(k % columns * BLOCK);
    out->y_min = static_cast<float>(k / columns * BLOCK);
    out->x_max = out->x_min + static_cast<float>(r->m_width * BLOCK);
    out->y_max = out->y_min + static_cast<float>(r->m_height * BLOCK);
}

bool texture_cache::lock_pixels()
{
    // Repeated calls keep the first lock, so one unlock_pixels is enough to end it.
    if (!m_locked_pixels && m_bitmap)
        m_locked_pixels = m_bitmap->lock();
    return m_locked_pixels != nullptr;
}

void texture_cache::unlock_pixels()
{
    if (m_locked_pixels && m_bitmap)
        m_bitmap->unlock();
    m_locked_pixels = nullptr;
}

void texture_cache::unlock_all(player_context* context)
{
    if (!context)
        return;
    texture_cache* caches[] = {
        context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr,
        context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache()
                                         : nullptr,
    };
    for (texture_cache* cache : caches)
        if (cache)
            cache->unlock_pixels();
}

} // namespace swfplayer
