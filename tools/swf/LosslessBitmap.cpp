/*
 * Packs colours into the row layouts of SWF lossless bitmaps. pixels(), colorMapped() and rgb15()
 * each build the uncompressed bytes and hand them to raw(), which stores them with the header
 * fields; compression waits until write(). Input shorter than the image is filled up with default
 * values, not refused.
 */
#include "tools/swf/LosslessBitmap.h"

#include "tools/zip/ZipWriter.h"

#include <algorithm>

namespace tools::swf
{

namespace
{

size_t padded(size_t rowBytes)
{
    // Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
    return (rowBytes + 3) & ~size_t(3);
}

uint8_t premultiply(uint8_t c, uint8_t a)
{
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100.
    return static_cast<uint8_t>((c * a + 127) / 255);
}

} // namespace

LosslessBitmap LosslessBitmap::pixels(uint16_t width, uint16_t height,
                                      const std::vector<Rgba>& pixels, bool withAlpha)
{
    std::vector<uint8_t> data;
    data.reserve(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const Rgba c = i < pixels.size() ? pixels[i] : Rgba{};
        if (withAlpha)
            data.insert(data.end(),
                        {c.A, premultiply(c.R, c.A), premultiply(c.G, c.A), premultiply(c.B, c.A)});
        else
            data.insert(data.end(), {0, c.R, c.G, c.B});
    }
    return raw(withAlpha, EF_RGB32, width, height, data);
}

LosslessBitmap LosslessBitmap::colorMapped(uint16_t width, uint16_t height,
                                           const std::vector<Rgba>& table,
                                           const std::vector<uint8_t>& indices, bool withAlpha)
{
    // The size is stored minus one, so an empty table still gets one default entry; colours past
    // 256 are dropped.
    const size_t entries = table.empty() ? 1 : std::min<size_t>(table.size(), 256);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < entries; ++i) {
        const Rgba c = i < table.size() ? table[i] : Rgba{};
        data.insert(data.end(), {c.R, c.G, c.B});
        if (withAlpha)
            data.push_back(c.A);
    }
    const size_t row = padded(width);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < row; ++x) {
            // In the padding i already points into the next row, hence the test of x before
            // indices is read.
            const size_t i = y * width + x;
            data.push_back(x < width && i < indices.size() ? indices[i] : 0);
        }
    return raw(withAlpha, EF_COLOR_MAPPED, width, height, data, static_cast<uint8_t>(entries - 1));
}

LosslessBitmap LosslessBitmap::rgb15(uint16_t width, uint16_t height,
                                     const std::vector<Rgba>& pixels, bool withAlpha)
{
    std::vector<uint8_t> data;
    const size_t row = padded(size_t(width) * 2);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t i = y * width + x;
            const Rgba c = i < pixels.size() ? pixels[i] : Rgba{};
            // Red 255, green 128, blue 8 give 31 << 10 | 16 << 5 | 1 = 0x7E01, stored high byte
            // first, unlike BitWriter::u16.
            const uint16_t v = static_cast<uint16_t>((c.R >> 3) << 10 | (c.G >> 3) << 5 | c.B >> 3);
            data.insert(data.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
        }
        // An odd width adds two zero bytes, an even one none.
        data.resize(data.size() + row - size_t(width) * 2);
    }
    return raw(withAlpha, EF_RGB15, width, height, data);
}

LosslessBitmap LosslessBitmap::raw(bool withAlpha, uint8_t format, uint16_t width, uint16_t height,
                                   const std::vector<uint8_t>& data, uint8_t tableSizeMinusOne)
{
    LosslessBitmap b;
    b.Alpha = withAlpha;
    b.Format = format;
    b.Width = width;
    b.Height = height;
    b.TableSizeMinusOne = tableSizeMinusOne;
    b.Data = data;
    return b;
}

void LosslessBitmap::write(BitWriter& out) const
{
    out.u8(Format).u16(Width).u16(Height);
    // Stops before the table size too, so such a tag holds five bytes here.
    if (Data.empty())
        return;
    if (Format == EF_COLOR_MAPPED)
        out.u8(TableSizeMinusOne);
    out.bytes(zip::zlibDeflate(Data));
}

} // namespace tools::swf
