#pragma once

#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/smart_ptr.h"

namespace swfplayer
{

class bitmap_font_entity;
class bitmap_glyph_texture_cache;

//! Device glyphs from pre-rendered ".fnt" bitmap fonts, found by name and
//! style through the application's font-file hook.
class bitmap_glyph_provider
{
public:
    explicit bitmap_glyph_provider(bool fonts_in_memory);
    //! Releases every entity and destroys the cache.
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    //! The entity of a name and style; null when the hook names no ".fnt"
    //! file for it, which is remembered until the table is cleared.
    bitmap_font_entity* get_font_entity(const bq_string& name, bool bold, bool italic);

    //! Gives the provider a glyph cache of that size when both are above 0;
    //! without one its glyphs cannot be drawn.
    void create_texture_cache(int width, int height);
    bitmap_glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }
    bool get_fonts_in_memory() const { return m_fonts_in_memory; }
    //! Lets go of every entity; the files are read again on next use.
    void clear_font_entities();
    int get_font_entity_count() const { return m_font_entity.size(); }

protected:
    //! A new entity for a ".fnt" file, or null when the file gives none.
    virtual bitmap_font_entity* get_font_entity_impl(const bq_string& path) = 0;

private:
    hash<bq_stringi, smart_ptr<bitmap_font_entity>, stringi_hash_functor<bq_stringi>> m_font_entity;
    bool m_fonts_in_memory;
    bitmap_glyph_texture_cache* m_texture_cache = nullptr;
};

//! Reads the ".fnt" files themselves.
class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
    explicit default_bitmap_glyph_provider(bool fonts_in_memory)
        : bitmap_glyph_provider(fonts_in_memory)
    {}

protected:
    bitmap_font_entity* get_font_entity_impl(const bq_string& path) override;
};

} // namespace swfplayer
