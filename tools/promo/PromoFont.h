#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::promo
{

//! The promotion's bitmap font "font": the given characters rendered with
//! FreeType from the first font file that has each (anti-aliased), packed
//! into one square atlas.
//!
//!   "KVF1", u16 line height, u16 ascent, u32 glyph count, then per glyph
//!   (ascending codes): u32 code, u16 x, u16 y, u8 width, u8 height,
//!   s8 left bearing, s8 top (from the line's top), u8 advance;
//!   then u32 length and a PNG: white with the glyphs' coverage as alpha.
class PromoFont
{
public:
    static constexpr int kAtlasSide = 512;

    //! False with a message when no font file opens or the atlas is full;
    //! characters no font has are left out.
    static bool build(const std::vector<uint32_t>& codes, const std::vector<std::string>& fonts,
                      int pixelSize, std::vector<uint8_t>& out, std::string& error);
    //! The code points of UTF-8 text.
    static void codePoints(const std::string& utf8, std::vector<uint32_t>& out);
};

} // namespace tools::promo
