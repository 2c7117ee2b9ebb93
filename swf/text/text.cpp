/*
 * Parses static text tags into runs of glyphs, draws such runs and measures the lines they cover.
 * The loader reads the character id, lets a new definition read the rest of the tag and registers
 * it with the movie; displaying the definition hands its records to the shared drawing routine.
 * Drawing and measuring walk the records alike: a record first settles its font, pen and scale,
 * then its glyphs each move the pen by their advance. The pen carries over from record to record,
 * so their order matters, and a font found by id stays in its record for later calls.
 */
#include "swf/text/text.h"

#include "swf/base/cxform.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/render/fill_style.h"
#include "swf/render/line_style.h"
#include "swf/render/render_handler.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"

namespace swfplayer
{

text_character_def::text_character_def(player* owner, movie_definition_sub* root_def)
    : character_def(owner), m_root_def(root_def)
{}

void text_character_def::read(stream* in, int tag_type, movie_definition_sub* m)
{
    m_root_def = m;
    m_rect.read(in);
    m_matrix.read(in);
    const int glyph_bits = in->read_u8();
    const int advance_bits = in->read_u8();
    // Wider fields do not fit a glyph entry.
    if (glyph_bits > 32 || advance_bits > 32)
        return;

    // Kept across the whole loop, so a style record that names no font or colour leaves the
    // earlier font, height and colour in force. The offsets do not carry over this way: both are
    // set anew by each style record.
    text_glyph_record style;
    bool style_due = true;
    for (;;) {
        // A zero byte ends the list whether a style or a glyph count was due.
        const int first_byte = in->read_u8();
        if (first_byte == 0 || in->has_failed())
            break;
        if (style_due) {
            // The fields follow in the order font id, colour, x offset, y offset, height, so the
            // height comes last although the font bit governs it. A byte of 0x0D has bits 8, 4 and
            // 1: font id, colour, x offset and height are read, and the y offset is marked absent.
            const bool has_font = (first_byte & 0x08) != 0;
            if (has_font)
                style.m_font_id = in->read_u16();
            if (first_byte & 0x04) {
                // Tag 11 stores colours without alpha; the other tag carries an alpha byte.
                if (tag_type == 11)
                    style.m_color.read_rgb(in);
                else
                    style.m_color.read_rgba(in);
            }
            style.m_has_x_offset = (first_byte & 0x01) != 0;
            style.m_x_offset = style.m_has_x_offset ? in->read_s16() : 0.0f;
            style.m_has_y_offset = (first_byte & 0x02) != 0;
            style.m_y_offset = style.m_has_y_offset ? in->read_s16() : 0.0f;
            if (has_font)
                style.m_text_height = in->read_u16();
        } else {
            // The record is a copy of the style, whose own glyph list stays empty, so no glyphs
            // leak in from an earlier run. The whole byte is the count, up to 255. A read that
            // fails part-way ends the list but leaves this record in it.
            m_text_glyph_records.push_back(style);
            text_glyph_record& record = m_text_glyph_records.back();
            record.m_glyphs.resize(first_byte);
            for (glyph& g : record.m_glyphs) {
                g.m_glyph_index = static_cast<int>(in->read_uint(glyph_bits));
                g.m_advance = static_cast<float>(in->read_sint(advance_bits));
            }
            if (in->has_failed())
                break;
        }
        // Styles and glyph runs are told apart by turn alone: a byte of 5 means colour and x
        // offset when a style is due, and five glyphs otherwise.
        style_due = !style_due;
    }
}

void text_character_def::display(character* instance)
{
    display_glyph_records(&m_matrix, instance, m_text_glyph_records, m_root_def, nullptr, 0, 0, 0);
}

void read_csm_text_settings(stream* in, bool* use_flashtype, int* grid_fit, float* thickness,
                            float* sharpness)
{
    *use_flashtype = in->read_uint(2) != 0;
    *grid_fit = static_cast<int>(in->read_uint(3));
    // Read only to step over the bits: 2, 3 and 3 make up one whole byte before the two
    // fixed-point values.
    in->read_uint(3);
    *thickness = in->read_fixed();
    *sharpness = in->read_fixed();
    in->read_u8();
}

void text_character_def::csm_textsetting(stream* in, int tag_type)
{
    read_csm_text_settings(in, &m_use_flashtype, &m_grid_fit, &m_thickness, &m_sharpness);
}

void define_text_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    // The local reference holds the definition while it is read. It is registered even when read
    // returns early, so the id then names a text with just the records parsed so far.
    smart_ptr<text_character_def> def = SWF_NEW text_character_def(m->get_player(), m);
    def->read(in, tag_type, m);
    m->add_character(id, def.get_ptr());
}

texture_cache* get_bitmap_glyph_texture_cache(player_context* context)
{
    return context && context->m_bitmap_glyph_provider
               ? context->m_bitmap_glyph_provider->get_texture_cache()
               : nullptr;
}

namespace
{

// The empty-character box, in em units.
const float s_empty_char_box[] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};

//! The glyph's rectangle in the bitmap glyph texture cache.
bool get_bitmap_glyph_region(texture_cache* cache, const glyph& g, rect& out)
{
    // The cast relies on the caller passing the cache that came from the bitmap glyph provider, as
    // glyph_caches supplies it.
    return static_cast<bitmap_glyph_texture_cache*>(cache)->get_glyph_region(g.m_code, g.m_fe,
                                                                             g.m_fontsize, out);
}

// Null when there is no movie, the id finds nothing or the character found is not a font; the type
// test has to come before the cast.
font* resolve_font(movie_definition_sub* m, int id)
{
    character_def* def = m ? m->get_font(id) : nullptr;
    return def && def->is(AS_FONT) ? static_cast<font*>(def) : nullptr;
}

//! The unfiltered cache region's size turned into em units, and the texture
//! rectangle in texels, of a glyph image drawn with a blur or a glow.
void filtered_texture_rect(const rect& region, const rect& filtered, float grow_x, float grow_y,
                           float u, float v, rect* drawn, rect* tex)
{
    // The quad is still in fractions of the unfiltered region here, while the texture is in
    // texels, and both must grow by the same amount. With w = 32, u = 0.75, grow_x = 4 and
    // filtered.x_min = 64, the quad widens by 8 / 32 = 0.25 to 1.0, and the texture runs from 64
    // to 64 + 32 + 8 - 8 = 96, which is again 32 texels.
    const float w = region.x_max - region.x_min;
    const float h = region.y_max - region.y_min;
    if (w > 0)
        drawn->x_max += 2 * grow_x / w;
    if (h > 0)
        drawn->y_max += 2 * grow_y / h;
    tex->x_min = filtered.x_min;
    tex->y_min = filtered.y_min;
    tex->x_max = filtered.x_min + w + 2 * grow_x - (1 - u) * w;
    tex->y_max = filtered.y_min + h + 2 * grow_y - (1 - v) * h;
}

//! Where a rendered glyph image is drawn, in the glyph's em units, and the
//! part of its texture drawn there, in texels from 0 to 1; false when the
//! glyph has no place to be drawn from.
bool texture_glyph_quad(const glyph& g, glyph_texture_cache* tt_cache, texture_cache* bitmap_cache,
                        bool fine_grid, unsigned char glow, unsigned char blur_x,
                        unsigned char blur_y, rect* drawn, rect* tex)
{
    // The bounds are fractions of the image, not a plain rectangle: the minimums are where the
    // glyph's origin lies in it and the maximums how much of it is used. With ox = 0.25 and u =
    // 0.75 the quad runs from -0.25 to 0.5.
    const float ox = g.m_bounds.x_min;
    const float oy = g.m_bounds.y_min;
    const float u = g.m_bounds.x_max;
    const float v = g.m_bounds.y_max;
    const int p = g.m_fontsize;
    bitmap_info* bi = g.m_bitmap.get_ptr();
    // Written as a negated test so that a NaN extent is refused too. The size must be at least 1
    // because the scales below divide by it.
    if (!bi || !(u > 0 && v > 0) || p < 1)
        return false;

    drawn->x_min = -ox;
    drawn->x_max = u - ox;
    drawn->y_min = -oy;
    drawn->y_max = v - oy;
    float scale_x = 0;
    float scale_y = 0;
    // An image that is a cache's own texture is shared by many glyphs, so this glyph's place in it
    // must be looked up. Any other image is used from its corner.
    const bool truetype = tt_cache && bi == tt_cache->m_bitmap.get_ptr();
    // Only the bitmap cache's own texture has its glyphs keyed by bitmap-font entities.
    const bool bitmap_font = bitmap_cache && bi == bitmap_cache->m_bitmap.get_ptr();
    if (truetype || bitmap_font) {
        // The unfiltered region is needed even for a filtered glyph, because its size sets the
        // scale and the growth.
        rect region;
        const glyph_texture_cache::filter_info plain;
        const bool found = truetype ? tt_cache->get_glyph_region(g.m_code, g.m_fe, p, plain, region)
                                    : get_bitmap_glyph_region(bitmap_cache, g, region);
        if (!found)
            return false;
        const float w = region.x_max - region.x_min;
        const float h = region.y_max - region.y_min;
        if (truetype && (blur_x > 0 || blur_y > 0 || glow > 0)) {
            glyph_texture_cache::filter_info fi;
            float grow_x = glow;
            float grow_y = glow;
            // Blur wins over glow: with blur 4 by 0 and glow 6, the lookup asks for the blur alone
            // and the growth is 4 by 0.
            if (blur_x > 0 || blur_y > 0) {
                fi.m_blur_x = blur_x;
                fi.m_blur_y = blur_y;
                grow_x = blur_x;
                grow_y = blur_y;
            } else {
                fi.m_glow = glow;
            }
            rect filtered;
            if (!tt_cache->get_glyph_region(g.m_code, g.m_fe, p, fi, filtered))
                return false;
            filtered_texture_rect(region, filtered, grow_x, grow_y, u, v, drawn, tex);
        } else {
            // Cuts the unused part off the far edges. A region from 64 to 96 with u = 0.75 ends at
            // 96 - 32 * 0.25 = 88.
            tex->x_min = region.x_min;
            tex->y_min = region.y_min;
            tex->x_max = region.x_max - w * (1 - u);
            tex->y_max = region.y_max - h * (1 - v);
        }
        const float bw = static_cast<float>(bi->get_width());
        const float bh = static_cast<float>(bi->get_height());
        if (!(bw > 0 && bh > 0))
            return false;
        tex->x_min /= bw;
        tex->x_max /= bw;
        tex->y_min /= bh;
        tex->y_max /= bh;
        // The glyph was rendered at p pixels to the em, so w pixels span w * 1024 / p em units: 32
        // pixels at size 16 make 2048. On the fine grid the factor 20 cancels the division by 20
        // in start_record.
        scale_x = w * 1024 / p;
        scale_y = h * 1024 / p;
        if (fine_grid) {
            scale_x *= 20;
            scale_y *= 20;
        }
    } else {
        tex->x_min = tex->y_min = 0;
        tex->x_max = u;
        tex->y_max = v;
        scale_x = static_cast<float>(bi->get_width()) * 1024 / p;
        scale_y = static_cast<float>(bi->get_height()) * 1024 / p;
    }
    drawn->x_min *= scale_x;
    drawn->x_max *= scale_x;
    drawn->y_min *= scale_y;
    drawn->y_max *= scale_y;
    return true;
}

//! Draws a rendered glyph image; false when the glyph has no place to be
//! drawn from.
bool draw_texture_glyph(const matrix& g_matrix, const glyph& g, const rgba& color,
                        glyph_texture_cache* tt_cache, texture_cache* bitmap_cache, bool fine_grid,
                        unsigned char glow, unsigned char blur_x, unsigned char blur_y)
{
    rect drawn;
    rect tex;
    if (!texture_glyph_quad(g, tt_cache, bitmap_cache, fine_grid, glow, blur_x, blur_y, &drawn,
                            &tex))
        return false;
    s_render_handler->draw_bitmap(g_matrix, g.m_bitmap.get_ptr(), drawn, tex, color);
    return true;
}

//! The caches of the character's player context that hold outline and
//! bitmap glyphs' textures; null without them.
void glyph_caches(character* ch, glyph_texture_cache*& tt_cache, texture_cache*& bitmap_cache)
{
    // The character must not be null; both callers test it before coming here.
    player* owner = ch->get_player();
    player_context* context = owner ? owner->get_context() : nullptr;
    tt_cache = context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache()
                                                    : nullptr;
    bitmap_cache = get_bitmap_glyph_texture_cache(context);
}

//! Where a record starts: resolves its font (false when it names one the
//! movie lacks), moves the pen to its offsets and gives its font, whether
//! the font's glyphs are on the fine grid and the em-to-size scale.
bool start_record(text_glyph_record& record, movie_definition_sub* root_def, float& x, float& y,
                  const font*& fnt, bool& fine_grid, float& scale)
{
    // A font that was found is kept, while a failed lookup is tried again on the next call.
    // Returning here leaves the pen untouched, so a skipped record does not shift the ones after
    // it.
    if (!record.m_font && record.m_use_font) {
        record.m_font = resolve_font(root_def, record.m_font_id);
        if (!record.m_font)
            return false;
    }
    fnt = record.m_use_font ? record.m_font.get_ptr() : nullptr;
    fine_grid = fnt && fnt->m_zone_table.size() > 0;
    // A height of 240 gives 240 / 1024 = 0.234375, or 0.01171875 on the fine grid, whose em has 20
    // times as many units.
    scale = record.m_text_height / 1024.0f;
    if (fine_grid)
        scale /= 20;
    // Offsets replace the pen's position; they are not added to it.
    if (record.m_has_x_offset)
        x = record.m_x_offset;
    if (record.m_has_y_offset)
        y = record.m_y_offset;
    return true;
}

} // namespace

void display_glyph_records(const matrix* mat, character* ch, array<text_glyph_record>& records,
                           movie_definition_sub* root_def, const rgba* color_override,
                           unsigned char glow_size, unsigned char blur_x, unsigned char blur_y)
{
    render_handler* rh = s_render_handler;
    if (!rh || !ch)
        return;

    glyph_texture_cache* tt_cache = nullptr;
    texture_cache* bitmap_cache = nullptr;
    glyph_caches(ch, tt_cache, bitmap_cache);
    // Outline glyphs share one solid fill, kept between calls so that drawn
    // text allocates nothing.
    static array<fill_style> fill_styles;
    fill_styles.resize(1);
    const array<line_style> line_styles;

    matrix base = ch->get_world_matrix();
    if (mat)
        base.concatenate(*mat);
    const cxform& world_cx = ch->get_world_cxform();
    character* parent = ch->get_parent();
    const float pixel_scale = parent ? parent->get_pixel_scale() : ch->get_pixel_scale();

    float x = 0;
    float y = 0;
    for (text_glyph_record& record : records) {
        const font* fnt = nullptr;
        bool fine_grid = false;
        float scale = 0;
        if (!start_record(record, root_def, x, y, fnt, fine_grid, scale)) {
            log_error("error: text style with undefined font; font_id = %d\n", record.m_font_id);
            continue;
        }

        rgba color = world_cx.transform(record.m_color);
        // The override's red, green and blue are used as given, without the world transform, while
        // the alphas multiply: 128 with 128 gives 128 * 128 / 255 = 64.
        if (color_override) {
            color.r = color_override->r;
            color.g = color_override->g;
            color.b = color_override->b;
            color.a = static_cast<uint8_t>(color.a * color_override->a / 255);
        }
        fill_styles[0].color = color;

        for (const glyph& g : record.m_glyphs) {
            // Takes em units to the text's own coordinates at the pen. It is concatenated last, so
            // it acts on the glyph's points first, before the base matrix.
            matrix place;
            place.m[0][0] = scale;
            place.m[1][1] = scale;
            place.m[0][2] = x;
            place.m[1][2] = y;
            matrix gm = base;
            gm.concatenate(place);
            for (auto& row : gm.m)
                for (float& c : row)
                    c = finite_or_zero(c);

            // A glyph's image comes first, then its own shape, then the font's outline by index;
            // with none of them the empty box is drawn.
            const shape_character_def* shape = nullptr;
            if (!g.m_bitmap) {
                shape = g.m_shape ? g.m_shape.get_ptr()
                                  : (fnt ? fnt->get_glyph_by_index(g.m_glyph_index) : nullptr);
            }
            const bool empty_box = !g.m_bitmap && !shape;
            // The box and the underline share this line state. The colour transform is identity
            // because the colour has already been through the world transform.
            if (empty_box || record.m_underline) {
                rh->set_matrix(gm);
                rh->set_cxform(cxform::identity);
                rh->line_style_color(color);
                rh->line_style_width(0);
            }
            if (empty_box)
                rh->draw_line_strip(s_empty_char_box, 5);
            if (record.m_underline && scale != 0) {
                // The advance is in twips but the matrix multiplies by the scale, so it is divided
                // out first: 120 / 0.234375 = 512 em units. A zero text height would make this a
                // division by zero, hence the test above.
                const float underline[] = {0, 60, g.m_advance / scale, 60};
                rh->draw_line_strip(underline, 2);
            }

            if (shape) {
                // The fill already carries the world colour transform.
                shape->display(gm, cxform::identity, pixel_scale, fill_styles, line_styles);
            } else if (g.m_bitmap && g.m_reserved == 2) {
                // For these images the maximums are a width and a height in em units, not
                // fractions, and the negated height puts the image above the baseline.
                rect drawn;
                drawn.x_max = g.m_bounds.x_max;
                drawn.y_min = -g.m_bounds.y_max;
                rect tex;
                tex.x_max = 1;
                tex.y_max = 1;
                rh->draw_bitmap(gm, g.m_bitmap.get_ptr(), drawn, tex, color);
            } else if (g.m_bitmap) {
                draw_texture_glyph(gm, g, color, tt_cache, bitmap_cache, fine_grid, glow_size,
                                   blur_x, blur_y);
            }
            // The pen moves on even when nothing was drawn, so a missing image leaves a gap and
            // later glyphs keep their places.
            x += g.m_advance;
        }
    }
}

void glyph_records_line_bounds(character* ch, array<text_glyph_record>& records,
                               movie_definition_sub* root_def, array<rect>* lines)
{
    // Cleared before the null test, so a missing character gives an empty list and not the
    // previous result.
    lines->clear();
    if (!ch)
        return;
    glyph_texture_cache* tt_cache = nullptr;
    texture_cache* bitmap_cache = nullptr;
    glyph_caches(ch, tt_cache, bitmap_cache);

    float x = 0;
    float y = 0;
    // The baseline of the last line and whether it covers anything yet.
    float line_y = 0;
    // Needed besides line_y, because a first baseline of 0 would otherwise look like a line
    // already begun.
    bool open = false;
    for (text_glyph_record& record : records) {
        const font* fnt = nullptr;
        bool fine_grid = false;
        float scale = 0;
        if (!start_record(record, root_def, x, y, fnt, fine_grid, scale))
            continue;

        for (const glyph& g : record.m_glyphs) {
            // What the glyph covers in its em units, as display_glyph_records draws it.
            rect drawn;
            bool covers = false;
            const shape_character_def* shape = nullptr;
            // The choice of source has to match the one in display_glyph_records, or the
            // rectangles stop fitting what is drawn.
            if (!g.m_bitmap)
                shape = g.m_shape ? g.m_shape.get_ptr()
                                  : (fnt ? fnt->get_glyph_by_index(g.m_glyph_index) : nullptr);
            if (g.m_bitmap && g.m_reserved == 2) {
                drawn.x_max = g.m_bounds.x_max;
                drawn.y_min = -g.m_bounds.y_max;
                covers = true;
            } else if (g.m_bitmap) {
                rect tex;
                covers =
                    texture_glyph_quad(g, tt_cache, bitmap_cache, fine_grid, 0, 0, 0, &drawn, &tex);
            } else if (shape) {
                drawn = shape->bound;
                covers = true;
            } else {
                // The strip holds x, y pairs, so entries 0 and 2 are the left and right sides, and
                // 5 and 1 the top and bottom: 32 to 480 by -656 to 32.
                drawn.x_min = s_empty_char_box[0];
                drawn.x_max = s_empty_char_box[2];
                drawn.y_min = s_empty_char_box[5];
                drawn.y_max = s_empty_char_box[1];
                covers = true;
            }
            if (record.m_underline && scale != 0) {
                const float underline_x = g.m_advance / scale;
                // Starts from a flat rectangle at the underline's height, so that the union below
                // does not stretch up to the baseline.
                if (!covers) {
                    drawn.x_min = drawn.x_max = 0;
                    drawn.y_min = drawn.y_max = 60;
                    covers = true;
                }
                rect underline;
                underline.x_max = underline_x;
                underline.y_min = underline.y_max = 60;
                drawn.expand_to_rect(underline);
            }
            if (covers) {
                rect at;
                // The same mapping as the placing matrix, without the base matrix: with the pen at
                // 100 and a scale of 0.234375, 512 em units end at 220.
                at.x_min = x + drawn.x_min * scale;
                at.x_max = x + drawn.x_max * scale;
                at.y_min = y + drawn.y_min * scale;
                at.y_max = y + drawn.y_max * scale;
                // Exact comparison works because y is only ever assigned from offsets, never
                // summed. Only the latest line is extended: baselines 200, 240 and 200 again give
                // three rectangles.
                if (!open || y != line_y) {
                    lines->push_back(at);
                    line_y = y;
                    open = true;
                } else {
                    lines->back().expand_to_rect(at);
                }
            }
            x += g.m_advance;
        }
    }
}

} // namespace swfplayer
