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
//! A character whose glyph is the dotted cell of characters the font lacks.
extern const u32 BuiltInFontMarkCharacter;
//! The characters whose glyphs are the skin's icons (sprites 225 to 246).
const u32 BuiltInFontFirstIcon = 257;
const u32 BuiltInFontLastIcon = 278;

} // namespace gui
} // namespace viz
