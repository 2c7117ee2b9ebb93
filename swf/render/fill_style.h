#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/matrix.h"
#include "swf/base/rgba.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class movie_definition_sub;
class stream;

//! One stop of a gradient: its position 0 to 255 and its colour.
struct gradient_record
{
    //! The ratio byte, then RGB up to DefineShape2 and RGBA after.
    void read(stream* in, int tag_type);

    uint8_t ratio = 0;
    rgba color;
};

class base_fill_style
{
public:
    virtual ~base_fill_style() {}
    //! Selects the fill on the render handler for a side (0 left, 1 right).
    virtual void apply(int fill_side, float ratio) const = 0;
};

//! How an area of a shape is painted: a colour, a gradient drawn through a
//! small picture of it, or a bitmap.
class fill_style : public base_fill_style
{
public:
    enum fill_type
    {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_GRADIENT = 0x13,
        BITMAP_REPEAT = 0x40,
        BITMAP_CLIP = 0x41,
        BITMAP_REPEAT_HARD = 0x42,
        BITMAP_CLIP_HARD = 0x43
    };

    //! One FILLSTYLE record; bitmaps are looked up in and gradient pictures
    //! registered with the definition.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    void apply(int fill_side, float ratio) const override;
    //! The picture's matrix for a gradient of this type placed by the SWF
    //! matrix: the normalising matrix after the inverse.
    void set_gradient_matrix(const matrix& swf_matrix);
    //! The gradient picture: 256 × 8 for linear gradients, 64 × 64 for
    //! radial ones; with no records it is transparent.
    bitmap_info* create_gradient_bitmap() const;
    //! The colour at position r (0 to 255) along the records.
    rgba sample_gradient(int r) const;
    //! The morph between a and b at t; this style's own record count decides
    //! how many records are interpolated.
    void set_lerp(const fill_style& a, const fill_style& b, float t);

    int type = SOLID;
    rgba color;
    matrix gradient_matrix;
    array<gradient_record> gradients;
    mutable smart_ptr<bitmap_info> gradient_bitmap;
    smart_ptr<bitmap_character_def> bitmap_character;
    matrix bitmap_matrix;
};

} // namespace swfplayer
