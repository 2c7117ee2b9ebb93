/*
 * Writes the body of a static text tag in two passes over the runs. The first finds the bit widths
 * that fit the glyph indexes and advances, because both widths stand ahead of the runs; the second
 * writes a style record and the packed glyphs per run.
 */
#include "tools/swf/StaticText.h"

#include <algorithm>

namespace tools::swf
{

namespace
{

unsigned unsignedBits(uint32_t v)
{
    unsigned n = 0;
    while (n < 32 && (v >> n) != 0)
        ++n;
    return n;
}

// One bit more than the magnitude needs, for the sign. Negatives are complemented first: 300 and
// -400 (giving 399) both take 9 bits plus 1, and -1 takes just 1.
unsigned signedBits(int32_t v)
{
    const uint32_t magnitude = v < 0 ? ~static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return std::min(32u, unsignedBits(magnitude) + 1);
}

} // namespace

void StaticText::write(BitWriter& out) const
{
    unsigned glyphBits = 0;
    unsigned advanceBits = 0;
    for (const Run& run : Runs)
        for (const Entry& e : run.Glyphs) {
            glyphBits = std::max(glyphBits, unsignedBits(e.Index));
            advanceBits = std::max(advanceBits, signedBits(e.Advance));
        }
    // A set width replaces the measured one even when it is narrower.
    glyphBits = GlyphBits.value_or(glyphBits);
    advanceBits = AdvanceBits.value_or(advanceBits);

    out.rect(Bounds);
    out.matrix(TextMatrix);
    out.u8(static_cast<uint8_t>(glyphBits)).u8(static_cast<uint8_t>(advanceBits));
    for (const Run& run : Runs) {
        const uint8_t flags = 0x80 | (run.FontId ? 0x08 : 0) | (run.Color ? 0x04 : 0) |
                              (run.YOffset ? 0x02 : 0) | (run.XOffset ? 0x01 : 0);
        out.u8(flags);
        if (run.FontId)
            out.u16(*run.FontId);
        if (run.Color) {
            if (TagType == 11)
                out.rgb(*run.Color);
            else
                out.rgba(*run.Color);
        }
        if (run.XOffset)
            out.s16(*run.XOffset);
        if (run.YOffset)
            out.s16(*run.YOffset);
        // Height has no flag of its own; it shares the font's and comes after the offsets.
        if (run.FontId)
            out.u16(run.Height);
        out.u8(static_cast<uint8_t>(run.Glyphs.size()));
        // Declared widths past 32 bits are written as 32-bit fields.
        for (const Entry& e : run.Glyphs)
            out.ub(std::min(glyphBits, 32u), e.Index).sb(std::min(advanceBits, 32u), e.Advance);
    }
    // A zero byte where the next run's flags would stand ends the list.
    out.u8(0);
}

} // namespace tools::swf
