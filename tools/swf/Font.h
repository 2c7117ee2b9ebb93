#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"
#include "tools/swf/Shape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools::swf
{

//! A font for DefineFont2 (tag 48) or DefineFont3 (tag 75): glyph outlines
//! with their codes and, when `HasLayout`, the metrics and kerning pairs.
//! Offsets and codes take 32 and 16 bits when they need them (DefineFont3
//! always has wide codes). As DefineFont (tag 10) it holds the outlines
//! only; its name and codes go into a DefineFontInfo tag.
//!
//!     Font f;
//!     f.Name = "Menu";
//!     f.addGlyph('A', Shape::filledRect({0, 400, -600, 0}, {}), 420);
class Font
{
public:
    struct Glyph
    {
        uint16_t Code = 0;
        Shape Outline;
        int16_t Advance = 0;
        Rect Bounds;
    };
    struct Kerning
    {
        uint16_t First = 0;
        uint16_t Second = 0;
        int16_t Adjustment = 0;
    };

    //! Adds a glyph; its bounds are the outline's.
    Font& addGlyph(uint16_t code, const Shape& outline, int16_t advance);

    uint16_t TagType = 48;
    std::string Name;
    bool Bold = false;
    bool Italic = false;
    bool SmallText = false;
    bool ShiftJis = false;
    bool Ansi = false;
    //! Written wide even when every code fits a byte.
    bool ForceWideCodes = false;
    uint8_t Language = 0;
    bool HasLayout = true;
    int16_t Ascent = 800;
    int16_t Descent = 200;
    int16_t Leading = 0;
    std::vector<Glyph> Glyphs;
    std::vector<Kerning> KerningPairs;

    //! The tag body after the font id.
    void write(BitWriter& out) const;
    //! The body of DefineFontInfo (13) or DefineFontInfo2 (62) after the id.
    void writeInfo(BitWriter& out, uint16_t tagType) const;

private:
    bool wideCodes() const;
    void writeName(BitWriter& out) const;
    static void writeCode(BitWriter& out, uint16_t code, bool wide);
};

} // namespace tools::swf
