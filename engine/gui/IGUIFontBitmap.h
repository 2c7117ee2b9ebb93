#pragma once

#include "engine/gui/IGUIFont.h"

namespace viz
{
namespace gui
{

class IGUISpriteBank;

//! A font whose glyphs are sprites of a sprite bank.
class IGUIFontBitmap : public IGUIFont
{
public:
    EGUI_FONT_KIND getType() const override { return EGFK_BITMAP; }

    //! The font's bank; no reference is taken for the caller.
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    //! The sprite drawing the character; a character the font lacks gives the
    //! sprite of its replacement character.
    virtual u32 getSpriteNoFromChar(const wchar_t* c) const = 0;
};

} // namespace gui
} // namespace viz
