/*
 * Records pen calls as style changes and edges, and later packs them into the bit fields of an SWF
 * shape. Styles live in groups: a style call adds to the latest group and returns an index that
 * counts from 1 within it, and newStyles() starts the next group. The pen position, the extent of
 * the points and the last, possibly still open, style change carry over from call to call, so the
 * order of calls is the order of drawing. Index widths are worked out only when writing, from the
 * styles and the indices in use.
 */
#include "tools/swf/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tools::swf
{

namespace
{

// These values go out unchanged as the five flag bits of a style change record, so they must keep
// the format's bit positions.
enum : unsigned
{
    MOVE_TO = 0x01,
    FILL0 = 0x02,
    FILL1 = 0x04,
    LINE = 0x08,
    NEW_STYLES = 0x10,
};

// Edge deltas are at most 17-bit signed fields.
bool fitsEdge(int32_t v)
{
    // An edge record stores its width less 2 in four bits, so 15 + 2 = 17 bits is the widest delta
    // it can hold.
    return v >= -65536 && v <= 65535;
}

int32_t midpoint(int32_t a, int32_t b)
{
    // The sum is taken in double because two large coordinates could overflow int32_t. floor
    // rounds the same way on both sides of zero: -3 and 0 give -2, where integer division would
    // give -1.
    return static_cast<int32_t>(std::floor((static_cast<double>(a) + b) / 2));
}

} // namespace

int Shape::solidFill(const Rgba& color)
{
    FillStyle f;
    f.Color = color;
    return addFill(f);
}

int Shape::linearGradient(const Matrix& m, const std::vector<GradientStop>& stops)
{
    return gradientFill(EFT_LINEAR_GRADIENT, m, stops, 0);
}

int Shape::radialGradient(const Matrix& m, const std::vector<GradientStop>& stops)
{
    return gradientFill(EFT_RADIAL_GRADIENT, m, stops, 0);
}

int Shape::focalGradient(const Matrix& m, const std::vector<GradientStop>& stops, double focalPoint)
{
    return gradientFill(EFT_FOCAL_GRADIENT, m, stops, focalPoint);
}

int Shape::bitmapFill(uint16_t bitmapId, const Matrix& m, uint8_t type)
{
    FillStyle f;
    f.Type = type;
    f.Transform = m;
    f.BitmapId = bitmapId;
    return addFill(f);
}

int Shape::lineStyle(uint16_t width, const Rgba& color)
{
    Groups.back().Lines.push_back({width, color});
    // The size after the push is the index counting from 1, which leaves 0 free to mean no line.
    return static_cast<int>(Groups.back().Lines.size());
}

Shape& Shape::newStyles()
{
    // The record that announces new styles still belongs to the old group, so it must be created
    // before the group is added. A style change that is still open is reused, and its selections
    // keep the old group's indices.
    if (Records.empty() || Records.back().What != Kind::StyleChange || RecordClosed)
        Records.push_back(newStyleChange());
    Records.back().Flags |= NEW_STYLES;
    // Closing the record sends later selections to a new one. They name styles of the new group,
    // while this record's indices are written with the old group's widths, ahead of the new
    // styles.
    RecordClosed = true;
    Groups.emplace_back();
    return *this;
}

Shape& Shape::moveTo(int32_t x, int32_t y)
{
    Record& r = styleChange(MOVE_TO);
    // The move keeps absolute coordinates, as the format measures moves from the shape's origin;
    // edges hold deltas from the pen.
    r.X = PenX = x;
    r.Y = PenY = y;
    extend(x, y);
    return *this;
}

Shape& Shape::setFill0(int index)
{
    styleChange(FILL0).Fill0 = static_cast<uint32_t>(index);
    return *this;
}

Shape& Shape::setFill1(int index)
{
    styleChange(FILL1).Fill1 = static_cast<uint32_t>(index);
    return *this;
}

Shape& Shape::setLine(int index)
{
    styleChange(LINE).Line = static_cast<uint32_t>(index);
    return *this;
}

Shape& Shape::lineTo(int32_t x, int32_t y)
{
    straight(x - PenX, y - PenY);
    PenX = x;
    PenY = y;
    extend(x, y);
    return *this;
}

Shape& Shape::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    curve(PenX, PenY, cx, cy, x, y);
    PenX = x;
    PenY = y;
    // The control point counts towards the extent although the curve seldom reaches it. A curve
    // from (0, 0) to (200, 0) with control (100, 200) peaks at y = 100, yet the extent goes to
    // 200: larger than needed, but it does contain the curve.
    extend(cx, cy);
    extend(x, y);
    return *this;
}

Shape& Shape::rectangle(const Rect& r)
{
    return moveTo(r.XMin, r.YMin)
        .lineTo(r.XMax, r.YMin)
        .lineTo(r.XMax, r.YMax)
        .lineTo(r.XMin, r.YMax)
        .lineTo(r.XMin, r.YMin);
}

Shape& Shape::setBounds(const Rect& r)
{
    Bounds = r;
    HasBounds = true;
    return *this;
}

Rect Shape::bounds() const
{
    // Bounds set by hand are returned as they are, without room for lines.
    if (HasBounds)
        return Bounds;
    if (!HasPoints)
        return {};
    // The widest line of all groups decides the margin, whether or not a record selects it. An
    // extent of 0 to 200 with a 40-wide line gives -20 to 220.
    int32_t half = 0;
    for (const Group& g : Groups)
        for (const LineStyle& l : g.Lines)
            half = std::max<int32_t>(half, l.Width / 2);
    return {Extent.XMin - half, Extent.XMax + half, Extent.YMin - half, Extent.YMax + half};
}

Shape Shape::filledRect(const Rect& r, const Rgba& color)
{
    Shape s;
    s.setFill0(s.solidFill(color)).rectangle(r);
    return s;
}

void Shape::write(BitWriter& out) const
{
    const std::vector<Group> groups = groupsWithBits();
    out.rect(bounds());
    if (TagType == 83) {
        // Edge bounds leave the lines out; strokes scale with the shape.
        out.rect(HasPoints ? Extent : Rect{});
        bool lines = false;
        for (const Group& g : groups)
            lines = lines || !g.Lines.empty();
        out.u8(lines ? 0x01 : 0x00);
    }
    // The records can be read only with the right index widths, so the first group's styles and
    // its two widths go ahead of them. Later groups bring their own inside the records.
    writeStyles(out, groups[0]);
    out.ub(4, groups[0].FillBits).ub(4, groups[0].LineBits);
    writeRecords(out, true);
}

// Writes the edges without any styles, for callers that keep styles elsewhere, as MorphShape does.
// It starts and ends on a byte boundary.
void Shape::writeOutline(BitWriter& out) const
{
    const std::vector<Group> groups = groupsWithBits();
    out.align();
    out.ub(4, groups[0].FillBits).ub(4, groups[0].LineBits);
    writeRecords(out, false);
}

int Shape::gradientFill(uint8_t type, const Matrix& m, const std::vector<GradientStop>& stops,
                        double focalPoint)
{
    FillStyle f;
    f.Type = type;
    f.Transform = m;
    f.Stops = stops;
    f.Focal = focalPoint;
    return addFill(f);
}

Shape::Record Shape::newStyleChange() const
{
    Record r;
    // The record remembers the group its indices refer to, so that groupsWithBits() can widen the
    // right one.
    r.Group = Groups.size() - 1;
    return r;
}

int Shape::addFill(const FillStyle& f)
{
    Groups.back().Fills.push_back(f);
    return static_cast<int>(Groups.back().Fills.size());
}

Shape::Record& Shape::styleChange(unsigned flag)
{
    // One record holds each kind of change once, so setFill0(1).moveTo(0, 0) shares a record. A
    // second moveTo() straight after needs a new one, or it would overwrite the first.
    if (Records.empty() || Records.back().What != Kind::StyleChange || RecordClosed ||
        (Records.back().Flags & flag)) {
        Records.push_back(newStyleChange());
        RecordClosed = false;
    }
    Records.back().Flags |= flag;
    return Records.back();
}

void Shape::straight(int32_t dx, int32_t dy)
{
    if (!fitsEdge(dx) || !fitsEdge(dy)) {
        // The second half takes what the division leaves over, so the parts add up exactly: 100001
        // splits into 50000 and 50001. Both axes are halved even if just one is too long, which
        // keeps the direction. Each split adds an edge, which counts when the two outlines of a
        // morph must have equally many.
        const int32_t hx = dx / 2, hy = dy / 2;
        straight(hx, hy);
        straight(dx - hx, dy - hy);
        return;
    }
    Record r;
    r.What = Kind::Straight;
    r.Dx = dx;
    r.Dy = dy;
    Records.push_back(r);
}

void Shape::curve(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    // The control point is measured from the start and the end point from the control point, as
    // the curve record stores them.
    const int32_t cdx = cx - x0, cdy = cy - y0, adx = x - cx, ady = y - cy;
    if (!fitsEdge(cdx) || !fitsEdge(cdy) || !fitsEdge(adx) || !fitsEdge(ady)) {
        // Halve the curve at t = 0.5 until every delta fits.
        const int32_t c1x = midpoint(x0, cx), c1y = midpoint(y0, cy);
        const int32_t c2x = midpoint(cx, x), c2y = midpoint(cy, y);
        // Both halves share this point, so no gap opens, and passing absolute points keeps the
        // outer ends exact. With x values 0, 80000 and 160000 the halves are 0, 40000, 80000 and
        // 80000, 120000, 160000, whose deltas of 40000 fit.
        const int32_t mx = midpoint(c1x, c2x), my = midpoint(c1y, c2y);
        curve(x0, y0, c1x, c1y, mx, my);
        curve(mx, my, c2x, c2y, x, y);
        return;
    }
    Record r;
    r.What = Kind::Curve;
    r.Cdx = cdx;
    r.Cdy = cdy;
    r.Dx = adx;
    r.Dy = ady;
    Records.push_back(r);
}

void Shape::extend(int32_t x, int32_t y)
{
    // The first point sets the extent outright; otherwise the origin would be part of the bounds
    // of a shape drawn far from it.
    if (!HasPoints) {
        Extent = {x, x, y, y};
        HasPoints = true;
        return;
    }
    Extent.XMin = std::min(Extent.XMin, x);
    Extent.XMax = std::max(Extent.XMax, x);
    Extent.YMin = std::min(Extent.YMin, y);
    Extent.YMax = std::max(Extent.YMax, y);
}

// Returns a copy of the groups with their index widths filled in. A width must hold both the
// number of styles and the highest index selected, since an outline may use index 1 without having
// any styles of its own.
std::vector<Shape::Group> Shape::groupsWithBits() const
{
    std::vector<Group> groups = Groups;
    std::vector<uint32_t> maxFill(groups.size()), maxLine(groups.size());
    std::vector<bool> usesFill(groups.size()), usesLine(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        maxFill[i] = static_cast<uint32_t>(groups[i].Fills.size());
        maxLine[i] = static_cast<uint32_t>(groups[i].Lines.size());
    }
    for (const Record& r : Records) {
        if (r.What != Kind::StyleChange)
            continue;
        if (r.Flags & (FILL0 | FILL1)) {
            usesFill[r.Group] = true;
            maxFill[r.Group] = std::max({maxFill[r.Group], r.Fill0, r.Fill1});
        }
        if (r.Flags & LINE) {
            usesLine[r.Group] = true;
            maxLine[r.Group] = std::max(maxLine[r.Group], r.Line);
        }
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // A group whose records select only index 0 still gets one bit, so that the selection has
        // a field to be written in.
        groups[i].FillBits = std::max(BitWriter::unsignedBits(maxFill[i]), usesFill[i] ? 1u : 0u);
        groups[i].LineBits = std::max(BitWriter::unsignedBits(maxLine[i]), usesLine[i] ? 1u : 0u);
    }
    return groups;
}

void Shape::writeStyles(BitWriter& out, const Group& g) const
{
    // Shape tags 2 and 22 store RGB colours; the later ones store RGBA.
    const bool alpha = TagType > 22;
    auto color = [&](const Rgba& c) {
        if (alpha)
            out.rgba(c);
        else
            out.rgb(c);
    };
    auto count = [&](size_t n, bool extended) {
        if (extended && n >= 0xFF)
            out.u8(0xFF).u16(static_cast<uint16_t>(n));
        else
            out.u8(static_cast<uint8_t>(n));
    };

    // Tag 2 has no long form for the fill count, so there the count is a plain byte.
    count(g.Fills.size(), TagType > 2);
    for (const FillStyle& f : g.Fills) {
        out.u8(f.Type);
        switch (f.Type) {
        case EFT_SOLID:
            color(f.Color);
            break;
        case EFT_LINEAR_GRADIENT:
        case EFT_RADIAL_GRADIENT:
        case EFT_FOCAL_GRADIENT:
            out.matrix(f.Transform);
            // The count has four bits, so the 16th stop and those after it are left out; the loop
            // stops at the same limit to agree with the count.
            out.u8(static_cast<uint8_t>(std::min<size_t>(f.Stops.size(), 15)));
            for (size_t i = 0; i < f.Stops.size() && i < 15; ++i) {
                out.u8(f.Stops[i].Ratio);
                // The focal gradient's stops are always RGBA.
                if (f.Type == EFT_FOCAL_GRADIENT)
                    out.rgba(f.Stops[i].Color);
                else
                    color(f.Stops[i].Color);
            }
            if (f.Type == EFT_FOCAL_GRADIENT)
                out.s16(static_cast<int16_t>(std::lround(f.Focal * 256)));
            break;
        default:
            out.u16(f.BitmapId);
            out.matrix(f.Transform);
            break;
        }
    }
    count(g.Lines.size(), true);
    for (const LineStyle& l : g.Lines) {
        out.u16(l.Width);
        // LINESTYLE2: round caps and joins, no fill, no flags.
        if (TagType == 83)
            out.u16(0);
        color(l.Color);
    }
}

void Shape::writeRecords(BitWriter& out, bool withStyles) const
{
    // These widths must equal the ones the caller has just written. They do, because both come
    // from groupsWithBits() on the same unchanged records.
    const std::vector<Group> groups = groupsWithBits();
    size_t current = 0;
    for (const Record& r : Records) {
        // Taken before a new group starts, so a record that brings new styles still writes its own
        // indices with the old widths.
        const Group& g = groups[current];
        switch (r.What) {
        case Kind::StyleChange: {
            // Without styles the flag is masked out, as a reader would otherwise expect style
            // lists here; current then stays at the first group.
            const unsigned flags = withStyles ? r.Flags : r.Flags & ~NEW_STYLES;
            out.ub(1, 0).ub(5, flags);
            if (flags & MOVE_TO) {
                const unsigned n =
                    std::max({1u, BitWriter::signedBits(r.X), BitWriter::signedBits(r.Y)});
                out.ub(5, n).sb(n, r.X).sb(n, r.Y);
            }
            if (flags & FILL0)
                out.ub(g.FillBits, r.Fill0);
            if (flags & FILL1)
                out.ub(g.FillBits, r.Fill1);
            if (flags & LINE)
                out.ub(g.LineBits, r.Line);
            if (flags & NEW_STYLES) {
                const Group& next = groups[++current];
                writeStyles(out, next);
                out.ub(4, next.FillBits).ub(4, next.LineBits);
            }
            break;
        }
        case Kind::Straight: {
            // An edge along one axis stores a single delta and a bit for the axis. A horizontal
            // edge of 200 needs 9 signed bits, so the width field holds 7. An edge of length zero
            // goes out as a vertical one with delta 0.
            const bool general = r.Dx != 0 && r.Dy != 0;
            const unsigned n = std::max({2u, general || r.Dx ? BitWriter::signedBits(r.Dx) : 0u,
                                         general || r.Dy ? BitWriter::signedBits(r.Dy) : 0u});
            out.ub(1, 1).ub(1, 1).ub(4, n - 2).ub(1, general);
            if (general)
                out.sb(n, r.Dx).sb(n, r.Dy);
            else if (r.Dx == 0)
                out.ub(1, 1).sb(n, r.Dy);
            else
                out.ub(1, 0).sb(n, r.Dx);
            break;
        }
        case Kind::Curve: {
            // All four deltas share one width, set by the largest. The splitting in curve() keeps
            // it to 17 at most, which fits the four-bit field.
            const unsigned n =
                std::max({2u, BitWriter::signedBits(r.Cdx), BitWriter::signedBits(r.Cdy),
                          BitWriter::signedBits(r.Dx), BitWriter::signedBits(r.Dy)});
            out.ub(1, 1).ub(1, 0).ub(4, n - 2);
            out.sb(n, r.Cdx).sb(n, r.Cdy).sb(n, r.Dx).sb(n, r.Dy);
            break;
        }
        }
    }
    // Six zero bits, a style change without flags, end the records. The padding after them lets
    // the next structure start on a whole byte.
    out.ub(1, 0).ub(5, 0);
    out.align();
}

} // namespace tools::swf
