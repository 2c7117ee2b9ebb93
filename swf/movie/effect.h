#pragma once

#include <cstdint>

#include "swf/base/array.h"

namespace swfplayer
{

class stream;

//! One bitmap filter of a placement: drop shadow, blur or glow. Fields a kind
//! does not use carry no meaning.
struct filter
{
    enum filter_kind
    {
        DROP_SHADOW = 0,
        BLUR = 1,
        GLOW = 2
    };

    int m_id = DROP_SHADOW;
    //! Alpha in bits 24-31, then red, green and blue.
    uint32_t m_color = 0;
    float m_angle = 0;
    float m_distance = 0;
    float m_strength = 0;
    uint8_t m_inner = 0;
    uint8_t m_knockout = 0;
    uint8_t m_composite = 0;
    //! A glow's level; for a drop shadow the byte that ends its record.
    int m_glow_level = 0;
    int m_passes = 0;
    float m_blur_x = 0;
    float m_blur_y = 0;
    //! A blur's passes, 1 for a glow.
    int m_extra = 0;
};

//! The blend mode and filters that a placement gives its character.
struct effect
{
    static const effect identity;

    //! 0 is the normal mode.
    uint32_t m_blend_mode = 0;
    array<filter> m_filters;
};

//! Reads an SWF filter list (a count, then each filter's kind and body),
//! appending drop shadows, blurs and glows to the effect; the other kinds are
//! read past.
void read_filter_list(stream* in, effect& e);

} // namespace swfplayer
