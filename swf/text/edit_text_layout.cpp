// The layout of edit-text fields: runs of text into glyph records.
#include <cstring>

#include "swf/base/log.h"
#include "swf/base/utf8.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/bitmap_loaders.h"
#include "swf/render/render_handler.h"
#include "swf/script/as_number.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/html_reader.h"

namespace swfplayer
{

namespace
{

// Shared by every text field: after ten messages the missing-glyph log goes quiet until
// reset_missing_glyph_count sets this back to 0.
int s_missing_glyph_logs = 0;

// Codes of the characters the layout treats itself.
const uint32_t CODE_BACKSPACE = 8;
const uint32_t CODE_NEWLINE = 10;
const uint32_t CODE_RETURN = 13;
//! An invisible break point; "|" stands for it.
const uint32_t CODE_BREAK = 17;
const uint32_t CODE_SPACE = 32;
const uint32_t CODE_AMPERSAND = 38;
const uint32_t CODE_BAR = 124;
const uint32_t CODE_NBSP = 160;

//! Twips the right limit keeps free of text.
const float s_right_allowance = 80;

// Line starts go through this because a negative indent can exceed the left margin: margin 40 with
// indent -100 starts at 0, not at -60.
float max0(float v)
{
    return v > 0 ? v : 0;
}

//! Font units to twips at the size: outlines of a font with alignment
//! zones are drawn 20 times finer.
float unit_scale(font* f, float size)
{
    // At size 240 the scale is 240 / 1024 = 0.234, so an advance of 512 units becomes 120 twips.
    // With zones the result is 20 times smaller, and font::get_glyph multiplies device advances by
    // 20 to match.
    float s = size / 1024;
    if (f->m_zone_table.size() > 0)
        s /= 20;
    return s;
}

//! Ideographs, kana, CJK punctuation and full-width forms.
bool is_cjk(uint32_t code)
{
    // Hangul syllables lie outside these ranges, so two of them in a row offer no break and Korean
    // text wraps at its spaces.
    return (code >= 0x3000 && code <= 0x30ff) || (code >= 0x3400 && code <= 0x9fff) ||
           (code >= 0xf900 && code <= 0xfaff) || (code >= 0xff00 && code <= 0xffef);
}

bool is_one_of(uint32_t code, const char16_t* list)
{
    // The list must end in a zero unit. Code 0 therefore never matches, nor does a code above
    // 0xffff, since the list holds 16-bit units.
    for (const char16_t* c = list; *c; ++c)
        if (*c == code)
            return true;
    return false;
}

//! Twips of the glyphs from index first on.
float advance_from(const array<glyph>& glyphs, int first)
{
    float width = 0;
    for (int i = first < 0 ? 0 : first; i < glyphs.size(); ++i)
        width += glyphs[i].m_advance;
    return width;
}

} // namespace

bool edit_text_character::keeps_with_previous(uint32_t code)
{
    // Closing marks, small kana and repeat marks may not start a line. The answer is used twice:
    // breaks_between refuses a break before them, and a forced wrap carries the character in front
    // of them along.
    return is_one_of(code, u"、。，．・：；？！ー―〜）」』】〕〉》〙〗｝］｣"
                           u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々ゝゞヽヾ");
}

bool edit_text_character::keeps_with_next(uint32_t code)
{
    // Opening brackets may not end a line, so a wrap takes them to the next line together with
    // what they open.
    return is_one_of(code, u"（「『【〔〈《〘〖｛［｢");
}

bool edit_text_character::breaks_between(uint32_t before, uint32_t after)
{
    // One ideographic side is enough, so a Latin letter next to a kanji can be parted from it.
    // Between 日 and 本 the answer is true, between 本 and 。 it is false.
    return (is_cjk(before) || is_cjk(after)) && !keeps_with_previous(after) &&
           !keeps_with_next(before);
}

void edit_text_character::reset_missing_glyph_count()
{
    s_missing_glyph_logs = 0;
}

edit_text_character::text_attributes edit_text_character::base_attributes() const
{
    text_attributes a;
    a.m_font = m_font;
    a.m_color = m_color;
    // A scaled field does not go below 13 pixels, which is 260 twips. Height 400 with factor 0.5
    // gives 200, or 10 pixels, so the size becomes 260 and the shift (400 - 260) / 2 = 70. With a
    // factor of exactly 1 a small size is kept as it is.
    const int height = to_int32(m_text_height);
    int size = to_int32(static_cast<double>(height) * m_text_height_factor);
    if (size / 20 < 13 && m_text_height_factor != 1.0f)
        size = 260;
    a.m_size = size;
    a.m_vertical_shift = static_cast<int>((static_cast<int64_t>(height) - size) / 2);
    return a;
}

void edit_text_character::format_text(bool html)
{
    // The pen, the line start and the last break live in members because one line can be built by
    // several append_text and append_image calls. They must all be cleared before a new layout, or
    // the first line would refer to records that are gone.
    m_text_glyph_records.clear();
    m_pen_x = 0;
    m_pen_y = 0;
    m_line_start_record = 0;
    m_break_record = 0;
    m_break_glyph = -1;
    m_break_keeps_glyph = false;
    m_text_bound_x_min = m_text_bound_x_max = m_text_bound_y_min = m_text_bound_y_max = 0;
    if (!m_font)
        return;

    if (html) {
        array<text_attributes> stack;
        html_reader::parse(&stack, this);
    } else {
        append_text(m_text.c_str(), base_attributes(), false);
    }
    // Newlines and wraps align each line as they close it. The last line is still open at this
    // point and has to be aligned here.
    align_line(m_line_start_record, m_pen_x);

    const int count = m_text_glyph_records.size();
    // A single-line field with several records is moved as a block, which keeps the baselines in
    // step with each other. With a first baseline of 300, a first height of 240 and a lowest
    // baseline of 300, d is 300 - 120 - 150 = 30. It is computed before the loop because the loop
    // also changes the first record.
    if (!m_def->m_multiline && count >= 2) {
        float lowest = 0;
        for (const text_glyph_record& r : m_text_glyph_records)
            if (r.m_has_y_offset && r.m_y_offset > lowest)
                lowest = r.m_y_offset;
        const text_glyph_record& first = m_text_glyph_records[0];
        const float d = first.m_y_offset - first.m_text_height / 2 - lowest / 2;
        for (text_glyph_record& r : m_text_glyph_records)
            if (r.m_has_y_offset)
                r.m_y_offset += d;
    }
}

void edit_text_character::align_line(int first, float width)
{
    float factor = 0;
    if (m_alignment == edit_text_character_def::ALIGN_CENTER)
        factor = 0.5f;
    else if (m_alignment == edit_text_character_def::ALIGN_RIGHT)
        factor = 1;
    if (factor == 0)
        return;
    const rect& bounds = m_def->m_rect;
    // The shift is the room left on the line times the factor. A centred line of 920 twips in a
    // field 2000 wide without right margin moves by (2000 - 920 - 80) * 0.5 = 500. A line wider
    // than the room gets a negative shift.
    const float shift =
        (bounds.x_max - bounds.x_min - m_right_margin - width - s_right_allowance) * factor;
    for (int i = first < 0 ? 0 : first; i < m_text_glyph_records.size(); ++i)
        if (m_text_glyph_records[i].m_has_x_offset)
            m_text_glyph_records[i].m_x_offset += shift;
    m_cursor_x += shift;
}

// Puts a new run on the baseline of the line it joins. If the line lies at 240 and the run wants
// 300, the line's records move down to 300; if the run wants 200, it gets 240.
float edit_text_character::settle_baseline(float y)
{
    if (m_text_glyph_records.size() == 0)
        return y;
    const float last_y = m_text_glyph_records.back().m_y_offset;
    if (y <= last_y)
        return last_y;
    // Records of one line hold the same stored value, so the exact comparison finds them, and the
    // walk stops at the first record of a different baseline.
    for (int i = m_text_glyph_records.size() - 1;
         i >= 0 && m_text_glyph_records[i].m_y_offset == last_y; --i)
        m_text_glyph_records[i].m_y_offset = y;
    return y;
}

float edit_text_character::line_height(const text_attributes& attributes)
{
    font* f = attributes.m_font.get_ptr();
    const float size = static_cast<float>(attributes.m_size);
    if (!f)
        return size;
    const float units = f->get_units_per_em();
    // Size 240 with a font height of 1200 on 1000 units gives 288. A font without device metrics
    // reports height 0, and the plain size then serves as the line height.
    const float height = units != 0 ? size * f->get_height() / units : 0;
    return height != 0 ? height : size;
}

float edit_text_character::line_spacing(const text_attributes& attributes) const
{
    font* f = attributes.m_font.get_ptr();
    if (!f)
        return m_leading;
    // The field's leading is added as it stands, while the font's is in font units and must be
    // scaled first.
    return m_leading + unit_scale(f, static_cast<float>(attributes.m_size)) * f->m_leading;
}

text_glyph_record edit_text_character::start_run(const text_attributes& attributes, float x,
                                                 float y) const
{
    // The run is only returned, not stored. Until close_run pushes it, m_text_glyph_records.size()
    // is the index it will get, and append_text notes breaks and line starts by that index.
    text_glyph_record run;
    if (m_text_glyph_records.size() > 0)
        run.m_font_id = m_text_glyph_records.back().m_font_id;
    run.m_font = attributes.m_font;
    run.m_color = attributes.m_color;
    run.m_underline = attributes.m_underline;
    run.m_text_height = static_cast<float>(attributes.m_size);
    run.m_x_offset = x;
    run.m_y_offset = y;
    // align_line and the single-line shift in format_text skip records without these flags, so a
    // run must set both to be moved with its line.
    run.m_has_x_offset = true;
    run.m_has_y_offset = true;
    run.m_use_font = true;
    return run;
}

void edit_text_character::close_run(const text_glyph_record& run, array<glyph>& pending)
{
    // The glyphs change hands instead of being copied twice.
    const int n = pending.size();
    // The run must come without glyphs of its own, so that the swap leaves pending empty for the
    // next run. A record is pushed even when pending is empty, which lets a blank line keep its
    // baseline for settle_baseline.
    m_text_glyph_records.push_back(run);
    m_text_glyph_records.back().m_glyphs.swap(pending);
    pending.reserve(n);
}

void edit_text_character::append_text(const char* text, const text_attributes& attributes,
                                      bool html)
{
    font* f = attributes.m_font.get_ptr();
    if (!f || !text)
        return;
    const float size = static_cast<float>(attributes.m_size);
    const float s = unit_scale(f, size);
    const float height = line_height(attributes);
    const float spacing = line_spacing(attributes);
    const rect& bounds = m_def->m_rect;
    const float limit = bounds.x_max - bounds.x_min - m_right_margin - s_right_allowance;
    const float line_x = max0(m_left_margin + m_indent);

    // The wanted baseline lies one text size below the pen, corrected by the font's leading and
    // descent. Settling may lower it, or lower the runs already on the line.
    float y = settle_baseline(static_cast<float>(attributes.m_vertical_shift) + size + m_pen_y +
                              (f->m_leading - f->m_descent) * s);

    // m_pen_x counts from line_x. Adding x - x0 to it at the end makes the next call start where
    // this one stopped, even after line breaks in between.
    const float x0 = line_x + m_pen_x;
    text_glyph_record run = start_run(attributes, x0, y);
    // Taken after settling, so that only the line feeds within this text move m_pen_y and the
    // settling does not.
    const float start_y = y;
    float x = x0;
    m_cursor_x = x;
    m_cursor_y = y;
    array<glyph> pending;
    const int pixel_size = attributes.m_size / 20;
    // Starts afresh in each call, so the first character of a run offers no ideograph break
    // against the run before it.
    int previous = -1;
    // A line may span several records, so the closed ones count as well as the pending glyphs.
    // Without this test a break could be noted at the very start of a line, and a wrap there would
    // leave the line empty.
    const auto line_has_glyphs = [this](const array<glyph>& pending) {
        if (pending.size() > 0)
            return true;
        for (int i = m_line_start_record; i < m_text_glyph_records.size(); ++i)
            if (m_text_glyph_records[i].m_glyphs.size() > 0)
                return true;
        return false;
    };

    const char* p = text;
    for (int count = 0;; ++count) {
        uint32_t code = decode_next_unicode_character(&p);
        if (code == 0)
            break;
        if (code == CODE_BAR)
            code = CODE_BREAK;
        x += f->get_kerning_adjustment(previous, static_cast<int>(code)) * s;
        const int before = previous;
        previous = static_cast<int>(code);

        uint32_t placed = 0;
        bool place = true;
        switch (code) {
        case CODE_NEWLINE:
        case CODE_RETURN: {
            // The order matters: the closed run must be among the records when the line is
            // aligned, and the new line start is taken only afterwards, so that later shifts leave
            // this line alone.
            close_run(run, pending);
            align_line(m_line_start_record, x);
            x = line_x;
            y += height + spacing;
            run = start_run(attributes, x, y);
            m_break_glyph = -1;
            m_break_record = m_line_start_record = m_text_glyph_records.size();
            place = false;
            break;
        }
        case CODE_BACKSPACE:
            // The glyph stays but loses its width, so the next character is placed over it. A
            // second backspace finds an advance of 0 and moves nothing, and glyphs of earlier
            // records are out of reach.
            if (pending.size() > 0) {
                x -= pending.back().m_advance;
                pending.back().m_advance = 0;
            }
            place = false;
            break;
        case CODE_BREAK:
        case CODE_SPACE:
            // Both are the indices the space is about to get: in "ab cd" it is glyph 2 of the
            // record that the open run will become.
            m_break_glyph = pending.size();
            m_break_record = m_text_glyph_records.size();
            m_break_keeps_glyph = false;
            placed = CODE_SPACE;
            break;
        case CODE_NBSP:
            // Drawn like a space, but it notes no break of its own.
            placed = CODE_SPACE;
            break;
        case CODE_AMPERSAND:
            if (html && std::strncmp(p, "nbsp;", 5) == 0) {
                p += 5;
                placed = CODE_SPACE;
            } else {
                placed = CODE_AMPERSAND;
            }
            break;
        default:
            placed = code;
            // A break before the character, which then starts the next line.
            if (before >= 0 && before != static_cast<int>(CODE_SPACE) &&
                before != static_cast<int>(CODE_BREAK) &&
                breaks_between(static_cast<uint32_t>(before), code) && line_has_glyphs(pending)) {
                // The break glyph here is the character itself, which has to move to the next
                // line, whereas a space at a break is dropped.
                m_break_glyph = pending.size();
                m_break_record = m_text_glyph_records.size();
                m_break_keeps_glyph = true;
            }
            break;
        }

        if (place) {
            glyph g;
            const uint16_t glyph_code = static_cast<uint16_t>(placed);
            if (!f->get_glyph(&g, glyph_code, pixel_size)) {
                if (s_missing_glyph_logs < 10) {
                    ++s_missing_glyph_logs;
                    log_error("edit_text_character::display() -- missing glyph for char %d -- "
                              "make sure character shapes for font %s are being exported into "
                              "your SWF file!\n",
                              static_cast<int>(placed), f->get_name().c_str());
                }
                // A missing glyph still takes room: 512 units are half the text size, so 120 twips
                // at size 240 in a font without zones.
                g.m_glyph_index = -1;
                g.m_advance = 512;
            }
            // From here on the advance is in twips. An invisible break is stored as a space of
            // width 0, so that m_break_glyph points at a real glyph.
            g.m_advance *= code == CODE_BREAK ? 0 : s;
            g.m_fontsize = pixel_size;
            g.m_code = glyph_code;
            pending.push_back(g);
            x += g.m_advance;

            if (x >= limit) {
                // Wrap: close the line and carry its last word (or glyph) over.
                close_run(run, pending);
                // The glyph that crossed the limit is already in this record, so the code below
                // has to move at least that one out of it.
                const int closed = m_text_glyph_records.size() - 1;
                y += height + spacing;
                // Wrapped lines start at the left margin without the indent, which applies to
                // line_x only.
                float new_x = m_left_margin;
                run = start_run(attributes, new_x, y);
                // The reference holds only while no record is pushed, and nothing below pushes one
                // before the line is finished.
                array<glyph>& line = m_text_glyph_records[closed].m_glyphs;
                float width = x;
                const int b = m_break_record;
                const int bg = m_break_glyph;
                // No break has been noted since the line began, or the noted one does not lie in a
                // stored glyph.
                if (bg < 0 || b < 0 || b > closed || bg >= m_text_glyph_records[b].m_glyphs.size()) {
                    // The last glyph, with what may not be parted from it.
                    int from = line.size() - 1;
                    // In "日本語。" with the full stop over the limit, the walk goes from 。 back to 語,
                    // and both move down.
                    while (from > 0 && (keeps_with_previous(line[from].m_code) ||
                                        keeps_with_next(line[from - 1].m_code)))
                        --from;
                    // Everything hangs together, and carrying it all would only empty the line, so
                    // the last glyph goes alone.
                    if (from == 0)
                        from = line.size() - 1;
                    if (from >= 0) {
                        const float moved = advance_from(line, from);
                        for (int i = from; i < line.size(); ++i)
                            pending.push_back(line[i]);
                        line.resize(from);
                        new_x += moved;
                        width = x - moved;
                    }
                } else {
                    const bool keep = m_break_keeps_glyph;
                    // The space at the break does not count towards the aligned width. In "ab cd"
                    // with 100 twips for each glyph, x is 500; taking off the space, c and d
                    // leaves 200 for "ab".
                    if (!keep)
                        width = x - m_text_glyph_records[b].m_glyphs[bg].m_advance;
                    // In the closed record the carried part begins at the break glyph if it is
                    // kept, else one after it. With the break in an earlier record, all of the
                    // closed record moves.
                    const int from = b == closed ? (keep ? bg : bg + 1) : 0;
                    for (int i = from; i < line.size(); ++i) {
                        pending.push_back(line[i]);
                        new_x += line[i].m_advance;
                        width -= line[i].m_advance;
                    }
                    line.resize(b == closed ? bg : 0);
                }
                // Must run before m_line_start_record changes. The new run is not stored yet, so
                // only the finished line is shifted.
                align_line(m_line_start_record, width);
                m_break_glyph = -1;
                m_break_record = m_line_start_record = m_text_glyph_records.size();
                x = new_x;
            }
        }

        // The count includes characters that place no glyph, and "&nbsp;" counts as one. With
        // m_cursor at 3 the cursor ends up behind the third character, after any wrap it caused.
        if (count < m_cursor) {
            m_cursor_x = x;
            m_cursor_y = y;
        }
        const float descent_y = y + s * f->m_descent;
        if (x < m_text_bound_x_min)
            m_text_bound_x_min = x;
        if (x > m_text_bound_x_max)
            m_text_bound_x_max = x;
        if (descent_y < m_text_bound_y_min)
            m_text_bound_y_min = descent_y;
        if (descent_y > m_text_bound_y_max)
            m_text_bound_y_max = descent_y;
    }

    m_cursor_x += s * f->m_leading;
    // Lifts the cursor from the baseline by the line height and takes back the leading and descent
    // that the baseline included.
    m_cursor_y -= height + (f->m_leading - f->m_descent) * s;
    close_run(run, pending);
    m_pen_x += x - x0;
    m_pen_y += y - start_y;
}

void edit_text_character::append_image(const bq_string& name, int width, int height)
{
    smart_ptr<bitmap_info> bitmap;
    character_def* res = find_exported_resource(name);
    // An exported bitmap of the movie wins, and the host's texture loader is asked only when there
    // is none. If neither yields a bitmap, the line stays as it was.
    if (res && res->is(AS_BITMAP_CHARACTER)) {
        bitmap = static_cast<bitmap_character_def*>(res)->get_bitmap_info();
    } else if (texture_loader_callback loader = get_texture_loader_callback()) {
        viz::video::ITexture* texture = loader(name.c_str(), width, height, nullptr);
        if (texture && s_render_handler)
            bitmap = s_render_handler->create_bitmap_info_texture(texture);
    }
    if (!bitmap)
        return;
    // A size below 1 means the bitmap's own size. Both are pixels and become twips by the factor
    // 20.
    if (width < 1)
        width = bitmap->get_width();
    if (height < 1)
        height = bitmap->get_height();
    const float w = static_cast<float>(width) * 20;
    const float h = static_cast<float>(height) * 20;

    glyph image;
    image.m_reserved = 2;
    image.m_bitmap = bitmap;
    image.m_advance = w;
    image.m_bounds.x_min = 0;
    image.m_bounds.x_max = w;
    image.m_bounds.y_min = 0;
    image.m_bounds.y_max = h;
    image.m_fontsize = 1024;
    image.m_glyph_index = -1;
    image.m_code = 65535;

    // The image stands on the baseline. One of 20 pixels needs 400 twips, so a line whose baseline
    // was at 260 moves down to 400.
    const float y = settle_baseline(m_pen_y + h);
    text_glyph_record run;
    if (m_text_glyph_records.size() > 0)
        run.m_font_id = m_text_glyph_records.back().m_font_id;
    run.m_use_font = false;
    run.m_color = rgba(255, 255, 255, 255);
    run.m_text_height = 1024;
    run.m_x_offset = max0(m_left_margin + m_indent) + m_pen_x;
    run.m_y_offset = y;
    run.m_has_x_offset = true;
    run.m_has_y_offset = true;
    run.m_glyphs.push_back(image);
    m_text_glyph_records.push_back(run);
    // There is no limit test here: an image never wraps by itself, and only a later text glyph can
    // close the line.
    m_pen_x += w;
}

} // namespace swfplayer
