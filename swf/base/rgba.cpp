/*
 * Reads colours from a stream and blends them channel by channel.
 */
#include "swf/base/rgba.h"

#include "swf/base/stream.h"

namespace swfplayer
{

void rgba::read_rgb(stream* in)
{
    r = in->read_u8();
    g = in->read_u8();
    b = in->read_u8();
    a = 255;
}

void rgba::read_rgba(stream* in)
{
    read_rgb(in);
    a = in->read_u8();
}

void rgba::read(stream* in, int tag_type)
{
    if (tag_type > 22)
        read_rgba(in);
    else
        read_rgb(in);
}

namespace
{

uint8_t lerp_channel(uint8_t from, uint8_t to, float t)
{
    // The added half turns truncation into rounding: from 0 to 255 at t = 0.5 gives 128.
    const float v = from + t * (to - from) + 0.5f;
    // Written as a negated test so that a NaN, which fails both comparisons, also ends here.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0; // no integer to truncate to
    // A result above 255 keeps its low eight bits, so 300 becomes 44.
    return static_cast<uint8_t>(static_cast<int>(v));
}

} // namespace

void rgba::set_lerp(const rgba& from, const rgba& to, float t)
{
    r = lerp_channel(from.r, to.r, t);
    g = lerp_channel(from.g, to.g, t);
    b = lerp_channel(from.b, to.b, t);
    a = lerp_channel(from.a, to.a, t);
}

} // namespace swfplayer
