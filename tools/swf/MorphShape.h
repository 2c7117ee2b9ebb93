#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"
#include "tools/swf/Shape.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tools::swf
{

//! A DefineMorphShape (46) or DefineMorphShape2 (84): morph styles and two
//! outlines drawn with Shape's pen. The start outline names the morph
//! styles by the indices that the style calls return; the end outline has
//! no styles and must have as many edges.
//!
//!     MorphShape m;
//!     int f = m.solidFill({255, 0, 0}, {0, 0, 255});
//!     m.Start.setFill0(f).rectangle({0, 200, 0, 200});
//!     m.End.rectangle({0, 400, 0, 400});
class MorphShape
{
public:
    struct Fill
    {
        uint8_t Type = EFT_SOLID;
        Rgba StartColor;
        Rgba EndColor;
        Matrix StartMatrix;
        Matrix EndMatrix;
        //! Start and end stop of each gradient record; the count byte is
        //! written as the number of pairs, unmasked.
        std::vector<std::pair<GradientStop, GradientStop>> Stops;
        uint16_t BitmapId = 0;
    };
    struct Line
    {
        uint16_t StartWidth = 0;
        uint16_t EndWidth = 0;
        Rgba StartColor;
        Rgba EndColor;
        //! DefineMorphShape2 only: a fill in place of the colours.
        std::optional<Fill> FillStyle;
        //! DefineMorphShape2 only; 2 adds a miter limit.
        uint8_t Join = 0;
    };

    explicit MorphShape(uint16_t tagType = 46) : TagType(tagType), Start(32), End(32) {}

    int solidFill(const Rgba& start, const Rgba& end);
    int fill(const Fill& f);
    int lineStyle(uint16_t startWidth, const Rgba& start, uint16_t endWidth, const Rgba& end);
    int line(const Line& l);

    //! The tag body after the character id.
    void write(BitWriter& out) const;

    uint16_t TagType;
    bool UsesNonScalingStrokes = false;
    bool UsesScalingStrokes = false;
    Shape Start;
    Shape End;

private:
    void writeFill(BitWriter& out, const Fill& f) const;

    std::vector<Fill> Fills;
    std::vector<Line> Lines;
};

} // namespace tools::swf
