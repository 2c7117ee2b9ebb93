#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/base/rgba.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character_def.h"
#include "swf/text/font.h"

namespace swfplayer
{

class character;
class movie_definition_sub;
class player_context;
class stream;
class texture_cache;

//! One run of glyphs sharing a style and starting at one pen position.
struct text_glyph_record
{
    //! -1 when the run names no font.
    int m_font_id = -1;
    //! Resolved from the font id when the run is first drawn.
    smart_ptr<font> m_font;
    rgba m_color;
    bool m_underline = false;
    //! Twips; where the pen starts the run.
    float m_x_offset = 0;
    float m_y_offset = 0;
    //! Twips; outlines lie on a 1024-unit em, so the run scales by height / 1024.
    float m_text_height = 1.0f;
    //! A run without an offset keeps the pen's coordinate from the run before.
    bool m_has_x_offset = false;
    bool m_has_y_offset = false;
    //! False for the image runs of the HTML image tag.
    bool m_use_font = true;
    array<glyph> m_glyphs;
};

//! Static text: DefineText and DefineText2.
class text_character_def : public character_def
{
public:
    text_character_def(player* owner, movie_definition_sub* root_def);

    //! DefineText (11) or DefineText2 (33) after the character id.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    void display(character* instance) override;
    void get_bound(rect* bound) override { *bound = m_rect; }
    void csm_textsetting(stream* in, int tag_type) override;

    movie_definition_sub* m_root_def;
    rect m_rect;
    matrix m_matrix;
    array<text_glyph_record> m_text_glyph_records;
    bool m_use_flashtype = false;
    int m_grid_fit = 0;
    float m_thickness = 0;
    float m_sharpness = 0;
};

//! The CSMTextSettings body after the id; the values change no drawing.
void read_csm_text_settings(stream* in, bool* use_flashtype, int* grid_fit, float* thickness,
                            float* sharpness);

//! DefineText and DefineText2: a new static text registered under its id.
void define_text_loader(stream* in, int tag_type, movie_definition_sub* m);

//! The context's bitmap-font glyph texture cache; null when it has none.
texture_cache* get_bitmap_glyph_texture_cache(player_context* context);

//! Draws glyph records for a character: mat (or none) follows its world
//! matrix; a colour override replaces the records' colour and scales their
//! alpha; glow and blur pick filtered images from the glyph texture cache.
void display_glyph_records(const matrix* mat, character* ch, array<text_glyph_record>& records,
                           movie_definition_sub* root_def, const rgba* color_override,
                           unsigned char glow_size, unsigned char blur_x, unsigned char blur_y);

//! The rectangles display_glyph_records draws the records' glyphs in, with
//! no filter, one for each line (the glyphs sharing a baseline) that draws
//! anything, in the order of the records, in twips of the character.
void glyph_records_line_bounds(character* ch, array<text_glyph_record>& records,
                               movie_definition_sub* root_def, array<rect>* lines);

} // namespace swfplayer
