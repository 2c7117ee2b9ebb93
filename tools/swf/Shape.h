#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <vector>

namespace tools::swf
{

//! One stop of a gradient: its position (0 to 255) and colour.
struct GradientStop
{
    uint8_t Ratio = 0;
    Rgba Color;
};

//! Fill type codes of FILLSTYLE.
enum E_FILL_TYPE : uint8_t
{
    EFT_SOLID = 0x00,
    EFT_LINEAR_GRADIENT = 0x10,
    EFT_RADIAL_GRADIENT = 0x12,
    EFT_FOCAL_GRADIENT = 0x13,
    EFT_REPEATING_BITMAP = 0x40,
    EFT_CLIPPED_BITMAP = 0x41,
    EFT_REPEATING_HARD_BITMAP = 0x42,
    EFT_CLIPPED_HARD_BITMAP = 0x43,
};

//! A vector shape: fill and line styles and an outline drawn with a pen.
//! Style indices are 1-based and count within the current style group; a
//! group begins with newStyles(). Coordinates are absolute twips; the
//! outline is written as the deltas the format wants, long edges split.
//!
//!     Shape s;
//!     s.setFill0(s.solidFill({255, 0, 0})).rectangle({0, 200, 0, 100});
//!     uint16_t id = movie.defineShape(s);
class Shape
{
public:
    //! DefineShape tag type: 2, 22, 32 or 83 (RGB colours up to 22, RGBA
    //! above; 83 adds edge bounds and the second line style form).
    explicit Shape(uint16_t tagType = 32) : TagType(tagType) {}

    int solidFill(const Rgba& color);
    int linearGradient(const Matrix& m, const std::vector<GradientStop>& stops);
    int radialGradient(const Matrix& m, const std::vector<GradientStop>& stops);
    //! The focal point is an 8.8 value from −1 to 1.
    int focalGradient(const Matrix& m, const std::vector<GradientStop>& stops, double focalPoint);
    int bitmapFill(uint16_t bitmapId, const Matrix& m, uint8_t type = EFT_CLIPPED_BITMAP);
    int lineStyle(uint16_t width, const Rgba& color);
    //! Styles added from here on form a new group, written with the next
    //! style change; indices start again at 1.
    Shape& newStyles();

    Shape& moveTo(int32_t x, int32_t y);
    //! 0 selects no fill or line.
    Shape& setFill0(int index);
    Shape& setFill1(int index);
    Shape& setLine(int index);
    Shape& lineTo(int32_t x, int32_t y);
    Shape& curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    //! A closed outline around the rectangle, clockwise from its top left.
    Shape& rectangle(const Rect& r);

    //! Bounds written in the tag; by default those of every point drawn,
    //! widened by half the widest line.
    Shape& setBounds(const Rect& r);
    Rect bounds() const;
    uint16_t tagType() const { return TagType; }

    //! A shape of one rectangle in a solid colour.
    static Shape filledRect(const Rect& r, const Rgba& color);

    //! The body of a DefineShape tag after the character id.
    void write(BitWriter& out) const;
    //! Only the outline (SHAPE), as glyphs carry it.
    void writeOutline(BitWriter& out) const;

private:
    struct FillStyle
    {
        uint8_t Type = EFT_SOLID;
        Rgba Color;
        Matrix Transform;
        std::vector<GradientStop> Stops;
        double Focal = 0;
        uint16_t BitmapId = 0;
    };
    struct LineStyle
    {
        uint16_t Width = 0;
        Rgba Color;
    };
    struct Group
    {
        std::vector<FillStyle> Fills;
        std::vector<LineStyle> Lines;
        unsigned FillBits = 0;
        unsigned LineBits = 0;
    };
    enum class Kind
    {
        StyleChange,
        Straight,
        Curve
    };
    struct Record
    {
        Kind What = Kind::StyleChange;
        unsigned Flags = 0;
        int32_t X = 0, Y = 0;
        uint32_t Fill0 = 0, Fill1 = 0, Line = 0;
        int32_t Dx = 0, Dy = 0, Cdx = 0, Cdy = 0;
        //! The group whose styles the indices name.
        size_t Group = 0;
    };

    int addFill(const FillStyle& f);
    int gradientFill(uint8_t type, const Matrix& m, const std::vector<GradientStop>& stops,
                     double focalPoint);
    Record newStyleChange() const;
    Record& styleChange(unsigned flag);
    void straight(int32_t dx, int32_t dy);
    void curve(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x, int32_t y);
    void extend(int32_t x, int32_t y);
    void writeStyles(BitWriter& out, const Group& g) const;
    void writeRecords(BitWriter& out, bool withStyles) const;
    std::vector<Group> groupsWithBits() const;

    uint16_t TagType;
    std::vector<Group> Groups{1};
    std::vector<Record> Records;
    bool RecordClosed = false;
    int32_t PenX = 0, PenY = 0;
    bool HasPoints = false;
    Rect Extent;
    bool HasBounds = false;
    Rect Bounds;
};

} // namespace tools::swf
