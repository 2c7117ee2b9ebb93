#pragma once

#include "swf/base/rgba.h"

namespace swfplayer
{

class stream;

//! A colour transform: for r, g, b and a, a multiplier (1 leaves the channel)
//! and an offset on the 0..255 scale. Every value it stores is finite.
class cxform
{
public:
    static const cxform identity;

    cxform() { set_identity(); }

    void set_identity();
    //! CXFORM: r, g, b terms only; alpha stays multiplier 1, offset 0.
    void read_rgb(stream* in);
    //! CXFORMWITHALPHA.
    void read_rgba(stream* in);

    //! This becomes the transform applying c first and then this one.
    void concatenate(const cxform& c);
    //! Each channel times its multiplier plus its offset, limited to 0..255.
    rgba transform(const rgba& in) const;
    //! Multipliers limited to 0..1, offsets to -255..255.
    void clamp();

    bool operator==(const cxform& o) const;
    bool operator!=(const cxform& o) const { return !(*this == o); }

    //! [channel][0] the multiplier, [channel][1] the offset; r, g, b, a.
    float m[4][2];

private:
    void read(stream* in, int channels);
};

} // namespace swfplayer
