#pragma once

#include <cstdint>

#include "swf/base/bq_string.h"
#include "swf/base/rect.h"
#include "swf/base/rgba.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character_def.h"
#include "swf/text/font.h"

namespace swfplayer
{

class movie_definition_sub;
class stream;

//! A text field as DefineEditText describes it, or as a script creates it.
//! The flags belong to the definition and so to all its instances.
class edit_text_character_def : public character_def
{
public:
    enum alignment
    {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        ALIGN_CENTER = 2,
        ALIGN_JUSTIFY = 3
    };

    edit_text_character_def(player* owner, movie_definition_sub* root_def);
    //! A field made at run time: bounds of width × height pixels and a new
    //! empty font of its own.
    edit_text_character_def(player* owner, int width, int height);
    ~edit_text_character_def() override;

    //! The body of DefineEditText after the character id.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    void get_bound(rect* bound) override { *bound = m_rect; }
    void csm_textsetting(stream* in, int tag_type) override;
    //! Resolves the font on first use.
    character* create_character_instance(character* parent, int id) override;

    movie_definition_sub* m_root_def;
    rect m_rect;
    bq_string m_default_name;
    bool m_word_wrap = false;
    bool m_multiline = false;
    bool m_password = false;
    bool m_readonly = false;
    bool m_auto_size = false;
    bool m_no_select = false;
    bool m_border = false;
    bool m_html = false;
    bool m_use_outlines = false;
    int m_font_id = -1;
    smart_ptr<font> m_font;
    float m_text_height = 240;
    rgba m_color{0, 0, 0, 255};
    //! Bytes of text; 0 for no limit.
    int m_max_length = 0;
    int m_alignment = ALIGN_LEFT;
    float m_left_margin = 0;
    float m_right_margin = 0;
    float m_indent = 0;
    float m_leading = 0;
    bq_string m_default_text;
    bool m_use_flashtype = false;
    int m_grid_fit = 0;
    float m_thickness = 0;
    float m_sharpness = 0;
};

//! DefineEditText: a new field definition registered under its id.
void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
