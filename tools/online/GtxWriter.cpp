/*
 * Builds texture files in memory from plain pixel or index rows. The helpers turn the rows upside
 * down, then hand the result to raw(), which puts the header in front and does not touch the data.
 */
#include "tools/online/GtxWriter.h"

#include "tools/swf/BitWriter.h"

namespace tools::online
{

namespace
{

//! Rows of a picture, top first, as the texture stores them: bottom first.
std::vector<uint8_t> bottomFirst(const std::vector<uint8_t>& rows, size_t pitch, size_t height)
{
    // Rows missing from a short input are filled with zero bytes, so the result has pitch * height
    // bytes whatever the caller passes.
    std::vector<uint8_t> out;
    out.reserve(pitch * height);
    for (size_t y = height; y-- > 0;) {
        const size_t at = y * pitch;
        for (size_t x = 0; x < pitch; ++x)
            out.push_back(at + x < rows.size() ? rows[at + x] : 0);
    }
    return out;
}

} // namespace

std::vector<uint8_t> GtxWriter::raw(uint16_t format, uint16_t type, uint16_t width, uint16_t height,
                                    const std::vector<uint8_t>& data)
{
    swf::BitWriter out;
    out.u16(format).u16(type).u16(width).u16(height).u32(0).bytes(data);
    return out.take();
}

std::vector<uint8_t> GtxWriter::rgba(uint16_t width, uint16_t height,
                                     const std::vector<uint8_t>& pixels)
{
    return raw(RGBA, UnsignedByte, width, height, bottomFirst(pixels, size_t(width) * 4, height));
}

std::vector<uint8_t> GtxWriter::palette8(uint16_t width, uint16_t height,
                                         const std::vector<uint16_t>& palette,
                                         const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> data;
    // The palette takes 512 bytes, low byte first, however many colours are given: missing ones
    // become 0 and those past 256 are dropped.
    for (size_t i = 0; i < 256; ++i) {
        const uint16_t c = i < palette.size() ? palette[i] : 0;
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    const std::vector<uint8_t> rows = bottomFirst(indices, width, height);
    data.insert(data.end(), rows.begin(), rows.end());
    return raw(Palette8, 0, width, height, data);
}

uint16_t GtxWriter::rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    // Drops the low bits of each channel: 200, 100, 50 becomes 25, 25, 6, packed as 0xCB26.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

} // namespace tools::online
