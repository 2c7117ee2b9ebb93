/*
 * Holds the process-wide handler pointer and the bitmap creators that test it on each call.
 * Registering a handler therefore affects only bitmaps created afterwards; a placeholder made
 * earlier stays one.
 */
#include "swf/render/render.h"

#include "swf/base/swf_memory.h"
#include "swf/render/render_handler.h"

namespace swfplayer
{

render_handler* s_render_handler = nullptr;

namespace render
{

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
    if (s_render_handler)
        return s_render_handler->create_bitmap_info_rgba(image);
    return SWF_NEW bogus_bi;
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
    if (s_render_handler)
        return s_render_handler->create_bitmap_info_rgb(image);
    return SWF_NEW bogus_bi;
}

bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
    if (s_render_handler)
        return s_render_handler->create_bitmap_info_alpha(width, height, data);
    return SWF_NEW bogus_bi;
}

bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data)
{
    if (s_render_handler)
        return s_render_handler->create_bitmap_info_native(width, height, data);
    return SWF_NEW bogus_bi;
}

bitmap_info* create_bitmap_info_empty()
{
    if (!s_render_handler)
        return SWF_NEW bogus_bi;
    // Goes through the alpha creator, not the handler's own empty one, so the bitmap has a size
    // and texels. The array may live on the stack because handlers copy the bytes.
    unsigned char texels[4] = {255, 0, 0, 0};
    return s_render_handler->create_bitmap_info_alpha(2, 2, texels);
}

} // namespace render
} // namespace swfplayer
