/*
 * Reads, combines and applies colour transforms, treating each channel on its own. A transform is
 * parsed over an identity, so absent terms keep neutral values.
 */
#include "swf/base/cxform.h"

#include <algorithm>

#include "swf/base/finite.h"
#include "swf/base/stream.h"

namespace swfplayer
{

const cxform cxform::identity;

void cxform::set_identity()
{
    for (auto& channel : m) {
        channel[0] = 1;
        channel[1] = 0;
    }
}

void cxform::read(stream* in, int channels)
{
    in->align();
    const bool has_add = in->read_uint(1) != 0;
    const bool has_mult = in->read_uint(1) != 0;
    const int bits = static_cast<int>(in->read_uint(4));
    set_identity();
    // Multipliers precede offsets in the data and are fixed point: a raw 128 gives 0.5.
    if (has_mult) {
        for (int c = 0; c < channels; ++c)
            m[c][0] = static_cast<float>(in->read_sint(bits)) / 256.0f;
    }
    if (has_add) {
        for (int c = 0; c < channels; ++c)
            m[c][1] = static_cast<float>(in->read_sint(bits));
    }
    // A transform cut short by the end reads as none at all.
    if (in->has_failed())
        set_identity();
}

void cxform::read_rgb(stream* in)
{
    read(in, 3);
}

void cxform::read_rgba(stream* in)
{
    read(in, 4);
}

void cxform::concatenate(const cxform& c)
{
    for (int i = 0; i < 4; ++i) {
        // The offset goes first because it needs the old multiplier: (0.5, 10) with c (2, 20)
        // gives 10 + 0.5 * 20 = 20, then multiplier 1.
        m[i][1] = finite_or_zero(m[i][1] + m[i][0] * c.m[i][1]);
        m[i][0] = finite_or_zero(m[i][0] * c.m[i][0]);
    }
}

namespace
{

uint8_t transform_channel(uint8_t value, const float term[2])
{
    const double v = term[1] + value * term[0];
    // Limits come before the cast, since converting an out-of-range value to uint8_t is undefined;
    // fractions are dropped, so 50.5 gives 50.
    if (v > 255.0)
        return 255;
    if (!(v > 0.0)) // NaN too
        return 0;
    return static_cast<uint8_t>(v);
}

} // namespace

rgba cxform::transform(const rgba& in) const
{
    rgba result;
    result.r = transform_channel(in.r, m[0]);
    result.g = transform_channel(in.g, m[1]);
    result.b = transform_channel(in.b, m[2]);
    result.a = transform_channel(in.a, m[3]);
    return result;
}

void cxform::clamp()
{
    for (auto& channel : m) {
        // NaN passes through max and min unchanged, and finite_or_zero then makes it 0.
        channel[0] = finite_or_zero(std::min(std::max(channel[0], 0.0f), 1.0f));
        channel[1] = finite_or_zero(std::min(std::max(channel[1], -255.0f), 255.0f));
    }
}

bool cxform::operator==(const cxform& o) const
{
    for (int i = 0; i < 4; ++i) {
        if (m[i][0] != o.m[i][0] || m[i][1] != o.m[i][1])
            return false;
    }
    return true;
}

} // namespace swfplayer
