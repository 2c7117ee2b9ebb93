#pragma once

#include "swf/base/image_base.h"

namespace swfplayer
{

//! One alpha byte a pixel.
class image_alpha : public image_base
{
public:
    image_alpha(int width, int height);
};

//! A new image, or null for a size the images refuse; the caller deletes it.
image_alpha* create_alpha(int width, int height);

} // namespace swfplayer
