/*
 * Collects pairs of start and end styles and writes them, with two outlines, as the body of a
 * morph tag. Adding a style also registers its start half in Start, which supplies the index
 * handed back and the index widths of the start outline, so both lists must grow in step. The body
 * holds the bounds, an offset patched in later, the paired styles and then the two outlines.
 */
#include "tools/swf/MorphShape.h"

namespace tools::swf
{

int MorphShape::solidFill(const Rgba& start, const Rgba& end)
{
    Fill f;
    f.StartColor = start;
    f.EndColor = end;
    return fill(f);
}

int MorphShape::fill(const Fill& f)
{
    Fills.push_back(f);
    // The start outline counts the styles for its index widths.
    return Start.solidFill(f.StartColor);
}

int MorphShape::lineStyle(uint16_t startWidth, const Rgba& start, uint16_t endWidth,
                          const Rgba& end)
{
    Line l;
    l.StartWidth = startWidth;
    l.EndWidth = endWidth;
    l.StartColor = start;
    l.EndColor = end;
    return line(l);
}

int MorphShape::line(const Line& l)
{
    Lines.push_back(l);
    return Start.lineStyle(l.StartWidth, l.StartColor);
}

void MorphShape::writeFill(BitWriter& out, const Fill& f) const
{
    out.u8(f.Type);
    switch (f.Type) {
    case EFT_SOLID:
        out.rgba(f.StartColor).rgba(f.EndColor);
        break;
    case EFT_LINEAR_GRADIENT:
    case EFT_RADIAL_GRADIENT:
        out.matrix(f.StartMatrix).matrix(f.EndMatrix);
        out.u8(static_cast<uint8_t>(f.Stops.size()));
        for (const auto& stop : f.Stops) {
            out.u8(stop.first.Ratio).rgba(stop.first.Color);
            out.u8(stop.second.Ratio).rgba(stop.second.Color);
        }
        break;
    case EFT_REPEATING_BITMAP:
    case EFT_CLIPPED_BITMAP:
    case EFT_REPEATING_HARD_BITMAP:
    case EFT_CLIPPED_HARD_BITMAP:
        out.u16(f.BitmapId).matrix(f.StartMatrix).matrix(f.EndMatrix);
        break;
    default:
        break;
    }
}

void MorphShape::write(BitWriter& out) const
{
    const bool second = TagType == 84;
    out.rect(Start.bounds()).rect(End.bounds());
    if (second) {
        out.rect(Start.bounds()).rect(End.bounds());
        out.ub(6, 0).ub(1, UsesNonScalingStrokes).ub(1, UsesScalingStrokes);
    }
    out.align();
    const size_t offsetField = out.size();
    out.u32(0);
    // 0xFF marks the long form, so 254 is a single byte while 255 already needs the marker and a
    // 16-bit count.
    auto count = [&](size_t n) {
        if (n >= 0xFF)
            out.u8(0xFF).u16(static_cast<uint16_t>(n));
        else
            out.u8(static_cast<uint8_t>(n));
    };
    count(Fills.size());
    for (const Fill& f : Fills)
        writeFill(out, f);
    count(Lines.size());
    for (const Line& l : Lines) {
        out.u16(l.StartWidth).u16(l.EndWidth);
        if (second) {
            out.ub(2, 0).ub(2, l.Join).ub(1, l.FillStyle.has_value()).ub(3, 0);
            out.ub(5, 0).ub(1, 0).ub(2, 0);
            if (l.Join == 2)
                out.u16(0x0100);
        }
        // Tag 46 has no line fills, so a FillStyle set there is passed over and the two colours
        // are written.
        if (second && l.FillStyle)
            writeFill(out, *l.FillStyle);
        else
            out.rgba(l.StartColor).rgba(l.EndColor);
    }
    Start.writeOutline(out);
    out.align();
    // The offset runs from the byte after its own four bytes to the end outline: a field at 20 and
    // an end outline at 100 give 76.
    out.patchU32(offsetField, static_cast<uint32_t>(out.size() - offsetField - 4));
    End.writeOutline(out);
}

} // namespace tools::swf
