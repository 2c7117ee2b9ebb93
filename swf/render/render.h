#pragma once

#include "swf/render/bitmap_info.h"

namespace swfplayer
{

class image_rgb;
class image_rgba;
class membuf;

namespace render
{

//! The placeholder bitmap used when no render handler is registered: size
//! 0 × 0, no texture, no pixels.
class bogus_bi : public bitmap_info
{
};

// Bitmap creators used while movies load: they forward to the registered
// handler and make a placeholder without one.
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data);
bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data);
//! A 2 × 2 alpha picture whose first texel is opaque.
bitmap_info* create_bitmap_info_empty();

} // namespace render
} // namespace swfplayer
