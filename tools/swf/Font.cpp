#include "tools/swf/Font.h"

#include <algorithm>

namespace tools::swf
{

Font& Font::addGlyph(uint16_t code, const Shape& outline, int16_t advance)
{
    Glyphs.push_back({code, outline, advance, outline.bounds()});
    return *this;
}

void Font::write(BitWriter& out) const
{
    bool wideCodes = ForceWideCodes || TagType == 75;
    for (const Glyph& g : Glyphs)
        wideCodes = wideCodes || g.Code > 0xFF;
    for (const Kerning& k : KerningPairs)
        wideCodes = wideCodes || k.First > 0xFF || k.Second > 0xFF;

    std::vector<std::vector<uint8_t>> outlines;
    size_t total = 0;
    for (const Glyph& g : Glyphs) {
        BitWriter w;
        g.Outline.writeOutline(w);
        outlines.push_back(w.take());
        total += outlines.back().size();
    }
    const size_t entries = Glyphs.size() + 1;
    const bool wideOffsets = entries * 2 + total > 0xFFFF;
    const size_t offsetSize = wideOffsets ? 4 : 2;

    out.ub(1, HasLayout).ub(1, ShiftJis).ub(1, SmallText).ub(1, Ansi);
    out.ub(1, wideOffsets).ub(1, wideCodes).ub(1, Italic).ub(1, Bold);
    out.u8(Language);
    const size_t nameSize = std::min<size_t>(Name.size(), 0xFF);
    out.u8(static_cast<uint8_t>(nameSize)).bytes(Name.data(), nameSize);
    out.u16(static_cast<uint16_t>(Glyphs.size()));

    size_t offset = entries * offsetSize;
    auto writeOffset = [&](size_t v) {
        if (wideOffsets)
            out.u32(static_cast<uint32_t>(v));
        else
            out.u16(static_cast<uint16_t>(v));
    };
    for (const std::vector<uint8_t>& o : outlines) {
        writeOffset(offset);
        offset += o.size();
    }
    writeOffset(offset);
    for (const std::vector<uint8_t>& o : outlines)
        out.bytes(o);

    auto writeCode = [&](uint16_t code) {
        if (wideCodes)
            out.u16(code);
        else
            out.u8(static_cast<uint8_t>(code));
    };
    for (const Glyph& g : Glyphs)
        writeCode(g.Code);
    if (!HasLayout)
        return;
    out.s16(Ascent).s16(Descent).s16(Leading);
    for (const Glyph& g : Glyphs)
        out.s16(g.Advance);
    for (const Glyph& g : Glyphs)
        out.rect(g.Bounds);
    out.u16(static_cast<uint16_t>(KerningPairs.size()));
    for (const Kerning& k : KerningPairs) {
        writeCode(k.First);
        writeCode(k.Second);
        out.s16(k.Adjustment);
    }
}

} // namespace tools::swf
