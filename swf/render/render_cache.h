#pragma once

#include <cstdint>

#include "engine/core/vector3d.h"
#include "swf/base/array.h"
#include "swf/base/rgba.h"

namespace swfplayer
{

class bitmap_info;
class character;

//! A text field's recorded bitmap quads, in movie space, replayed while the
//! glyph texture caches keep their contents.
class render_cache
{
public:
    struct batch
    {
        //! Not counted: the glyph caches keep their textures alive.
        bitmap_info* m_bitmap = nullptr;
        rgba m_color;
        int32_t m_first = 0;
        int32_t m_count = 0;
    };

    struct tex_coord
    {
        float u = 0;
        float v = 0;
    };

    //! Whether the glyph caches of the field's context are unchanged since the
    //! last check; a check that answers false brings the stamps up to date.
    bool is_valid(character* ch);
    //! Empties the recording; the storage stays.
    void clear();

    uint64_t m_glyph_cache_stamp = ~uint64_t(0);
    uint64_t m_bitmap_glyph_cache_stamp = ~uint64_t(0);
    array<batch> m_batches;
    array<viz::core::vector3d<float>> m_positions;
    array<tex_coord> m_tex_coords;
};

} // namespace swfplayer
