#pragma once

#include "engine/core/vizString.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
// Text forms shared by the attribute value classes.
namespace attributeText
{

//! As the C library's atoi (leading white space, optional sign, digits up to
//! the first other character; 0 without digits), but saturating at the ends
//! of the signed 32-bit range instead of wrapping. A null text gives 0.
s32 toInt(const c8* text);

//! The engine's decimal reader from the first character; a null text gives 0.
f32 toFloat(const c8* text);

//! "%0.6f" of the value widened to double.
core::stringc fromFloat(f32 value);

//! Decimal digits, "-" before negative values.
core::stringc fromInt(s32 value);

//! True when the text is "true" in any letter case of A to Z.
bool isTrueIgnoringCase(const c8* text);
bool isTrueIgnoringCase(const wchar_t* text);

//! Float to integer toward zero; beyond the range the nearest end, NaN 0.
s32 floatToInt(f32 value);

} // namespace attributeText
} // namespace io
} // namespace viz
