#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tools::swf
{

//! Static text of DefineText (tag 11, RGB colours) or DefineText2 (tag 33,
//! RGBA colours): runs of glyph indexes and advances, each run after a style
//! record naming what changes. Field widths fit the largest index and
//! advance unless set.
//!
//!     StaticText t;
//!     t.Bounds = {0, 2000, -400, 100};
//!     t.Runs.push_back({fontId, Rgba{255, 0, 0, 255}, 0, 0, 400, {{0, 300}, {1, 300}}});
struct StaticText
{
    struct Entry
    {
        uint32_t Index = 0;
        int32_t Advance = 0;
    };
    struct Run
    {
        //! The font and the text height go together in the style record.
        std::optional<uint16_t> FontId;
        std::optional<Rgba> Color;
        std::optional<int16_t> XOffset;
        std::optional<int16_t> YOffset;
        uint16_t Height = 240;
        std::vector<Entry> Glyphs;
    };

    uint16_t TagType = 11;
    Rect Bounds;
    Matrix TextMatrix;
    std::optional<uint8_t> GlyphBits;
    std::optional<uint8_t> AdvanceBits;
    std::vector<Run> Runs;

    //! The tag body after the character id.
    void write(BitWriter& out) const;
};

} // namespace tools::swf
