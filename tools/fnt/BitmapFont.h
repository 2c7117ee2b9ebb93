#pragma once

#include <cstdint>
#include <vector>

namespace tools::fnt
{

//! A ".fnt" bitmap font: one colour image of Width x Height pixels a
//! character from FirstCode on, run-length coded, all numbers big-endian.
//!
//!     BitmapFont f;
//!     f.Width = 2; f.Height = 2; f.FirstCode = 'A';
//!     f.addGlyph(0, 1, {0xFF0000FF, 0, 0, 0xFF0000FF});
//!     std::vector<uint8_t> file = f.bytes();
class BitmapFont
{
public:
    struct Glyph
    {
        uint16_t Left = 0;
        uint16_t Right = 0;
        //! Width x Height pixels, row by row; none makes an empty record.
        std::vector<uint32_t> Pixels;
        //! When set, the coded pixels as they stand, instead of Pixels coded.
        std::vector<uint8_t> Coded;
    };

    //! Adds the glyph of the next code.
    BitmapFont& addGlyph(uint16_t left, uint16_t right, std::vector<uint32_t> pixels);
    //! Adds the next code's glyph with its pixels already coded.
    BitmapFont& addCodedGlyph(uint16_t left, uint16_t right, std::vector<uint8_t> coded);

    //! Runs of equal pixels become repeated runs, the rest literal runs,
    //! 128 pixels at most each.
    static std::vector<uint8_t> encode(const std::vector<uint32_t>& pixels);

    //! The whole file.
    std::vector<uint8_t> bytes() const;

    uint32_t Width = 8;
    uint32_t Height = 8;
    uint32_t Baseline = 6;
    uint32_t FontSize = 8;
    uint32_t AdvanceBase = 1;
    uint32_t FirstCode = 32;
    std::vector<Glyph> Glyphs;
};

} // namespace tools::fnt
