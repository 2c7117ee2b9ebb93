#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/base/array.h"
#include "swf/text/texture_cache.h"

namespace swfplayer
{

struct rect;

//! Rendered device glyphs, plain, blurred or widened into a glow, packed into
//! one alpha texture.
class glyph_texture_cache : public texture_cache
{
public:
    struct filter_info
    {
        unsigned char m_glow = 0;
        unsigned char m_blur_x = 0;
        unsigned char m_blur_y = 0;
    };

    glyph_texture_cache(int width, int height) : texture_cache(width, height, 1) {}

    //! The glyph's pixel rectangle in the texture, rendering it in first when
    //! it is not there (flushing, then reclaiming, then resetting when full).
    //! False when it cannot be placed; the rectangle is then left alone.
    bool get_glyph_region(unsigned short code, void* entity, int pixel_size,
                          const filter_info& fi, rect& out);
    //! Renders the glyph into a free region, or with reuse into the oldest
    //! used one that fits.
    bool add_glyph_region(unsigned short code, void* entity, int pixel_size,
                          const filter_info& fi, bool reuse);

    //! The cache key of a glyph.
    static key make_key(unsigned short code, const void* entity, int pixel_size,
                        const filter_info& fi);

private:
    array<unsigned char> m_buffer;
};

} // namespace swfplayer
