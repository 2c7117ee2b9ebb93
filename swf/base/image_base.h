#pragma once

namespace swfplayer
{

//! An image in memory on its way to the renderer: rows top to bottom, pitch
//! bytes apart, in pixel data owned by the image.
class image_base
{
public:
    enum id_image
    {
        RGB = 1,
        RGBA = 2,
        ALPHA = 3
    };

    //! An image with room for pitch * height bytes, not initialised; no
    //! data when the size is negative or the block would pass 2^31 bytes.
    image_base(id_image type, int width, int height, int pitch);
    image_base(const image_base&) = delete;
    image_base& operator=(const image_base&) = delete;
    virtual ~image_base();

    id_image m_type;
    unsigned char* m_data = nullptr;
    int m_width;
    int m_height;
    int m_pitch;
};

//! Address of row y's first byte (unchecked).
unsigned char* scanline(image_base* image, int y);
const unsigned char* scanline(const image_base* image, int y);

//! Whether an image of width by height pixels of bytes_per_pixel bytes, rows
//! padded, is one the images accept: no negative size, no block past 2^31
//! bytes. Sizes read from movies are checked with it before allocating.
bool image_size_is_valid(int width, int height, int bytes_per_pixel);

} // namespace swfplayer
