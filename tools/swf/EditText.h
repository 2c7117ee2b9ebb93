#pragma once

#include "tools/swf/BitWriter.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tools::swf
{

//! A text field of DefineEditText (tag 37). Optional parts are written
//! with their flag only when they are set.
struct EditText
{
    enum E_ALIGN : uint8_t
    {
        EA_LEFT = 0,
        EA_RIGHT = 1,
        EA_CENTER = 2,
        EA_JUSTIFY = 3,
    };
    struct Layout
    {
        uint8_t Align = EA_LEFT;
        uint16_t LeftMargin = 0;
        uint16_t RightMargin = 0;
        int16_t Indent = 0;
        int16_t Leading = 0;
    };

    Rect Bounds;
    std::optional<std::string> Text;
    std::string VariableName;
    std::optional<uint16_t> FontId;
    //! Height in twips; written with the font.
    uint16_t FontHeight = 240;
    std::optional<Rgba> TextColor;
    std::optional<uint16_t> MaxLength;
    std::optional<Layout> Paragraph;
    bool WordWrap = false;
    bool Multiline = false;
    bool Password = false;
    bool ReadOnly = false;
    bool AutoSize = false;
    bool NoSelect = false;
    bool Border = false;
    bool WasStatic = false;
    bool Html = false;
    bool UseOutlines = false;

    //! The tag body after the character id.
    void write(BitWriter& out) const;
};

} // namespace tools::swf
