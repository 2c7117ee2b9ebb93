/*
 * Allocates and frees the pixel block shared by the image kinds and finds rows in it. Sizes are
 * computed in 64 bits so that the limit test itself cannot overflow.
 */
#include "swf/base/image_base.h"

#include <climits>
#include <cstdint>

#include "swf/base/swf_memory.h"

namespace swfplayer
{

bool image_size_is_valid(int width, int height, int bytes_per_pixel)
{
    if (width < 0 || height < 0)
        return false;
    // Room for row padding too.
    const int64_t pitch = static_cast<int64_t>(width) * bytes_per_pixel + 3;
    return pitch * height <= INT_MAX;
}

image_base::image_base(id_image type, int width, int height, int pitch)
    : m_type(type), m_width(width), m_height(height), m_pitch(pitch)
{
    if (width < 0 || height < 0 || pitch < 0 || static_cast<int64_t>(pitch) * height > INT_MAX) {
        // A refused size leaves an image of 0 by 0 with null data.
        m_width = m_height = m_pitch = 0;
        return;
    }
    m_data = SWF_NEW unsigned char[static_cast<size_t>(pitch) * static_cast<size_t>(height)];
}

image_base::~image_base()
{
    delete[] m_data;
    m_data = nullptr;
}

unsigned char* scanline(image_base* image, int y)
{
    // Widened before multiplying, so the offset is not computed in int.
    return image->m_data + static_cast<ptrdiff_t>(y) * image->m_pitch;
}

const unsigned char* scanline(const image_base* image, int y)
{
    return image->m_data + static_cast<ptrdiff_t>(y) * image->m_pitch;
}

} // namespace swfplayer
