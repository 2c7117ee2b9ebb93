/*
 * Turns a list of glyphs into the body of a font tag. write() first serialises each outline into a
 * buffer of its own, because the offset table ahead of the outlines needs their sizes. The tables
 * per glyph follow the order of Glyphs, so one index means the same glyph in each. wideCodes()
 * settles one code width for the font, which glyph codes and kerning pairs share.
 */
#include "tools/swf/Font.h"

#include <algorithm>

namespace tools::swf
{

Font& Font::addGlyph(uint16_t code, const Shape& outline, int16_t advance)
{
    Glyphs.push_back({code, outline, advance, outline.bounds()});
    return *this;
}

bool Font::wideCodes() const
{
    bool wide = ForceWideCodes || TagType == 75;
    for (const Glyph& g : Glyphs)
        wide = wide || g.Code > 0xFF;
    for (const Kerning& k : KerningPairs)
        wide = wide || k.First > 0xFF || k.Second > 0xFF;
    return wide;
}

void Font::writeName(BitWriter& out) const
{
    // The length is one byte, so a longer name is cut at 255 bytes.
    const size_t size = std::min<size_t>(Name.size(), 0xFF);
    out.u8(static_cast<uint8_t>(size)).bytes(Name.data(), size);
}

void Font::writeCode(BitWriter& out, uint16_t code, bool wide)
{
    if (wide)
        out.u16(code);
    else
        out.u8(static_cast<uint8_t>(code));
}

void Font::write(BitWriter& out) const
{
    std::vector<std::vector<uint8_t>> outlines;
    size_t total = 0;
    for (const Glyph& g : Glyphs) {
        BitWriter w;
        g.Outline.writeOutline(w);
        outlines.push_back(w.take());
        total += outlines.back().size();
    }
    if (TagType == 10) {
        // Offsets count from the start of the table: outlines of 10 and 12 bytes give 4 and 14.
        size_t offset = Glyphs.size() * 2;
        for (const std::vector<uint8_t>& o : outlines) {
            out.u16(static_cast<uint16_t>(offset));
            offset += o.size();
        }
        for (const std::vector<uint8_t>& o : outlines)
            out.bytes(o);
        return;
    }

    const bool wide = wideCodes();
    const size_t entries = Glyphs.size() + 1;
    // The left side is the last and largest offset with 16-bit entries; once it passes 0xFFFF the
    // whole table turns to 32 bits.
    const bool wideOffsets = entries * 2 + total > 0xFFFF;
    out.ub(1, HasLayout).ub(1, ShiftJis).ub(1, SmallText).ub(1, Ansi);
    out.ub(1, wideOffsets).ub(1, wide).ub(1, Italic).ub(1, Bold);
    out.u8(Language);
    writeName(out);
    out.u16(static_cast<uint16_t>(Glyphs.size()));

    // The extra entry counts too: outlines of 10 and 12 bytes give 6, 16 and the end, 28.
    size_t offset = entries * (wideOffsets ? 4 : 2);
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
    // This last entry tells where the code table begins.
    writeOffset(offset);
    for (const std::vector<uint8_t>& o : outlines)
        out.bytes(o);

    for (const Glyph& g : Glyphs)
        writeCode(out, g.Code, wide);
    if (!HasLayout)
        return;
    out.s16(Ascent).s16(Descent).s16(Leading);
    for (const Glyph& g : Glyphs)
        out.s16(g.Advance);
    for (const Glyph& g : Glyphs)
        out.rect(g.Bounds);
    out.u16(static_cast<uint16_t>(KerningPairs.size()));
    for (const Kerning& k : KerningPairs) {
        writeCode(out, k.First, wide);
        writeCode(out, k.Second, wide);
        out.s16(k.Adjustment);
    }
}

void Font::writeInfo(BitWriter& out, uint16_t tagType) const
{
    const bool wide = wideCodes() || tagType == 62;
    writeName(out);
    out.ub(2, 0).ub(1, SmallText).ub(1, ShiftJis).ub(1, Ansi).ub(1, Italic).ub(1, Bold);
    out.ub(1, wide);
    if (tagType == 62)
        out.u8(Language);
    for (const Glyph& g : Glyphs)
        writeCode(out, g.Code, wide);
}

} // namespace tools::swf
