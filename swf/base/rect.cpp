/*
 * Reads, scales, blends and merges rectangles held as four float edges.
 */
#include "swf/base/rect.h"

#include <cmath>

#include "swf/base/stream.h"

namespace swfplayer
{

void rect::read(stream* in)
{
    in->align();
    // Five bits allow widths from 0 to 31; with width 0 the edges take no bits and read as 0.
    const int bits = static_cast<int>(in->read_uint(5));
    x_min = static_cast<float>(in->read_sint(bits));
    x_max = static_cast<float>(in->read_sint(bits));
    y_min = static_cast<float>(in->read_sint(bits));
    y_max = static_cast<float>(in->read_sint(bits));
    // A rectangle cut short by the end is no rectangle.
    if (in->has_failed())
        x_min = x_max = y_min = y_max = 0;
}

void rect::twips_to_pixels()
{
    // 200 twips become 10 pixels; nothing records the unit, so a second call would divide again.
    x_min /= 20.0f;
    x_max /= 20.0f;
    y_min /= 20.0f;
    y_max /= 20.0f;
}

void rect::set_lerp(const rect& a, const rect& b, float t)
{
    x_min = a.x_min + t * (b.x_min - a.x_min);
    x_max = a.x_max + t * (b.x_max - a.x_max);
    y_min = a.y_min + t * (b.y_min - a.y_min);
    y_max = a.y_max + t * (b.y_max - a.y_max);
}

void rect::expand_to_rect(const rect& r)
{
    // fmin and fmax pass over a NaN on one side and keep the other number.
    x_min = std::fmin(x_min, r.x_min);
    x_max = std::fmax(x_max, r.x_max);
    y_min = std::fmin(y_min, r.y_min);
    y_max = std::fmax(y_max, r.y_max);
}

} // namespace swfplayer
