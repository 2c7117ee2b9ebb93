/*
 * Turns the font tags of a movie into outlines, a code table, metrics and kerning, and answers the
 * glyph and metric lookups of text layout. The loaders at the end read an id and either register a
 * new font or extend one registered before, so the defining tag has to come first. The glyph index
 * ties the tables together: codes, advances and zones are read in the order of m_glyphs, which
 * must have its size before them. Lookups try the bitmap fonts of the player's context, then its
 * font faces, both by name and style, and get_glyph turns to the movie's outlines last.
 */
#include "swf/text/font.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/movie/shape_character_def.h"
#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/glyph_provider.h"

namespace swfplayer
{

// A DefineFont tag carries no name, so this one stands until a later tag sets another.
font::font(player* owner) : character_def(owner), m_name("Times New Roman")
{
    m_name.get_hash();
}

font::~font() {}

bool font::is(int class_id) const
{
    return class_id == AS_FONT || class_id == AS_CHARACTER_DEF;
}

void font::read(stream* in, int tag_type, movie_definition_sub* m)
{
    m_owning_movie = m;
    if (tag_type == 10)
        read_define_font(in, m);
    else if (tag_type == 48 || tag_type == 75)
        read_define_font_2_or_3(in, tag_type, m);
}

void font::read_define_font(stream* in, movie_definition_sub* m)
{
    // Offsets count from the start of the offset table, so the position is taken before the first
    // read.
    const int table_base = in->get_position();
    const int first = in->read_u16();
    // The shapes follow directly after the table of two-byte offsets, so the first offset tells
    // its length: 20 means 10 glyphs.
    const int count = first / 2;
    // The offsets themselves must lie inside the tag.
    if (count == 0 || in->has_failed() || table_base + count * 2 > in->get_tag_end_position())
        return;
    array<int> offsets;
    offsets.resize(count);
    offsets[0] = first;
    for (int i = 1; i < count; ++i)
        offsets[i] = in->read_u16();
    // Sized even when the outlines are left out, because read_code_table and read_font_alignzones
    // take their number of entries from it. Glyphs that are not loaded stay null.
    m_glyphs.resize(count);
    if (m && m->get_create_font_shapes())
        return;
    for (int i = 0; i < count; ++i)
    {
        if (table_base + offsets[i] >= in->get_tag_end_position())
            break;
        in->set_position(table_base + offsets[i]);
        smart_ptr<shape_character_def> s = SWF_NEW shape_character_def;
        s->read(in, 2, false, m);
        m_glyphs[i] = s;
        if (in->has_failed())
            break;
    }
}

void font::read_define_font_2_or_3(stream* in, int tag_type, movie_definition_sub* m)
{
    // The eight flags are read in the order of their bits, so these lines cannot be rearranged.
    const bool has_layout = in->read_bool();
    m_shift_jis_chars = in->read_bool();
    m_small_text = in->read_bool();
    m_ansi_chars = in->read_bool();
    const bool wide_offsets = in->read_bool();
    m_wide_codes = in->read_bool();
    m_is_italic = in->read_bool();
    m_is_bold = in->read_bool();
    in->read_u8(); // language
    in->read_string_with_length(m_name);
    m_name.get_hash();

    const int count = in->read_u16();
    const int table_base = in->get_position();
    const int width = wide_offsets ? 4 : 2;
    // The offset of the code table follows the glyph offsets, hence count + 1: 100 glyphs with
    // wide offsets need 404 bytes.
    if (in->has_failed() ||
        static_cast<int64_t>(count + 1) * width > in->get_tag_end_position() - table_base)
        return;
    array<uint32_t> offsets;
    offsets.resize(count);
    for (int i = 0; i < count; ++i)
        offsets[i] = wide_offsets ? in->read_u32() : in->read_u16();
    const uint32_t code_table_offset = wide_offsets ? in->read_u32() : in->read_u16();
    m_glyphs.resize(count);
    // Kept in 64 bits because a 32-bit offset may not fit an int. It is compared with the tag's
    // end before it is narrowed for set_position.
    const int64_t code_table = table_base + static_cast<int64_t>(code_table_offset);

    if (m && m->get_create_font_shapes())
    {
        if (code_table >= in->get_tag_end_position())
            return;
        in->set_position(static_cast<int>(code_table));
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const int64_t at = table_base + static_cast<int64_t>(offsets[i]);
            if (at >= in->get_tag_end_position())
                return;
            in->set_position(static_cast<int>(at));
            smart_ptr<shape_character_def> s = SWF_NEW shape_character_def;
            s->read(in, 22, false, m);
            m_glyphs[i] = s;
            if (in->has_failed())
                return;
        }
        // The last shape must end exactly where the code table starts. Otherwise codes, metrics
        // and kerning stay unread, and lookups by code find no outline.
        if (in->get_position() != code_table)
            return;
    }
    read_code_table(in);

    if (!has_layout)
        return;
    m_ascent = in->read_s16();
    m_descent = in->read_s16();
    m_leading = in->read_s16();
    // Without room for all advances the table stays empty, so has_layout() is false and get_glyph
    // uses its default advance for outlines.
    if (in->has_failed() || count * 2 > in->get_bytes_left())
        return;
    m_advance_table.resize(count);
    for (int i = 0; i < count; ++i)
        m_advance_table[i] = in->read_s16();
    // The bounds are not kept, but their length varies, so each must be read to reach the kerning
    // pairs.
    for (int i = 0; i < count && !in->has_failed(); ++i)
    {
        rect discarded;
        discarded.read(in);
    }
    const int kernings = in->read_u16();
    for (int i = 0; i < kernings && !in->has_failed() && in->get_bytes_left() > 0; ++i)
    {
        kerning_pair k;
        // A pair takes 6 bytes with wide codes and 4 with narrow ones. Pairs cut short by the end
        // of the data are not stored.
        k.m_char0 = m_wide_codes ? in->read_u16() : in->read_u8();
        k.m_char1 = m_wide_codes ? in->read_u16() : in->read_u8();
        const float adjustment = in->read_s16();
        if (in->has_failed())
            break;
        m_kerning_pairs.set(k, adjustment);
    }
}

void font::read_font_info(stream* in, int tag_type)
{
    // Replaces the name, the style and the codes of a font whose glyph count is already known. The
    // flags come in another order here than in DefineFont2.
    in->read_string_with_length(m_name);
    m_name.get_hash();
    in->read_uint(2);
    m_small_text = in->read_bool();
    m_shift_jis_chars = in->read_bool();
    m_ansi_chars = in->read_bool();
    m_is_italic = in->read_bool();
    m_is_bold = in->read_bool();
    m_wide_codes = in->read_bool();
    // Only this tag has the byte; left unread, it would be taken for part of the first code.
    if (tag_type == 62)
        in->read_u8(); // language
    read_code_table(in);
}

void font::read_font_alignzones(stream* in, int tag_type)
{
    m_csm_table_hint = static_cast<int>(in->read_uint(2));
    in->read_uint(6);
    // A table with entries is itself the signal for the finer scale: get_glyph here and unit_scale
    // in the layout test just its size, not the zones in it.
    m_zone_table.resize(m_glyphs.size());
    for (int i = 0; i < m_zone_table.size() && !in->has_failed(); ++i)
    {
        zone_record& z = m_zone_table[i];
        const int n = in->read_u8();
        // A second tag for the same font replaces the zones instead of adding to them.
        z.m_zone_data.resize(0);
        for (int j = 0; j < n && !in->has_failed(); ++j)
        {
            zone_data d;
            d.m_alignment_coordinate = in->read_float16();
            d.m_range = in->read_float16();
            z.m_zone_data.push_back(d);
        }
        in->read_uint(6);
        z.m_mask_y = in->read_bool();
        z.m_mask_x = in->read_bool();
    }
}

void font::read_code_table(stream* in)
{
    // One code is read per glyph, and its position is the glyph index. m_wide_codes and the size
    // of m_glyphs must be set before the call.
    m_code_table.clear();
    for (int i = 0; i < m_glyphs.size() && !in->has_failed(); ++i)
    {
        const uint16_t code = m_wide_codes ? in->read_u16() : in->read_u8();
        if (in->has_failed())
            break;
        m_code_table.set(code, i);
    }
}

bool font::get_glyph(glyph* g, uint16_t code, int pixel_size)
{
    // Sets the defaults for a lookup that finds nothing. m_shape and m_bounds are not cleared, so
    // callers should pass a fresh glyph, as append_text does.
    g->m_glyph_index = -1;
    g->m_advance = 512;
    g->m_code = code;
    g->m_fontsize = pixel_size;
    g->m_reserved = 0;
    player* p = get_player();
    player_context* context = p ? p->get_context() : nullptr;
    bool found = false;
    if (context && context->m_bitmap_glyph_provider)
    {
        bitmap_font_entity* fe =
            context->m_bitmap_glyph_provider->get_font_entity(m_name, m_is_bold, m_is_italic);
        g->m_fe = fe;
        if (fe)
        {
            g->m_bitmap = fe->get_char_image(code, pixel_size, &g->m_bounds, &g->m_advance);
            found = g->m_bitmap != nullptr;
        }
    }
    if (!found && context && context->m_glyph_provider)
    {
        glyph_provider* provider = context->m_glyph_provider;
        // One face lookup serves the image and the glyph; a face that cannot be
        // opened is asked for twice, as the image and the glyph each ask.
        face_entity* fe = glyph_provider::is_valid_pixel_size(pixel_size)
                              ? provider->get_face_entity(m_name, m_is_bold, m_is_italic)
                              : nullptr;
        g->m_bitmap = fe ? provider->get_char_image(code, fe, pixel_size, &g->m_bounds,
                                                    &g->m_advance)
                         : nullptr;
        g->m_fe = fe ? fe : provider->get_face_entity(m_name, m_is_bold, m_is_italic);
        found = g->m_bitmap != nullptr;
    }
    if (!found)
    {
        int index = -1;
        if (!m_code_table.get(code, &index))
            return false;
        g->m_glyph_index = index;
        g->m_shape = get_glyph_by_index(index);
        // An advance from the movie is already in the font's own scale, so it returns before the
        // multiplication below.
        if (index < m_advance_table.size())
        {
            g->m_advance = m_advance_table[index];
            return true;
        }
    }
    // Makes up for the division by 20 in unit_scale. A device advance of 512 becomes 10240, and at
    // size 240 that gives 120 twips, the same as in a font without zones.
    if (m_zone_table.size() > 0)
        g->m_advance *= 20;
    return true;
}

shape_character_def* font::get_glyph_by_index(int index) const
{
    // Null also comes back for a valid index whose outline was not loaded.
    if (index < 0 || index >= m_glyphs.size())
        return nullptr;
    return m_glyphs[index].get_ptr();
}

bitmap_font_entity* font::get_bitmap_font_entity()
{
    player* p = get_player();
    player_context* context = p ? p->get_context() : nullptr;
    if (!context || !context->m_bitmap_glyph_provider)
        return nullptr;
    return context->m_bitmap_glyph_provider->get_font_entity(m_name, m_is_bold, m_is_italic);
}

// Tries the sources in the same order as get_height, so that the quotient of the two belongs to
// one font. With no device source the results are 1 and 0, and line_height falls back to the text
// size.
float font::get_units_per_em()
{
    if (get_bitmap_font_entity())
        return 1024;
    player* p = get_player();
    player_context* context = p ? p->get_context() : nullptr;
    if (context && context->m_glyph_provider)
        if (face_entity* fe = context->m_glyph_provider->get_face_entity(m_name, m_is_bold, m_is_italic))
            return fe->m_face->units_per_EM;
    return 1;
}

float font::get_height()
{
    if (bitmap_font_entity* fe = get_bitmap_font_entity())
        return fe->m_line_height * 20;
    player* p = get_player();
    player_context* context = p ? p->get_context() : nullptr;
    // The descender of a face is normally negative, so subtracting it adds: 1900 and -500 give
    // 2400.
    if (context && context->m_glyph_provider)
        if (face_entity* fe = context->m_glyph_provider->get_face_entity(m_name, m_is_bold, m_is_italic))
            return static_cast<float>(fe->m_face->ascender - fe->m_face->descender);
    return 0;
}

float font::get_kerning_adjustment(int first, int second) const
{
    // The order of the two codes matters, as pairs are compared member by member. A pair that is
    // not listed gives 0.
    kerning_pair k;
    k.m_char0 = static_cast<uint16_t>(first);
    k.m_char1 = static_cast<uint16_t>(second);
    float adjustment = 0;
    m_kerning_pairs.get(k, &adjustment);
    return adjustment;
}

void font::copy_from(const font* other)
{
    // Takes over the name, flags and metrics only. Outlines, codes, advances, kerning and zones
    // stay as they are, so a new font filled this way has device glyphs alone.
    m_name = other->m_name;
    m_name.get_hash();
    m_csm_table_hint = other->m_csm_table_hint;
    m_small_text = other->m_small_text;
    m_wide_codes = other->m_wide_codes;
    m_shift_jis_chars = other->m_shift_jis_chars;
    m_ansi_chars = other->m_ansi_chars;
    m_is_italic = other->m_is_italic;
    m_is_bold = other->m_is_bold;
    m_ascent = other->m_ascent;
    m_descent = other->m_descent;
    m_leading = other->m_leading;
}

} // namespace swfplayer

namespace swfplayer
{

namespace
{

font* find_font(movie_definition_sub* m, int id)
{
    // The class is checked before the cast, since the id may belong to another kind of character.
    // An unknown id gives null as well.
    character_def* def = m ? m->get_font(id) : nullptr;
    return def && def->is(AS_FONT) ? static_cast<font*>(def) : nullptr;
}

} // namespace

void define_font_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    smart_ptr<font> f = SWF_NEW font(m->get_player());
    f->read(in, tag_type, m);
    // Registered even if reading stopped early, so later tags for this id still find the font.
    m->add_font(id, f.get_ptr());
}

void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    if (font* f = find_font(m, id))
        f->read_font_info(in, tag_type);
    else
        log_error("define_font_info_loader: can't find font w/ id %d\n", id);
}

void define_font_name(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    bq_string name;
    in->read_string(name);
    bq_string copyright;
    in->read_string(copyright);
    if (font* f = find_font(m, id))
    {
        // Device fonts are looked up by name and style together, so from here on they are searched
        // by the new name in its plain style.
        f->m_name = name;
        f->m_name.get_hash();
        f->m_is_italic = false;
        f->m_is_bold = false;
    }
}

void define_font_alignzones(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    if (font* f = find_font(m, id))
        f->read_font_alignzones(in, tag_type);
    else
        log_error("define_font_alignzones: can't find font w/ id %d\n", id);
}

} // namespace swfplayer
