/*
 * Decodes a PNG file to RGBA bytes through libpng's simplified API and looks up single channels.
 */
#include "tests/support/PngImage.h"

#include <png.h>

namespace test
{

bool PngImage::read(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    Width = png.width;
    Height = png.height;
    RGBA.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, RGBA.data(), 0, nullptr) != 0;
}

uint8_t PngImage::at(unsigned x, unsigned y, int channel) const
{
    if (x >= Width || y >= Height || channel < 0 || channel > 3)
        return 0;
    // Rows have no padding: 10 pixels wide, x 3, y 2, channel 1 is byte 93.
    return RGBA[(size_t(y) * Width + x) * 4 + static_cast<size_t>(channel)];
}

} // namespace test
