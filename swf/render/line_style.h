#pragma once

#include <cstdint>

#include "swf/base/rgba.h"
#include "swf/render/fill_style.h"

namespace swfplayer
{

class base_line_style
{
public:
    virtual ~base_line_style() {}
    virtual void apply(float ratio) const = 0;
};

//! How the outline of a path is stroked; only the width and the colour take
//! part in drawing.
class line_style : public base_line_style
{
public:
    //! One LINESTYLE, or LINESTYLE2 in DefineShape4.
    void read(stream* in, int tag_type, movie_definition_sub* m);
    //! Selects the colour and the width (twips) on the render handler.
    void apply(float ratio) const override;

    uint16_t width = 0;
    rgba color;
    fill_style fill;
    uint8_t start_cap = 0;
    uint8_t join = 0;
    bool has_fill = false;
    bool no_hscale = false;
    bool no_vscale = false;
    bool pixel_hinting = false;
    bool no_close = false;
    uint8_t end_cap = 0;
    uint16_t miter_limit = 0;
};

} // namespace swfplayer
