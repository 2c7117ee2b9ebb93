#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/rect.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character_def.h"
#include "swf/movie/shape_character_def.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class bitmap_font_entity;
class movie_definition_sub;
class stream;

//! Where the text renderer draws one character from: a device image or the
//! movie's outline.
struct glyph : public ref_counted
{
    glyph() {}
    //! Glyph records hold glyphs by value: a copy takes the fields, never the count.
    glyph(const glyph& o) : ref_counted() { *this = o; }
    glyph& operator=(const glyph& o)
    {
        m_glyph_index = o.m_glyph_index;
        m_advance = o.m_advance;
        m_shape = o.m_shape;
        m_bitmap = o.m_bitmap;
        m_bounds = o.m_bounds;
        m_fontsize = o.m_fontsize;
        m_fe = o.m_fe;
        m_code = o.m_code;
        m_reserved = o.m_reserved;
        return *this;
    }

    //! -1 when the glyph is not one of the font's own outlines.
    int m_glyph_index = -1;
    //! In the font's units.
    float m_advance = 512;
    smart_ptr<shape_character_def> m_shape;
    smart_ptr<bitmap_info> m_bitmap;
    //! Where the image lies, as its provider fills it.
    rect m_bounds;
    int m_fontsize = 0;
    //! The provider's face or font entity of the image.
    void* m_fe = nullptr;
    uint16_t m_code = 0;
    int m_reserved = 0;
};

//! A font of a movie: outlines, code table, metrics and kerning, with device
//! glyphs preferred over the outlines.
class font : public character_def
{
public:
    struct kerning_pair
    {
        uint16_t m_char0 = 0;
        uint16_t m_char1 = 0;

        bool operator==(const kerning_pair& k) const
        {
            return m_char0 == k.m_char0 && m_char1 == k.m_char1;
        }
    };

    struct zone_data
    {
        float m_alignment_coordinate = 0;
        float m_range = 0;
    };
    struct zone_record
    {
        array<zone_data> m_zone_data;
        bool m_mask_x = false;
        bool m_mask_y = false;
    };

    explicit font(player* owner);
    ~font() override;

    bool is(int class_id) const override;
    void output_cached_data(bq_file*, const cache_options&) override {}
    void input_cached_data(bq_file*) override {}

    //! DefineFont (10), DefineFont2 (48) or DefineFont3 (75); other tags are ignored.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    //! DefineFontInfo (13) or DefineFontInfo2 (62).
    void read_font_info(stream* in, int tag_type);
    //! DefineFontAlignZones (73).
    void read_font_alignzones(stream* in, int tag_type);
    void read_code_table(stream* in);

    //! Fills the glyph for a code at a pixel size; false when no source has it.
    bool get_glyph(glyph* g, uint16_t code, int pixel_size);
    shape_character_def* get_glyph_by_index(int index) const;
    float get_units_per_em();
    float get_height();
    float get_kerning_adjustment(int first, int second) const;
    void copy_from(const font* other);

    const bq_string& get_name() const { return m_name; }
    bool is_bold() const { return m_is_bold; }
    bool is_italic() const { return m_is_italic; }
    int get_glyph_count() const { return m_glyphs.size(); }
    bool has_layout() const { return m_advance_table.size() > 0; }

    array<smart_ptr<shape_character_def>> m_glyphs;
    bq_string m_name;
    movie_definition_sub* m_owning_movie = nullptr;
    bool m_small_text = false;
    bool m_shift_jis_chars = false;
    bool m_ansi_chars = true;
    bool m_is_italic = false;
    bool m_is_bold = false;
    bool m_wide_codes = false;
    hash<uint16_t, int> m_code_table;
    float m_ascent = 0;
    float m_descent = 0;
    float m_leading = 0;
    array<float> m_advance_table;
    hash<kerning_pair, float> m_kerning_pairs;
    int m_csm_table_hint = 0;
    array<zone_record> m_zone_table;

private:
    //! The context's bitmap font of this name and style, or null.
    bitmap_font_entity* get_bitmap_font_entity();
    void read_define_font(stream* in, movie_definition_sub* m);
    void read_define_font_2_or_3(stream* in, int tag_type, movie_definition_sub* m);
};

} // namespace swfplayer

namespace swfplayer
{

// Tag loaders of the font tags.
//! DefineFont, DefineFont2 and DefineFont3: a new font registered under its id.
void define_font_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineFontInfo and DefineFontInfo2 of a font already defined.
void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineFontName: a new name, without style, for a font already defined.
void define_font_name(stream* in, int tag_type, movie_definition_sub* m);
//! DefineFontAlignZones of a font already defined.
void define_font_alignzones(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
