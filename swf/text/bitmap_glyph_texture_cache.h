#pragma once

#include "swf/text/texture_cache.h"

namespace swfplayer
{

struct rect;

//! Bitmap-font glyph images packed into one RGBA texture.
class bitmap_glyph_texture_cache : public texture_cache
{
public:
    bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4) {}

    //! The glyph's pixel rectangle in the texture, putting it in first when
    //! it is not there (flushing and resetting the cache when full). False
    //! when it cannot be placed; the rectangle is then left alone.
    bool get_glyph_region(unsigned short code, void* entity, int pixel_size, rect& out);
    //! Decodes the glyph into a free region.
    bool add_glyph_region(unsigned short code, void* entity, int pixel_size);

    static key make_key(unsigned short code, const void* entity, int pixel_size);
};

} // namespace swfplayer
