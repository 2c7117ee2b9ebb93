#pragma once

#include <cstdint>

namespace swfplayer
{

class stream;

//! A colour, four consecutive bytes: as one little-endian word, r is the
//! lowest byte. A new colour is opaque white.
struct rgba
{
    rgba() {}
    rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {}

    //! Three bytes; alpha 255.
    void read_rgb(stream* in);
    void read_rgba(stream* in);
    //! RGBA in tags above 22 (DefineShape3 on), RGB before.
    void read(stream* in, int tag_type);
    //! Each channel a + t * (b - a), rounded.
    void set_lerp(const rgba& from, const rgba& to, float t);

    bool operator==(const rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const rgba& o) const { return !(*this == o); }

    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

} // namespace swfplayer
