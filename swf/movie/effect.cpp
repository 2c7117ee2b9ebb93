/*
 * Parses the filter list of a placement, building a record for drop shadows, blurs and glows and
 * stepping over the rest. A filter's body carries no length, so each kind has to consume exactly
 * its own bytes, or the next kind would be read from the wrong place. A failed stream ends the
 * list as well as a skip in progress.
 */
#include "swf/movie/effect.h"

#include "swf/base/stream.h"

namespace swfplayer
{

const effect effect::identity;

namespace
{

uint32_t read_argb(stream* in)
{
    // Separate statements fix the order of the reads, which a single expression would leave open.
    // Bytes 11 22 33 FF become 0xFF112233.
    const uint32_t r = in->read_u8();
    const uint32_t g = in->read_u8();
    const uint32_t b = in->read_u8();
    const uint32_t a = in->read_u8();
    return (a << 24) | (r << 16) | (g << 8) | b;
}

//! The strength byte and the three flags; answers the five bits after them.
int read_strength_and_flags(stream* in, filter& f)
{
    f.m_strength = in->read_s8();
    f.m_inner = static_cast<uint8_t>(in->read_uint(1));
    f.m_knockout = static_cast<uint8_t>(in->read_uint(1));
    f.m_composite = static_cast<uint8_t>(in->read_uint(1));
    return static_cast<int>(in->read_uint(5));
}

void skip(stream* in, int bytes)
{
    // A convolution of 255 by 255 asks for over 260000 bytes, so the failure test is what ends the
    // loop early on a short tag.
    for (int i = 0; i < bytes && !in->has_failed(); ++i)
        in->read_u8();
}

//! Gradient glow and gradient bevel: colours and ratios, then the common tail.
void skip_gradient_filter(stream* in)
{
    const int count = in->read_u8();
    // A colour takes four bytes and its ratio one: 3 colours make 15 bytes, and the tail adds 19.
    skip(in, count * 5);
    skip(in, 4 * 4 + 3);
}

} // namespace

void read_filter_list(stream* in, effect& e)
{
    const int count = in->read_u8();
    for (int i = 0; i < count && !in->has_failed(); ++i) {
        const int kind = in->read_u8();
        filter f;
        switch (kind) {
        case 0: // drop shadow
            f.m_id = filter::DROP_SHADOW;
            f.m_color = read_argb(in);
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            f.m_angle = in->read_fixed();
            f.m_distance = in->read_fixed();
            f.m_passes = read_strength_and_flags(in, f);
            f.m_glow_level = in->read_u8();
            e.m_filters.push_back(f);
            break;
        case 1: // blur
            f.m_id = filter::BLUR;
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            f.m_extra = static_cast<int>(in->read_uint(5));
            // Uses up the rest of the byte that holds the passes, so the next kind starts on a
            // fresh one.
            in->read_uint(3);
            e.m_filters.push_back(f);
            break;
        case 2: // glow
            f.m_id = filter::GLOW;
            f.m_color = read_argb(in);
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            // The five bits that give a drop shadow its passes give a glow its level.
            f.m_glow_level = read_strength_and_flags(in, f);
            in->read_u8();
            f.m_extra = 1;
            e.m_filters.push_back(f);
            break;
        case 3: // bevel: two colours, four fixed, strength and flags, one byte
            skip(in, 8 + 16 + 3);
            break;
        case 4: // gradient glow
        case 7: // gradient bevel
            skip_gradient_filter(in);
            break;
        case 5: { // convolution
            const int columns = in->read_u8();
            const int rows = in->read_u8();
            // A 3 by 3 matrix takes 8 + 36 + 4 + 1 = 49 bytes after the two sizes.
            skip(in, 8 + columns * rows * 4 + 4 + 1);
            break;
        }
        case 6: // colour matrix
            skip(in, 20 * 4);
            break;
        default:
            break; // no body
        }
    }
}

} // namespace swfplayer
