/*
 * Parses a stroke record field by field in stream order, where tag 83 takes the long form and
 * other tags just a width and a colour.
 */
#include "swf/render/line_style.h"

#include "swf/base/stream.h"
#include "swf/render/render_handler.h"

namespace swfplayer
{

void line_style::read(stream* in, int tag_type, movie_definition_sub* m)
{
    width = in->read_u16();
    if (tag_type != 83) {
        color.read(in, tag_type);
        return;
    }
    start_cap = static_cast<uint8_t>(in->read_uint(2));
    join = static_cast<uint8_t>(in->read_uint(2));
    has_fill = in->read_bool();
    no_hscale = in->read_bool();
    no_vscale = in->read_bool();
    pixel_hinting = in->read_bool();
    // These five bits are read and dropped so that no_close and end_cap start at the right bit.
    in->read_uint(5);
    no_close = in->read_bool();
    end_cap = static_cast<uint8_t>(in->read_uint(2));
    // The limit is in the stream only for this join, so reading it otherwise would shift the fill
    // or colour behind it.
    if (join == 2)
        miter_limit = in->read_u16();
    if (has_fill)
        fill.read(in, 83, m);
    else
        color.read_rgba(in);
}

void line_style::apply(float ratio) const
{
    if (!s_render_handler)
        return;
    s_render_handler->line_style_color(color);
    s_render_handler->line_style_width(static_cast<float>(width));
}

} // namespace swfplayer
