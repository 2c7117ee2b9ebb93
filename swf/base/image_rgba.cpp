/*
 * Builds images of four bytes a pixel and writes single pixels; rows need no padding, as 4 * width
 * is already a multiple of 4.
 */
#include "swf/base/image_rgba.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

image_rgba::image_rgba(int width, int height) : image_base(RGBA, width, height, 4 * width)
{}

void image_rgba::set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    unsigned char* p = scanline(this, y) + 4 * x;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

image_rgba* create_rgba(int width, int height)
{
    return image_size_is_valid(width, height, 4) ? SWF_NEW image_rgba(width, height) : nullptr;
}

} // namespace swfplayer
