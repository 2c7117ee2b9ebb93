#pragma once

#include <cstdint>
#include <vector>

namespace tools::online
{

//! Writes the online section's ".gtx" pictures: format, pixel type, width,
//! height (16 bits each), 4 unused bytes, then the texture data. The first
//! stored row is the texture's first, which the section shows at the bottom,
//! so the helpers take rows top first and store them bottom first.
class GtxWriter
{
public:
    static constexpr uint16_t Palette4 = 0x8B92;
    static constexpr uint16_t Palette8 = 0x8B97;
    static constexpr uint16_t RGB = 0x1907;
    static constexpr uint16_t RGBA = 0x1908;
    static constexpr uint16_t UnsignedByte = 0x1401;
    //! The transparent palette colour.
    static constexpr uint16_t Transparent = 0xF81F;

    //! The header followed by the data as given.
    static std::vector<uint8_t> raw(uint16_t format, uint16_t type, uint16_t width, uint16_t height,
                                    const std::vector<uint8_t>& data);
    //! 32-bit RGBA pixels, rows top first.
    static std::vector<uint8_t> rgba(uint16_t width, uint16_t height,
                                     const std::vector<uint8_t>& pixels);
    //! An 8-bit palette of RGB 5-6-5 colours and one index a pixel, rows top
    //! first.
    static std::vector<uint8_t> palette8(uint16_t width, uint16_t height,
                                         const std::vector<uint16_t>& palette,
                                         const std::vector<uint8_t>& indices);
    //! RGB 5-6-5 of an 8-bit colour.
    static uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b);
};

} // namespace tools::online
