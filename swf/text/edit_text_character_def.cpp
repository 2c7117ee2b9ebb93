/*
 * Holds what the instances of a text field start from, filled either from a movie tag or from a
 * size given by a script. The loader reads the id, lets read take the rest in stream order and
 * registers the definition. The font is kept as an id until the first instance is created, when it
 * is looked up in the movie.
 */
#include "swf/text/edit_text_character_def.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/text.h"

namespace swfplayer
{

edit_text_character_def::edit_text_character_def(player* owner, movie_definition_sub* root_def)
    : character_def(owner), m_root_def(root_def)
{}

edit_text_character_def::edit_text_character_def(player* owner, int width, int height)
    : character_def(owner), m_root_def(nullptr)
{
    // Pixels to twips: a width of 100 gives x_max 2000, with the origin as the other corner.
    m_rect.x_max = static_cast<float>(width) * 20;
    m_rect.y_max = static_cast<float>(height) * 20;
    m_font = SWF_NEW font(owner);
}

edit_text_character_def::~edit_text_character_def()
{}

// The sixteen flags must be read in exactly this order, as they are consecutive bits. They also
// tell which of the optional fields follow, so one skipped flag would shift everything after it.
void edit_text_character_def::read(stream* in, int tag_type, movie_definition_sub* m)
{
    m_rect.read(in);
    in->align();
    const bool has_text = in->read_bool();
    m_word_wrap = in->read_bool();
    m_multiline = in->read_bool();
    m_password = in->read_bool();
    m_readonly = in->read_bool();
    const bool has_color = in->read_bool();
    const bool has_max_length = in->read_bool();
    const bool has_font = in->read_bool();
    // The bit is discarded but still has to be consumed to keep the later flags in place.
    in->read_bool(); // font class: never read
    m_auto_size = in->read_bool();
    const bool has_layout = in->read_bool();
    m_no_select = in->read_bool();
    m_border = in->read_bool();
    in->read_bool(); // was static
    m_html = in->read_bool();
    m_use_outlines = in->read_bool();
    if (has_font) {
        m_font_id = in->read_u16();
        m_text_height = in->read_u16();
    }
    if (has_color)
        m_color.read_rgba(in);
    if (has_max_length)
        m_max_length = in->read_u16();
    if (has_layout) {
        m_alignment = in->read_u8();
        m_left_margin = in->read_u16();
        m_right_margin = in->read_u16();
        // Indent and leading are signed and may be negative, unlike the margins.
        m_indent = in->read_s16();
        m_leading = in->read_s16();
    }
    // The variable name is present in every tag, even if empty; only the text after it depends on
    // a flag.
    in->read_string(m_default_name);
    if (has_text)
        in->read_string(m_default_text);
}

void edit_text_character_def::csm_textsetting(stream* in, int tag_type)
{
    read_csm_text_settings(in, &m_use_flashtype, &m_grid_fit, &m_thickness, &m_sharpness);
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
    // Must come before the instance is made, because its constructor copies m_font. An unknown id
    // is logged and leaves the font null; the field is still created, and the next instance tries
    // again. Definitions made by scripts have no movie and bring their own font.
    if (!m_font && m_root_def) {
        character_def* f = m_root_def->get_font(m_font_id);
        if (f && f->is(AS_FONT))
            m_font = static_cast<font*>(f);
        else
            log_error("error: text style with undefined font; font_id = %d\n", m_font_id);
    }
    return SWF_NEW edit_text_character(instance_player(parent), parent, this, id);
}

void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    smart_ptr<edit_text_character_def> def = SWF_NEW edit_text_character_def(m->get_player(), m);
    def->read(in, tag_type, m);
    m->add_character(id, def.get_ptr());
}

} // namespace swfplayer
