/*
 * Builds images of one byte a pixel with unpadded rows, or returns null for a refused size.
 */
#include "swf/base/image_alpha.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

image_alpha::image_alpha(int width, int height) : image_base(ALPHA, width, height, width)
{}

image_alpha* create_alpha(int width, int height)
{
    return image_size_is_valid(width, height, 1) ? SWF_NEW image_alpha(width, height) : nullptr;
}

} // namespace swfplayer
