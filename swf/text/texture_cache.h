#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/hash.h"
#include "swf/base/smart_ptr.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class player_context;
struct rect;

//! Packs small images into one texture: the texture is a grid of 16 x 16
//! pixel blocks handed out as rectangles of whole blocks; when nothing free
//! fits, the region filled longest ago is reclaimed.
class texture_cache
{
public:
    struct region
    {
        //! The cache's counter when last filled; 0 for a split-off region.
        uint64_t m_timestamp = 0;
        //! In blocks.
        int m_width = 0;
        int m_height = 0;
    };

    //! What a glyph cache files a region under: the face, code | size << 16
    //! and the filter bytes.
    struct key
    {
        const void* m_entity = nullptr;
        uint32_t m_code = 0;
        uint32_t m_filter = 0;

        bool operator==(const key& k) const
        {
            return m_entity == k.m_entity && m_code == k.m_code && m_filter == k.m_filter;
        }
    };

    static const int BLOCK = 16;

    texture_cache(int width, int height, int bpp, bool render_target = false);
    virtual ~texture_cache();

    //! Forgets every region; the whole texture becomes the one free region.
    void reset();

    //! Raises each size to the next multiple of 16 pixels, at least 16.
    static void get_region_size_requirement(int* width, int* height);

    //! A free region of exactly width x height pixels (multiples of 16),
    //! split off the narrowest, then lowest, free region that holds it; null
    //! when none does.
    region* find_available_region(int width, int height);
    //! Takes back the used region with the oldest stamp that holds the size,
    //! split to it; null when none does.
    region* find_used_region(int width, int height);
    void subdivide_region(region* r, int width, int height);

    //! The region's rectangle in texture pixels.
    void get_region_rect(const region* r, rect* out) const;
    int get_region_index(const region* r) const { return static_cast<int>(r - m_blocks.begin()); }

    //! Unlocks the glyph caches' textures of the context before drawing.
    static void unlock_all(player_context* context);

    int get_width() const { return m_width; }
    int get_height() const { return m_height; }

    uint64_t m_timestamp = 0;
    array<region> m_blocks;
    array<region*> m_available;
    hash<key, region*> m_used;
    smart_ptr<bitmap_info> m_bitmap;
    int m_bpp;
    //! The texture's pixels while locked for writing.
    unsigned char* m_locked_pixels = nullptr;

protected:
    //! Locks the texture for writing when it is not locked; false when it
    //! gives no pixels.
    bool lock_pixels();
    //! Unlocks a locked texture.
    void unlock_pixels();

private:
    int m_width;
    int m_height;
};

} // namespace swfplayer
