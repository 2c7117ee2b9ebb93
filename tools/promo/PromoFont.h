#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::promo
{

//! One size of the promotion's bitmap font ("font<pixel size>"): the given
//! characters rendered with FreeType from the first font file that has each
//! (anti-aliased; emboldened when the file is not a bold face), packed into
//! one square atlas of the smallest side from 128 to 1024 that holds them.
//!
//!   "KVF1", u16 line height, u16 ascent, u32 glyph count, then per glyph
//!   (ascending codes): u32 code, u16 x, u16 y, u8 width, u8 height,
//!   s8 left bearing, s8 top (from the line's top), u8 advance;
//!   then u32 length and a PNG: white with the glyphs' coverage as alpha.
class PromoFont
{
public:
    static constexpr int kMinAtlasSide = 128;
    static constexpr int kMaxAtlasSide = 1024;
    //! The largest file the promotion reads.
    static constexpr size_t kMaxFileSize = 524288;

    //! False with a message when no font file opens, the largest atlas is
    //! full or the file would be too large to read; characters no font has
    //! are left out.
    static bool build(const std::vector<uint32_t>& codes, const std::vector<std::string>& fonts,
                      int pixelSize, std::vector<uint8_t>& out, std::string& error);
    //! The code points of UTF-8 text.
    static void codePoints(const std::string& utf8, std::vector<uint32_t>& out);
};

} // namespace tools::promo
