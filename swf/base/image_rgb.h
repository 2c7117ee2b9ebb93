#pragma once

#include "swf/base/image_base.h"

namespace swfplayer
{

//! Three bytes a pixel (r, g, b), rows padded to a multiple of 4 bytes.
class image_rgb : public image_base
{
public:
    image_rgb(int width, int height);
};

//! A new image, or null for a size the images refuse; the caller deletes it.
image_rgb* create_rgb(int width, int height);

} // namespace swfplayer
