/*
 * Draws shapes and compares their packed form with records worked out by hand, either whole
 * through body or without bounds and styles through outline. The number given to the Shape
 * constructor is the tag type; it decides whether colours carry alpha, how long style lists are
 * counted and whether the extra fields of the fourth form appear. Style calls return an index that
 * setFill0 or setLine then selects for the edges that follow, so styles must be added before they
 * are used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/swf/Shape.h"

using namespace tools::swf;

namespace
{

using Bytes = std::vector<uint8_t>;

// Packs bounds, style lists and records, the content that would follow the id in a shape tag.
Bytes body(const Shape& s)
{
    BitWriter w;
    s.write(w);
    return w.take();
}

// Packs only the style bit widths and the records, which is the form glyphs use.
Bytes outline(const Shape& s)
{
    BitWriter w;
    s.writeOutline(w);
    return w.take();
}

// The bounds need 6-bit fields, as 20 takes five bits and a sign. Tag type 2 stores colours
// without alpha. Styles count from 1, with 0 meaning none, so one fill already takes one index
// bit.
TEST(Shape, FilledSquareMatchesHandPackedRecords)
{
    Shape s(2);
    s.setFill0(s.solidFill({255, 0, 0})).rectangle({0, 20, 0, 20});
    EXPECT_EQ(body(s), (Bytes{
                           0x30,
                           0x0A,
                           0x00,
                           0xA0, // bounds 0..20 by 0..20
                           0x01,
                           0x00,
                           0xFF,
                           0x00,
                           0x00, // one solid RGB fill
                           0x00, // no line styles
                           0x10, // 1 fill bit, 0 line bits
                           // move-to (0, 0) with fill 0 = 1; edges +20 across, +20
                           // down, -20 across, -20 up (6-bit fields); end record.
                           0x0C,
                           0x27,
                           0x41,
                           0x4D,
                           0x15,
                           0x34,
                           0x2C,
                           0xD1,
                           0xB0,
                           0x00,
                       }));
}

// Nothing is drawn, so the bounds shrink to one zero byte and the records to the end mark, leaving
// just the style lists. Four fills need indices 0 to 4 and so three bits; one line needs one bit,
// hence 0x31.
TEST(Shape, StylesOfEveryKindFollowTheirTagType)
{
    Shape s(32);
    s.solidFill({1, 2, 3, 4});
    s.linearGradient({}, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}});
    s.bitmapFill(7, {});
    s.focalGradient({}, {{0, {1, 1, 1, 1}}}, 0.5);
    s.lineStyle(20, {9, 8, 7, 6});
    EXPECT_EQ(body(s), (Bytes{
                           0x00,                      // empty bounds
                           0x04,                      // fill count
                           0x00, 1,    2,    3,    4, // solid RGBA
                           0x10, 0x00, 0x02, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00,
                           0x00, 0xFF, 0x80,       // linear, 2 stops
                           0x41, 0x07, 0x00, 0x00, // clipped bitmap 7
                           0x13, 0x00, 0x01, 0x00, 1,    1,    1,    1,    0x80, 0x00, // focal 0.5
                           0x01, 0x14, 0x00, 9,    8,    7,    6, // line 20 twips RGBA
                           0x31,                                  // 3 fill bits, 1 line bit
                           0x00,                                  // end record
                       }));

    // Tag type 22 drops alpha everywhere: the 4 of the gradient stop and the 8 of the line colour
    // do not appear in the bytes.
    Shape rgb(22);
    rgb.linearGradient({}, {{0, {1, 2, 3, 4}}});
    rgb.lineStyle(1, {5, 6, 7, 8});
    EXPECT_EQ(body(rgb), (Bytes{0x00, 0x01, 0x10, 0x00, 0x01, 0x00, 1, 2, 3, 0x01, 0x01, 0x00, 5, 6,
                                7, 0x11, 0x00}));
}

TEST(Shape, FourthFormAddsEdgeBoundsAndLineFlags)
{
    Shape s(83);
    s.setLine(s.lineStyle(20, {1, 2, 3, 4})).moveTo(0, 0).lineTo(20, 0);
    EXPECT_EQ(body(s), (Bytes{
                           0x36,
                           0xCF,
                           0x6C,
                           0x50, // bounds -10..30 by -10..10
                           0x30,
                           0x0A,
                           0x00,
                           0x00, // edge bounds 0..20 by 0..0
                           0x01, // scaling strokes
                           0x00, // no fills
                           0x01,
                           0x14,
                           0x00,
                           0x00,
                           0x00,
                           1,
                           2,
                           3,
                           4,    // LINESTYLE2
                           0x01, // 0 fill bits, 1 line bit
                           // move-to (0, 0) with line 1, edge +20 across, end record
                           0x24,
                           0x27,
                           0x41,
                           0x40,
                           0x00,
                       }));
}

TEST(Shape, StyleCountsFrom255TakeTheExtendedFormAfterDefineShape)
{
    // 300 is 0x012C, written as the mark 0xFF and then 0x2C 0x01.
    Shape many(22);
    for (int i = 0; i < 300; ++i)
        many.solidFill({});
    const Bytes b = body(many);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x00, 0xFF, 0x2C, 0x01}));

    // Under tag type 2 the byte 0xFF is a plain count of 255. With the extended form f[2] would be
    // 0xFF, the low byte of the 16-bit count.
    Shape first(2);
    for (int i = 0; i < 255; ++i)
        first.solidFill({});
    const Bytes f = body(first);
    EXPECT_EQ(f[1], 0xFF);
    EXPECT_EQ(f[2], 0x00); // the first fill's type, not a 16-bit count
}

// The second solidFill returns 1 again because newStyles empties the lists. The pen stays at (20,
// 0), so no new move-to is needed, and the bounds at the front cover both groups. The new lists
// start on a byte boundary after the flag record and bring their own bit widths.
TEST(Shape, NewStylesStartAGroupWhoseIndicesCountAgain)
{
    Shape s(22);
    s.setFill0(s.solidFill({255, 0, 0})).moveTo(0, 0).lineTo(20, 0);
    s.newStyles();
    s.setFill0(s.solidFill({0, 0, 255})).lineTo(20, 20);
    EXPECT_EQ(body(s), (Bytes{
                           0x30,
                           0x0A,
                           0x00,
                           0xA0,
                           0x01,
                           0x00,
                           0xFF,
                           0x00,
                           0x00,
                           0x00,
                           0x10,
                           // move-to with fill 0 = 1, edge +20 across, new-styles flag
                           0x0C,
                           0x27,
                           0x41,
                           0x44,
                           0x00,
                           // the new group: one blue fill, no lines, 1 fill bit
                           0x01,
                           0x00,
                           0x00,
                           0x00,
                           0xFF,
                           0x00,
                           0x10,
                           // fill 0 = 1 of the new group, edge +20 down, end record
                           0x0B,
                           0xA2,
                           0xA0,
                           0x00,
                       }));
}

TEST(Shape, OutlinesCarryCurvesAndSplitLongEdges)
{
    // Points are given as absolute positions but stored as steps: the control point from the pen,
    // (10, 0), then the end from the control point, (0, 10).
    Shape curve;
    curve.moveTo(0, 0).curveTo(10, 0, 10, 10);
    // No style bits; move-to (0, 0); curve of 5-bit deltas 10 0 0 10; end.
    EXPECT_EQ(outline(curve), (Bytes{0x00, 0x04, 0x24, 0x6A, 0x00, 0x14, 0x00}));

    // The widest edge field has 17 bits with sign, which reaches 65535. 100000 is too long and
    // becomes two steps of 50000. The pen starts at the origin, so no move-to is written.
    Shape longLine;
    longLine.lineTo(100000, 0);
    // Two horizontal edges of 50000 twips in 17-bit fields.
    EXPECT_EQ(outline(longLine), (Bytes{0x00, 0xFC, 0x61, 0xA8, 0x7E, 0x30, 0xD4, 0x00}));

    // One curve with 17-bit deltas would take 88 bits in all, or 11 bytes, so more than 12 proves
    // that it was split. The control step of 200000 has to be halved twice, to 50000, before it
    // fits.
    Shape longCurve;
    longCurve.curveTo(200000, 0, 200000, 200000);
    const Bytes b = outline(longCurve);
    EXPECT_GT(b.size(), 12u); // halved until every delta fits 17 bits
    EXPECT_EQ(longCurve.bounds().XMax, 200000);
}

// The widest line is 20, so 10 is added on each side of 0..100 by 0..50.
TEST(Shape, BoundsCoverThePointsAndHalfTheWidestLine)
{
    Shape s;
    s.setLine(s.lineStyle(20, {})).moveTo(0, 0).lineTo(100, 50);
    const Rect b = s.bounds();
    EXPECT_EQ(b.XMin, -10);
    EXPECT_EQ(b.XMax, 110);
    EXPECT_EQ(b.YMin, -10);
    EXPECT_EQ(b.YMax, 60);

    // Bounds set by hand replace the computed ones as they are, without the line's half width.
    s.setBounds({1, 2, 3, 4});
    EXPECT_EQ(s.bounds().XMax, 2);
    EXPECT_EQ(Shape().bounds().XMax, 0);
}

} // namespace
