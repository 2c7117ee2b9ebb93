#pragma once

#include <cstdint>

#include "swf/base/image_base.h"

namespace swfplayer
{

//! Four bytes a pixel: r, g, b, a.
class image_rgba : public image_base
{
public:
    image_rgba(int width, int height);

    //! Stores a pixel (unchecked).
    void set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

//! A new image, or null for a size the images refuse; the caller deletes it.
image_rgba* create_rgba(int width, int height);

} // namespace swfplayer
