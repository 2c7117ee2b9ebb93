/*
 * Keeps one string of text and everything that follows from it: the laid-out glyph records, a
 * bound script variable and a cursor for typing. Changes from scripts, keys and the variable meet
 * in set_text, which stores the string and has format_text rebuild the records that display later
 * draws. set_text_value adds the write back to the variable, while to_string, polled by advance,
 * carries the variable's value the other way. Colour, font and margins are copied into each field,
 * but flags such as border and read-only are read and written in the shared definition. Lengths
 * are kept in twips, 20 to the pixel, and converted where scripts read or set them.
 */
#include "swf/text/edit_text_character.h"

#include <cmath>
#include <cstring>

#include "swf/base/log.h"
#include "swf/base/point.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/render/render_handler.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_number.h"
#include "swf/script/as_textformat.h"
#include "swf/script/call_method.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

namespace swfplayer
{

namespace
{

// The index is the value stored in m_alignment, so the order must match the alignment enum of the
// definition: "center" is 2, as ALIGN_CENTER is.
const char* const s_align_names[] = {"left", "right", "center", "justify"};

//! The byte amount of a filter's blur, truncated.
uint8_t blur_byte(float v)
{
    return static_cast<uint8_t>(to_int32(v));
}

} // namespace

// Copies the style out of the definition, so that a later setTextFormat or textColor changes this
// field's own values. The font pointer is shared with the definition until reset_format puts
// another in its place.
edit_text_character::edit_text_character(player* owner, character* parent,
                                         edit_text_character_def* def, int id)
    : character(owner, parent, id), m_def(def), m_color(def->m_color),
      m_text_height(def->m_text_height), m_font(def->m_font), m_alignment(def->m_alignment),
      m_left_margin(def->m_left_margin), m_right_margin(def->m_right_margin),
      m_indent(def->m_indent), m_leading(def->m_leading)
{
    const bq_string initial = def->m_default_text;
    set_text(initial.c_str(), true);
    // If the bound variable already has a value, to_string makes it the field's text in place of
    // the default. The write that follows then gives the variable the text in force, which also
    // creates it when it did not exist.
    const bq_string current = to_string();
    set_text_value(current.c_str(), true);
    // Only a field with a variable name has something to poll in advance.
    set_need_advance(def->m_default_name.length() > 0);
}

edit_text_character::~edit_text_character()
{}

// Starts at the parent, since variable names are relative to the timeline that holds the field. A
// name with a path is split by parse_path and the path looked up from there; a plain name stays on
// the parent. The target is written only on success, but var may be filled even when the answer is
// false.
bool edit_text_character::find_bound_variable(as_object** target, bq_string* var)
{
    const bq_string& name = m_def->m_default_name;
    if (name.length() == 0)
        return false;
    character* parent = get_parent();
    if (!parent)
        return false;
    as_object* t = parent;
    bq_string path;
    *var = name;
    if (as_environment::parse_path(name, &path, var))
        t = parent->find_target(as_value(path));
    if (!t)
        return false;
    *target = t;
    return true;
}

const char* edit_text_character::to_string()
{
    as_object* target = nullptr;
    bq_string var;
    if (find_bound_variable(&target, &var)) {
        as_value val;
        // A variable can have the same name as the field and so resolve to the field itself; that
        // is not a text value and is passed over.
        if (target->get_member(bq_stringi(var), &val) && val.to_object() != this) {
            const bq_string text = val.to_bq_string();
            // Uses set_text rather than set_text_value, because the value has just come from the
            // variable and needs no writing back.
            if (text != m_text)
                set_text(text.c_str(), false);
        }
    }
    // The pointer leads into m_text and holds only until the text next changes, which is why the
    // constructor copies the result before passing it on.
    return m_text.c_str();
}

// The elapsed time plays no part; the call is made for its side effect of fetching the bound
// variable.
void edit_text_character::advance(float)
{
    to_string();
}

void edit_text_character::set_text(const char* text, bool html)
{
    if (!text)
        text = "";
    // Equal text ends here without a new layout, which keeps the poll on each advance cheap while
    // the variable stands still.
    if (m_text == text)
        return;
    const bq_string uncut = text;
    m_text = uncut;
    const int max = m_def->m_max_length;
    // With a limit of 5, "abcdefg" is stored as "abcde"; a limit of 0 skips the cut. The hash has
    // to be invalidated after the string is changed in place, as the key editing below also does.
    if (max > 0 && m_text.length() > max) {
        m_text.resize(max);
        m_text.invalidate_hash();
    }
    format_text(html);
    m_def->m_default_text = uncut;
}

void edit_text_character::set_text_value(const char* text, bool html)
{
    set_text(text, html);
    as_object* target = nullptr;
    bq_string var;
    // Writes m_text and not the argument, so the variable receives the text after the cut. The
    // next poll then finds both equal and lays nothing out. The write happens even when set_text
    // found no change.
    if (find_bound_variable(&target, &var))
        target->set_member(bq_stringi(var), as_value(m_text));
}

// For example 16744448, which is 0xFF8000, gives red 255, green 128 and blue 0. Bits above 23 are
// dropped and the result is opaque whatever they hold.
rgba edit_text_character::number_to_rgb(double value)
{
    const uint32_t rgb = static_cast<uint32_t>(to_int32(value));
    return rgba(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                static_cast<uint8_t>(rgb), 255);
}

bool edit_text_character::set_member(const bq_stringi& name, const as_value& val)
{
    switch (get_standard_member(name)) {
    case M_TEXT:
        set_text_value(val.to_bq_string().c_str(), false);
        break;
    case M_HTMLTEXT:
        set_text_value(val.to_bq_string().c_str(), true);
        break;
    case M_TEXTCOLOR:
        m_color = number_to_rgb(val.to_number());
        format_text(false);
        break;
    case M_BACKGROUNDCOLOR:
        m_background_color = number_to_rgb(val.to_number());
        format_text(false);
        break;
    case M_BORDER:
        m_def->m_border = val.to_bool();
        format_text(false);
        break;
    case M_MULTILINE:
        m_def->m_multiline = val.to_bool();
        format_text(false);
        break;
    case M_WORDWRAP:
        m_def->m_word_wrap = val.to_bool();
        format_text(false);
        break;
    case M_TYPE: {
        // The comparison ignores case, and a string other than these two leaves the flag as it
        // was. The flag decides whether on_event and mouse handling react at all.
        const bq_string& type = val.to_bq_string();
        if (bq_string::stricmp(type.c_str(), "input") == 0)
            m_def->m_readonly = false;
        else if (bq_string::stricmp(type.c_str(), "dynamic") == 0)
            m_def->m_readonly = true;
        break;
    }
    default:
        break;
    }
    // The base class gets every assignment, including those already handled above.
    return character::set_member(name, val);
}

// Fills the value from the field's state first, then lets two later sources override it: the
// built-in text-field methods, then members stored on the object. The answer is true if one of the
// three supplied something.
bool edit_text_character::get_member(const bq_stringi& name, as_value* val)
{
    bool filled = true;
    switch (get_standard_member(name)) {
    case M_TEXT:
    case M_HTMLTEXT:
        val->set_string(m_text.c_str());
        break;
    case M_TEXTWIDTH:
        // Bounds of 0 to 1000 twips are reported as 50 pixels.
        val->set_double((m_text_bound_x_max - m_text_bound_x_min) / 20.0);
        break;
    case M_TEXTHEIGHT:
        val->set_double((m_text_bound_y_max - m_text_bound_y_min) / 20.0);
        break;
    case M_TEXTCOLOR:
        // The inverse of number_to_rgb; alpha is left out, so red 255, green 128, blue 0 reads as
        // 16744448.
        val->set_double(m_color.r * 65536 + m_color.g * 256 + m_color.b);
        break;
    case M_BACKGROUNDCOLOR:
        val->set_double(m_background_color.r * 65536 + m_background_color.g * 256 +
                        m_background_color.b);
        break;
    case M_BORDER:
        val->set_bool(m_def->m_border);
        break;
    case M_MULTILINE:
        val->set_bool(m_def->m_multiline);
        break;
    case M_WORDWRAP:
        val->set_bool(m_def->m_word_wrap);
        break;
    case M_TYPE:
        val->set_string(m_def->m_readonly ? "dynamic" : "input");
        break;
    default:
        filled = false;
        break;
    }
    if (get_builtin(BUILTIN_TEXTFIELD, name, val))
        return true;
    // An ordinary member stored under the name replaces the value.
    return character::get_member(name, val) || filled;
}

void edit_text_character::call_handler(const char* name)
{
    as_value handler;
    // The qualified call goes past this class's get_member, so field properties and built-in
    // methods are not considered as handlers.
    if (!as_object::get_member(name, &handler))
        return;
    character* parent = get_parent();
    as_environment* env = parent ? parent->get_environment() : nullptr;
    as_environment local(get_player());
    // A field made by a script has no parent to lend an environment, so the handler then runs on a
    // temporary one.
    if (!env)
        env = &local;
    env->push(as_value());
    swfplayer::call_method(handler, env, as_value(this), 1, env->get_top_index());
    // Takes the argument pushed above off again; the parent's stack is shared and must be left at
    // the height it was found.
    env->drop(1);
}

// Takes focus and key events for an editable field; a read-only one declines them all. Focus adds
// the field to the root's key listeners and losing it removes the field, with m_has_focus guarding
// against doing either twice. Each edit works on a copy of the text and hands it to
// set_text_value, so the layout and the bound variable follow.
bool edit_text_character::on_event(const event_id& id)
{
    if (m_def->m_readonly)
        return false;
    root* r = get_root();
    switch (id.m_id) {
    case event_id::SETFOCUS:
        if (r)
            r->set_active_entity(this);
        if (m_has_focus)
            return true;
        // The handler runs before the cursor is placed, so text it assigns is counted when the
        // cursor goes to the end.
        call_handler("onSetFocus");
        if (r)
            r->get_key_listeners().add(this);
        m_has_focus = true;
        m_cursor = m_text.length();
        format_text(false);
        return true;
    case event_id::KILLFOCUS:
        if (m_has_focus) {
            call_handler("onKillFocus");
            m_has_focus = false;
            if (r)
                r->get_key_listeners().remove(this);
            format_text(false);
        }
        return true;
    case event_id::KEY_PRESS:
        break;
    default:
        return false;
    }

    const int length = m_text.length();
    // The text may have become shorter since the cursor was set, through a script, the variable or
    // the cut to the maximum length. A cursor of 5 in "abc" becomes 3, which keeps the byte counts
    // of the moves below from going negative.
    m_cursor = m_cursor < 0 ? 0 : (m_cursor > length ? length : m_cursor);
    bq_string text = m_text;
    switch (id.m_key_code) {
    case 8: // BACKSPACE
        if (m_cursor > 0) {
            // With "abcd" and the cursor at 2, the two bytes "cd" move to index 1 and the resize
            // leaves "acd", cursor 1. The ranges overlap, hence memmove. Positions and lengths
            // count bytes.
            std::memmove(text.data() + m_cursor - 1, text.c_str() + m_cursor,
                         static_cast<size_t>(length - m_cursor));
            text.resize(length - 1);
            text.invalidate_hash();
            --m_cursor;
            set_text_value(text.c_str(), false);
        }
        break;
    case 46: // DELETEKEY
        if (m_cursor < length) {
            // With "abcd" and the cursor at 1, "cd" moves over "b" and leaves "acd"; the cursor
            // stays. At the end of the text there is nothing to remove.
            std::memmove(text.data() + m_cursor, text.c_str() + m_cursor + 1,
                         static_cast<size_t>(length - m_cursor - 1));
            text.resize(length - 1);
            text.invalidate_hash();
            set_text_value(text.c_str(), false);
        }
        break;
    case 33: // PGDN
    case 35: // END
    case 40: // DOWN
        m_cursor = length;
        format_text(false);
        break;
    case 34: // PGUP
    case 36: // HOME
    case 38: // UP
        m_cursor = 0;
        format_text(false);
        break;
    case 37: // LEFT
        if (m_cursor > 0)
            --m_cursor;
        format_text(false);
        break;
    case 39: // RIGHT
        if (m_cursor < length)
            ++m_cursor;
        format_text(false);
        break;
    default:
        // Makes room for one byte before moving the tail. With "ac", the cursor at 1 and key code
        // 98, "c" moves to index 2 and "b" goes into index 1, giving "abc" with the cursor at 2.
        text.resize(length + 1);
        std::memmove(text.data() + m_cursor + 1, m_text.c_str() + m_cursor,
                     static_cast<size_t>(length - m_cursor));
        text.data()[m_cursor] = static_cast<char>(id.m_key_code);
        text.invalidate_hash();
        ++m_cursor;
        set_text_value(text.c_str(), false);
        break;
    }
    return false;
}

// Brings the point into the field's own space through the inverse matrix and tests it against the
// definition's rectangle, edges included. The whole rectangle counts, whether or not a glyph lies
// under the point.
character* edit_text_character::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
        return nullptr;
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    const rect& r = m_def->m_rect;
    if (local.x >= r.x_min && local.x <= r.x_max && local.y >= r.y_min && local.y <= r.y_max)
        return this;
    return nullptr;
}

bool edit_text_character::hit_test(float x, float y)
{
    return get_topmost_mouse_entity(x, y) == this;
}

// Members the object lacks leave the field's value alone. The layout is done once at the end,
// after all attributes have been taken over.
void edit_text_character::reset_format(as_object* format)
{
    as_value val;
    const struct
    {
        const char* name;
        float* field;
    } twips[] = {{"leftMargin", &m_left_margin},
                 {"indent", &m_indent},
                 {"rightMargin", &m_right_margin},
                 {"leading", &m_leading},
                 {"size", &m_text_height}};
    for (const auto& t : twips)
        if (format->get_member(t.name, &val)) {
            // Pixels to twips: a size of 12 becomes 240. A value that is not a finite number, such
            // as NaN from unparsable text, becomes 0 so that it cannot spread through the layout.
            const float v = static_cast<float>(val.to_number() * 20);
            *t.field = std::isfinite(v) ? v : 0.0f;
        }
    if (format->get_member("color", &val))
        m_color = number_to_rgb(val.to_number());
    // A name outside the table matches nothing and keeps the present alignment.
    if (format->get_member("align", &val))
        for (int i = 0; i < 4; ++i)
            if (val.to_bq_string() == s_align_names[i])
                m_alignment = i;

    bq_string name = m_font ? m_font->get_name() : bq_string();
    bool bold = m_font && m_font->is_bold();
    bool italic = m_font && m_font->is_italic();
    const bool old_bold = bold;
    const bool old_italic = italic;
    if (format->get_member("font", &val))
        name = val.to_bq_string();
    if (format->get_member("bold", &val))
        bold = val.to_bool();
    if (format->get_member("italic", &val))
        italic = val.to_bool();
    const bool same = m_font && name == m_font->get_name() && bold == old_bold &&
                      italic == old_italic;
    // The font is replaced only when its name or style differs, or when the field has none. An
    // exported font of that name is preferred; otherwise a new font object carries the name and
    // style, and the former font, which the definition may share, is not renamed.
    if (!same) {
        character_def* res = find_exported_resource(name);
        if (res && res->is(AS_FONT))
            m_font = static_cast<font*>(res);
        else
            m_font = SWF_NEW font(get_player());
        m_font->m_is_bold = bold;
        m_font->m_is_italic = italic;
        m_font->m_name = name;
    }
    format_text(false);
}

// The counterpart of reset_format: twips are divided by 20, so a text height of 240 is reported as
// size 12.
void edit_text_character::fill_text_format(as_object* format)
{
    const struct
    {
        const char* name;
        float twips;
    } sizes[] = {{"leftMargin", m_left_margin},
                 {"indent", m_indent},
                 {"rightMargin", m_right_margin},
                 {"leading", m_leading},
                 {"size", m_text_height}};
    for (const auto& s : sizes)
        format->set_member(s.name, as_value(s.twips / 20.0));
    // Unlike textColor this includes alpha, and the signed conversion makes opaque colours
    // negative: opaque black, 0xFF000000, is reported as -16777216. number_to_rgb drops the alpha
    // again when the value is set back.
    const uint32_t argb = static_cast<uint32_t>(m_color.a) << 24 |
                          static_cast<uint32_t>(m_color.r) << 16 |
                          static_cast<uint32_t>(m_color.g) << 8 | m_color.b;
    format->set_member("color", as_value(static_cast<double>(static_cast<int32_t>(argb))));
    // The definition reads its alignment as a whole byte, so a value past the table, 7 for
    // example, is reported as "left" instead of indexing beyond it.
    const int align = m_alignment >= 0 && m_alignment < 4 ? m_alignment : 0;
    format->set_member("align", as_value(s_align_names[align]));
    format->set_member("font", as_value(m_font ? m_font->get_name() : bq_string()));
    format->set_member("bold", as_value(m_font && m_font->is_bold()));
    format->set_member("italic", as_value(m_font && m_font->is_italic()));
}

void edit_text_character::show_cursor()
{
    render_handler* rh = s_render_handler;
    if (!rh)
        return;
    rh->set_matrix(get_world_matrix());
    rh->line_style_color(rgba(255, 0, 0, 255));
    rh->line_style_width(40);
    const float coords[4] = {m_cursor_x, m_cursor_y, m_cursor_x, m_cursor_y + m_text_height};
    rh->draw_line_strip(coords, 2);
}

// Paints from back to front: box and outline, filter passes, the plain text, the cursor. The
// background colour shows only when the border is on.
void edit_text_character::display()
{
    render_handler* rh = s_render_handler;
    if (rh && m_def->m_border) {
        const rect& r = m_def->m_rect;
        rh->set_matrix(get_world_matrix());
        rh->fill_style_color(0, m_background_color);
        // Strip order: the two top corners, then the two bottom ones, so that four points make two
        // triangles. The outline below instead goes round the corners and repeats the first to
        // close.
        const float box[8] = {r.x_min, r.y_min, r.x_max, r.y_min,
                              r.x_min, r.y_max, r.x_max, r.y_max};
        rh->draw_mesh_strip(box, 4);
        rh->fill_style_disable(0);
        rh->line_style_color(rgba(0, 0, 0, 255));
        rh->line_style_width(0);
        const float outline[10] = {r.x_min, r.y_min, r.x_max, r.y_min, r.x_max,
                                   r.y_max, r.x_min, r.y_max, r.x_min, r.y_min};
        rh->draw_line_strip(outline, 5);
    }

    // The nearest filter list, on the field or on an ancestor.
    const array<filter>* filters = nullptr;
    // The search stops at the first non-empty list, so a field's own filters hide those of its
    // ancestors; lists are not combined.
    for (character* ch = this; ch && !filters; ch = ch->get_parent())
        if (ch->get_effect().m_filters.size() > 0)
            filters = &ch->get_effect().m_filters;
    bool blurred = false;
    movie_definition_sub* root_def = m_def->m_root_def;
    if (filters) {
        // Runs from the last filter to the first, so the first one's pass ends up on top.
        for (int i = filters->size() - 1; i >= 0; --i) {
            const filter& f = (*filters)[i];
            // The packed colour has alpha in the top byte: 0x80FF0000 is red with alpha 128.
            const rgba color(static_cast<uint8_t>(f.m_color >> 16),
                             static_cast<uint8_t>(f.m_color >> 8), static_cast<uint8_t>(f.m_color),
                             static_cast<uint8_t>(f.m_color >> 24));
            const int bx = to_int32(f.m_blur_x);
            const int by = to_int32(f.m_blur_y);
            matrix shift;
            switch (f.m_id) {
            case filter::DROP_SHADOW: {
                // The offset is the distance along the angle less the blur, in twips. With
                // distance 4, angle 0 and a blur of 2 both ways, x is (4 - 2) * 20 = 40 and y is
                // (0 - 2) * 20 = -40.
                shift.m[0][2] = (f.m_distance * std::cos(f.m_angle) - static_cast<float>(bx)) * 20;
                shift.m[1][2] = (f.m_distance * std::sin(f.m_angle) - static_cast<float>(by)) * 20;
                display_glyph_records(&shift, this, m_text_glyph_records, root_def, &color, 0,
                                      static_cast<uint8_t>(bx), static_cast<uint8_t>(by));
                break;
            }
            case filter::BLUR: {
                const uint8_t x = blur_byte(f.m_blur_x);
                const uint8_t y = blur_byte(f.m_blur_y);
                // A blur below one pixel both ways, such as 0.5, truncates to 0 and draws nothing
                // here; blurred then stays false and the plain text is drawn as usual.
                if (x > 0 || y > 0) {
                    shift.m[0][2] = -static_cast<float>(x) * 20;
                    shift.m[1][2] = -static_cast<float>(y) * 20;
                    display_glyph_records(&shift, this, m_text_glyph_records, root_def, nullptr,
                                          0, x, y);
                    blurred = true;
                }
                break;
            }
            case filter::GLOW: {
                // The level counts in tenths: alpha 128 at level 5 gives 64, and at level 20 gives
                // 256, capped to 255. Without the cap, 256 would wrap to 0 in the byte and the
                // glow would vanish.
                int alpha = static_cast<int>(color.a * (static_cast<float>(f.m_glow_level) / 10));
                if (alpha > 254)
                    alpha = 255;
                if (alpha <= 0)
                    break;
                rgba glow = color;
                glow.a = static_cast<uint8_t>(alpha);
                shift.m[0][2] = -static_cast<float>(bx) * 20;
                shift.m[1][2] = -static_cast<float>(by) * 20;
                display_glyph_records(&shift, this, m_text_glyph_records, root_def, &glow,
                                      static_cast<uint8_t>(bx > by ? bx : by), 0, 0);
                break;
            }
            default:
                break;
            }
        }
    }
    // A blurred copy stands in for the text, so the sharp one is left out. Shadows and glows lie
    // beneath it and still need it.
    if (!blurred && m_text_glyph_records.size() > 0)
        display_glyph_records(nullptr, this, m_text_glyph_records, root_def, nullptr, 0, 0, 0);
    if (m_has_focus)
        show_cursor();
    do_display_callback();
}

// The field holds its definition through m_def, so the definition lives on after the local pointer
// goes.
void as_global_textfield_ctor(const fn_call& fn)
{
    player* owner = fn.get_player();
    smart_ptr<edit_text_character_def> def = SWF_NEW edit_text_character_def(owner, 0, 0);
    smart_ptr<character> field = def->create_character_instance(nullptr, 0);
    fn.result->set_as_object(field.get_ptr());
}

void set_textformat(const fn_call& fn)
{
    // The class test must come before the cast below, since a script can call this method on some
    // other object. Such calls, and calls without an argument, do nothing.
    if (!fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT) || fn.nargs < 1)
        return;
    as_object* format = fn.arg(0).to_object();
    if (format && format->is(AS_TEXTFORMAT))
        static_cast<edit_text_character*>(fn.this_ptr)->reset_format(format);
}

void get_textformat(const fn_call& fn)
{
    // Called on anything but a text field, this leaves the result as the caller set it.
    if (!fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT))
        return;
    smart_ptr<as_textformat> format = SWF_NEW as_textformat(fn.get_player());
    static_cast<edit_text_character*>(fn.this_ptr)->fill_text_format(format.get_ptr());
    fn.result->set_as_object(format.get_ptr());
}

// get_member looks these names up in the same map, so fields have the two methods only once this
// has run.
void textfield_builtins_init()
{
    add_builtin(BUILTIN_TEXTFIELD, "setTextFormat", as_value(set_textformat));
    add_builtin(BUILTIN_TEXTFIELD, "getTextFormat", as_value(get_textformat));
}

} // namespace swfplayer
