#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace gui
{

//! The built-in font: a 128 × 128, 4-bit Windows bitmap of marker-framed
//! glyphs, generated at build time by tools/builtinfont.
extern const u8 BuiltInFontData[];
extern const u32 BuiltInFontDataSize;

} // namespace gui
} // namespace viz
