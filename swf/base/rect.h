#pragma once

namespace swfplayer
{

class stream;

//! An axis-aligned rectangle, in twips unless converted.
struct rect
{
    //! The RECT record: a 5-bit field width, then x_min, x_max, y_min, y_max.
    void read(stream* in);
    void twips_to_pixels();
    //! Each coordinate a + t * (b - a).
    void set_lerp(const rect& a, const rect& b, float t);
    //! Grows to cover r as well.
    void expand_to_rect(const rect& r);

    float x_min = 0;
    float x_max = 0;
    float y_min = 0;
    float y_max = 0;
};

} // namespace swfplayer
