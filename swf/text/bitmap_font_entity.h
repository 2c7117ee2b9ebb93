#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/membuf.h"
#include "swf/base/ref_counted.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class bitmap_glyph_provider;
class bq_file;
struct glyph_entity;
struct rect;

//! One decoded glyph image.
struct bitmap_glyph_data
{
    //! Bytes a row: width x 4.
    int m_pitch = 0;
    int m_width = 0;
    int m_height = 0;
    //! Owned by the entity, valid until its next decode.
    const uint32_t* m_pixels = nullptr;
};

//! Where a glyph image sits on its line, in pixels.
struct bitmap_glyph_metrics
{
    int m_left = 0;
    int m_baseline = 0;
    int m_width = 0;
    int m_height = 0;
    int m_advance = 0;
};

//! One bitmap font file, shared by every name and style that maps to it.
class bitmap_font_entity : public ref_counted
{
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, const bq_string& file_name);
    ~bitmap_font_entity() override;

    //! Decodes one glyph; either output may be null. False when the font
    //! has no such glyph.
    virtual bool get_char_image(bitmap_glyph_data* data, unsigned short code, int pixel_size,
                                bitmap_glyph_metrics* metrics) = 0;

    //! The cache texture to draw the glyph from with its placement (x offset,
    //! u extent, y offset, v extent) and advance; null when there is no such
    //! glyph or no cache.
    bitmap_info* get_char_image(unsigned short code, int pixel_size, rect* placement,
                                float* advance);

    bitmap_glyph_provider* m_provider;
    bq_string m_file_name;
    //! Keyed by code | pixel size << 16; the images stay null.
    hash<int, glyph_entity*> m_glyphs;
    float m_line_height = 1;
};

//! A ".fnt" file: a big-endian header, an offset table and one run-length
//! coded colour image a character.
class default_bitmap_font_entity : public bitmap_font_entity
{
public:
    //! Bytes before the offset table.
    static const int HEADER_SIZE = 40;

    default_bitmap_font_entity(bitmap_glyph_provider* provider, const bq_string& file_name);
    ~default_bitmap_font_entity() override;

    using bitmap_font_entity::get_char_image;
    bool get_char_image(bitmap_glyph_data* data, unsigned short code, int pixel_size,
                        bitmap_glyph_metrics* metrics) override;

    //! The header's font size in pixels; -1 when the file gave no header.
    int get_font_size() const { return m_font_size; }

    array<uint32_t> m_pixels;
    membuf m_read_buffer;
    //! The header and the offset table; empty when the file is unusable.
    membuf m_header;
    //! The rest of the file when fonts are held in memory.
    membuf* m_glyph_data = nullptr;
    //! Kept open when fonts are not held in memory.
    bq_file* m_file = nullptr;

private:
    bool read_header(bq_file* in, int file_size);
    //! The record of a glyph index and its length; null when it is empty or
    //! cannot be read.
    const unsigned char* get_record(int index, int* length);
    uint32_t get_offset(int entry) const;

    int m_glyph_count = 0;
    int m_cell_width = 0;
    int m_cell_height = 0;
    int m_baseline = 0;
    int m_font_size = -1;
    int64_t m_advance_base = 0;
    int64_t m_first_code = 0;
};

} // namespace swfplayer
