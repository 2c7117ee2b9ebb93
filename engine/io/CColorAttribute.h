#pragma once

#include "engine/io/CColorfAttribute.h"

namespace viz
{
namespace io
{

//! An 8-bit colour, kept as four shares of 1. Its wide text is the colour
//! integer in eight hexadecimal digits (AARRGGBB); its narrow text stays the
//! list of numbers.
class CColorAttribute : public CColorfAttribute
{
public:
    CColorAttribute(const c8* name, video::SColor value);

    core::stringw getStringW() const override;
    /*! Reads up to eight hexadecimal digits, or the narrow list text of four shares
        (told by a comma or a point) to the nearest channels; text without a number
        leaves the colour as it was. */
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;
};

} // namespace io
} // namespace viz
