/*
 * Builds images of three bytes a pixel; a width of 5 needs 15 bytes and gets pitch 16.
 */
#include "swf/base/image_rgb.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

image_rgb::image_rgb(int width, int height) : image_base(RGB, width, height, (3 * width + 3) & ~3)
{}

image_rgb* create_rgb(int width, int height)
{
    return image_size_is_valid(width, height, 3) ? SWF_NEW image_rgb(width, height) : nullptr;
}

} // namespace swfplayer
