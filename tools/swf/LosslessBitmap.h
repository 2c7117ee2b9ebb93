#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <vector>

namespace tools::swf
{

//! The image of a DefineBitsLossless (opaque) or DefineBitsLossless2 (with
//! alpha) tag; the pixel data is kept as it is before zlib compresses it.
class LosslessBitmap
{
public:
    enum E_FORMAT : uint8_t
    {
        EF_COLOR_MAPPED = 3,
        EF_RGB15 = 4,
        EF_RGB32 = 5,
    };

    //! 32-bit pixels, row by row; alpha is ignored without `withAlpha`, and
    //! stored premultiplied with it.
    static LosslessBitmap pixels(uint16_t width, uint16_t height, const std::vector<Rgba>& pixels,
                                 bool withAlpha);
    //! Indices into a colour table of up to 256 entries, rows padded to 4.
    static LosslessBitmap colorMapped(uint16_t width, uint16_t height,
                                      const std::vector<Rgba>& table,
                                      const std::vector<uint8_t>& indices, bool withAlpha);
    //! 15-bit pixels (5 bits a channel, alpha dropped), rows padded to 4.
    static LosslessBitmap rgb15(uint16_t width, uint16_t height, const std::vector<Rgba>& pixels,
                                bool withAlpha);
    //! Any format with the data given as it is to be compressed; without
    //! data the tag ends after its header fields.
    static LosslessBitmap raw(bool withAlpha, uint8_t format, uint16_t width, uint16_t height,
                              const std::vector<uint8_t>& data, uint8_t tableSizeMinusOne = 0);

    //! 20 or 36.
    uint16_t tagType() const { return Alpha ? 36 : 20; }
    uint16_t width() const { return Width; }
    uint16_t height() const { return Height; }
    //! The tag body after the character id.
    void write(BitWriter& out) const;

private:
    bool Alpha = false;
    uint8_t Format = EF_RGB32;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t TableSizeMinusOne = 0;
    std::vector<uint8_t> Data;
};

} // namespace tools::swf
