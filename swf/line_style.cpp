/*
 * Passes the line's colour and width to the global render handler, or does nothing while there is
 * none.
 */
#include "swf/line_style.h"

#include "swf/render_handler.h"

namespace swfplayer
{

void line_style::apply(float ratio) const
{
    if (!s_render_handler)
        return;
    s_render_handler->line_style_color(color);
    s_render_handler->line_style_width(static_cast<float>(width));
}

} // namespace swfplayer
