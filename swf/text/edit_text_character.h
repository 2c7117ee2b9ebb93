#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/rgba.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/text/edit_text_character_def.h"
#include "swf/text/font.h"
#include "swf/text/text.h"

namespace swfplayer
{

struct fn_call;

//! A text field at run time: its text laid out into glyph records, its
//! TextField members, a bound variable, and editing by keys while focused.
class edit_text_character : public character
{
public:
    //! The attributes of one run of text.
    struct text_attributes
    {
        smart_ptr<font> m_font;
        //! Twips.
        int m_size = 0;
        rgba m_color;
        //! Twips, added to the first baseline.
        int m_vertical_shift = 0;
        bool m_underline = false;
    };

    edit_text_character(player* owner, character* parent, edit_text_character_def* def, int id);
    ~edit_text_character() override;

    bool is(int class_id) const override
    {
        return class_id == AS_EDIT_TEXT || character::is(class_id);
    }
    //! Follows the bound variable, then answers the text.
    const char* to_string() override;
    bool set_member(const bq_stringi& name, const as_value& val) override;
    bool get_member(const bq_stringi& name, as_value* val) override;
    bool on_event(const event_id& id) override;
    void advance(float delta_time) override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override;
    //! Lays the whole text out again, as HTML or as plain text.
    void format_text(bool html) override;
    void display() override;
    character_def* get_character_def() override { return m_def.get_ptr(); }
    bool can_handle_mouse_event() override { return !m_def->m_readonly; }

    //! Stores a changed text, cut to the maximum length, and lays it out.
    void set_text(const char* text, bool html);
    //! set_text, then writes the text into the bound variable.
    void set_text_value(const char* text, bool html);
    //! Applies the members a TextFormat object has.
    void reset_format(as_object* format);
    //! Sets the members of a TextFormat object from the field's attributes.
    void fill_text_format(as_object* format);
    void show_cursor();

    //! Lays out one run of text in one set of attributes.
    void append_text(const char* text, const text_attributes& attributes, bool html);
    //! Adds an inline image of the movie or of the texture loader; a size
    //! below 1 is taken from the image.
    void append_image(const bq_string& name, int width, int height);
    //! The attributes of plain text, and of the bottom level of HTML.
    text_attributes base_attributes() const;
    //! Twips a line of text in the attributes takes: the font's height at
    //! the size, or the size when the font tells no height.
    static float line_height(const text_attributes& attributes);
    //! Twips added between two such lines: the field's leading and the font's.
    float line_spacing(const text_attributes& attributes) const;

    const bq_string& get_text() const { return m_text; }
    edit_text_character_def* get_def() { return m_def.get_ptr(); }
    array<text_glyph_record>& get_records() { return m_text_glyph_records; }
    bool has_focus() const { return m_has_focus; }
    int get_cursor() const { return m_cursor; }
    void set_cursor(int cursor) { m_cursor = cursor; }
    float get_cursor_x() const { return m_cursor_x; }
    float get_cursor_y() const { return m_cursor_y; }
    const rgba& get_color() const { return m_color; }
    float get_text_height() const { return m_text_height; }
    font* get_font() const { return m_font.get_ptr(); }

    //! The count of "missing glyph" messages, logged ten times at most.
    static void reset_missing_glyph_count();

    //! Japanese line breaking: a line may break between two characters when
    //! either is an ideograph, kana or full-width form, unless the second
    //! may not start a line (closing punctuation, small kana, prolonged
    //! sound mark) or the first may not end one (opening brackets).
    static bool breaks_between(uint32_t before, uint32_t after);
    //! Whether the character may not start a line.
    static bool keeps_with_previous(uint32_t code);
    //! Whether the character may not end a line.
    static bool keeps_with_next(uint32_t code);

private:
    //! The object and variable name the bound variable lives in; false when
    //! the field is bound to nothing or the target is gone.
    bool find_bound_variable(as_object** target, bq_string* var);
    //! Moves the records from first on by the alignment shift of a line of width w.
    void align_line(int first, float width);
    //! The baseline a new run uses: a lower one moves the runs of the last
    //! line down to it; a higher one gives way to the last line's.
    float settle_baseline(float y);
    //! The next run starting at x, y in the style of the attributes.
    text_glyph_record start_run(const text_attributes& attributes, float x, float y) const;
    //! Appends run (its glyph array empty) holding the pending glyphs; pending
    //! is left empty with room for as many.
    void close_run(const text_glyph_record& run, array<glyph>& pending);
    //! Calls the named handler member with one undefined argument.
    void call_handler(const char* name);
    //! The number as a colour: red bits 16 to 23, green 8 to 15, blue 0 to 7.
    static rgba number_to_rgb(double value);

    smart_ptr<edit_text_character_def> m_def;
    array<text_glyph_record> m_text_glyph_records;
    bq_string m_text;
    bool m_has_focus = false;
    int m_cursor = 0;
    float m_cursor_x = 0;
    float m_cursor_y = 0;
    float m_pen_x = 0;
    float m_pen_y = 0;
    int m_line_start_record = 0;
    int m_break_record = 0;
    int m_break_glyph = -1;
    //! The break glyph starts the next line instead of being dropped.
    bool m_break_keeps_glyph = false;
    float m_text_bound_x_min = 0;
    float m_text_bound_x_max = 0;
    float m_text_bound_y_min = 0;
    float m_text_bound_y_max = 0;
    rgba m_color;
    float m_text_height;
    smart_ptr<font> m_font;
    int m_alignment;
    float m_left_margin;
    float m_right_margin;
    float m_indent;
    float m_leading;
    rgba m_background_color{255, 255, 255, 255};
};

//! new TextField(): a field of a 0 × 0 definition made at run time, with no parent.
void as_global_textfield_ctor(const fn_call& fn);
//! TextField.setTextFormat(format).
void set_textformat(const fn_call& fn);
//! TextField.getTextFormat(): a new TextFormat of the field's attributes.
void get_textformat(const fn_call& fn);
//! Enters setTextFormat and getTextFormat into the text-field method map.
void textfield_builtins_init();

} // namespace swfplayer
