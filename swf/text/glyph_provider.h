#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class glyph_texture_cache;
class membuf;
struct rect;

//! The application's font-file lookup: writes the path of the TrueType file
//! for a name and style into path (size bytes) and answers true.
typedef bool (*fontfile_callback)(const char* name, bool bold, bool italic, char* path, int size);
void register_fontfile_callback(fontfile_callback callback);
fontfile_callback get_fontfile_callback();

//! The key of a name and style in the face and font tables: the name, then
//! "B" when bold and "I" when italic, compared without regard to case.
bq_stringi make_font_key(const bq_string& name, bool bold, bool italic);

//! The font file for a name and style, from the application's hook, else the
//! Times New Roman fallback.
bool get_fontfile(const char* name, bq_string& path, bool bold, bool italic);

//! Reads a font file whole through the player's file opener into bytes;
//! false when it cannot be opened or read, or is over 64 MB.
bool read_font_bytes(const char* path, std::vector<uint8_t>& bytes);

//! Where one (code, pixel size) of a face is drawn from.
struct glyph_entity
{
    //! The glyph alone; null when the glyph texture cache is used.
    smart_ptr<bitmap_info> m_image;
    //! 1024ths of the em.
    float m_advance = 0;
    float m_x_offset = 0;
    float m_u_extent = 0;
    float m_y_offset = 0;
    float m_v_extent = 0;
};

//! One opened TrueType face, shared by every name and style that maps to its file.
class face_entity : public ref_counted
{
public:
    face_entity(const bq_string& file_name, membuf* file_image, FT_Face face);
    ~face_entity() override;

    bq_string m_file_name;
    //! The whole font file when fonts are kept in memory; else null.
    membuf* m_file_image;
    FT_Face m_face;
    //! Keyed by code | pixel size << 16.
    hash<int, glyph_entity*> m_glyphs;
};

//! Device glyphs rendered by FreeType at the exact pixel size.
class glyph_provider
{
public:
    //! With both sizes above 0 the glyphs go to a glyph texture cache of that size.
    glyph_provider(int texture_width, int texture_height, bool fonts_in_memory);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    face_entity* get_face_entity(const bq_string& name, bool bold, bool italic);
    //! The bitmap to draw the glyph from (the cache texture, else the glyph's
    //! own image) with its placement (x offset, u extent, y offset, v extent)
    //! and advance; null when there is no such glyph.
    bitmap_info* get_char_image(unsigned short code, const bq_string& name, bool bold,
                                bool italic, int pixel_size, rect* placement, float* advance);
    //! The same for a face already opened; fe is not null.
    bitmap_info* get_char_image(unsigned short code, face_entity* fe, int pixel_size,
                                rect* placement, float* advance);

    glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }
    //! Lets go of every face; the font files are opened again on next use.
    void clear_face_entities()
    {
        forget_last_face();
        m_face_entity.clear();
    }
    int get_face_entity_count() const { return m_face_entity.size(); }

    //! Pixel sizes a glyph can have: they share 16 bits of the glyph key.
    static bool is_valid_pixel_size(int pixel_size) { return pixel_size >= 1 && pixel_size <= 32767; }

private:
    void forget_last_face() { m_last_face = nullptr; }

    FT_Library m_lib = nullptr;
    bool m_fonts_in_memory;
    hash<bq_stringi, smart_ptr<face_entity>, stringi_hash_functor<bq_stringi>> m_face_entity;
    glyph_texture_cache* m_texture_cache = nullptr;
    //! The face the table gave for the last name and style asked: text asks
    //! for one font glyph after glyph, and the table only grows until cleared.
    face_entity* m_last_face = nullptr;
    bq_string m_last_name;
    bool m_last_bold = false;
    bool m_last_italic = false;
};

//! Loads the face's glyph of code at its set pixel size and draws it into
//! face->glyph->bitmap only when it measures at most max_width by max_height
//! (26.6 units): a broken font can draw a glyph thousands of pixels across,
//! which would cost seconds and hundreds of megabytes before it could be
//! refused. False when loading, the measure or drawing fails.
bool render_glyph_within(FT_Face face, FT_ULong code, FT_Pos max_width, FT_Pos max_height);

} // namespace swfplayer
