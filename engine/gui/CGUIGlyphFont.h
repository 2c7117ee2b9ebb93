#pragma once

#include "engine/gui/IGUIFont.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

//! A font whose glyphs are pictures in driver textures, laid out on a line
//! by their advances. A character without a glyph shows a dotted mark a line
//! high. Measuring breaks lines at line breaks; drawing keeps one line, as
//! the widgets break their text themselves. Subclasses say where each
//! character's glyph is.
class CGUIGlyphFont : public IGUIFont
{
public:
    //! Where a character is drawn from.
    struct SGlyph
    {
        video::ITexture* Texture = nullptr; // null: nothing to draw
        core::rect<s32> Source;
        s32 Left = 0, Top = 0, Advance = 0;
        bool Found = false;
    };

    //! Whether the font has a glyph for the character.
    bool hasGlyph(u32 code) const { return glyphOf(code).Found; }
    s32 lineHeight() const { return LineHeight; }

    void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<s32>* clip = nullptr) override;
    void drawInTexture(const wchar_t*, video::ITexture*, core::rect<s32>, video::SColor, bool,
                       bool) override
    {}
    void drawInTexture(const c8*, video::ITexture*, core::rect<s32>, video::SColor, bool,
                       bool) override
    {}
    core::dimension2d<s32> getDimension(const wchar_t* text) const override;
    s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
    void setKerningWidth(s32 kerning) override { KerningWidth = kerning; }
    void setKerningHeight(s32 kerning) override { KerningHeight = kerning; }
    void setBorder(u32, video::SColor) override {}
    s32 getKerningWidth(const wchar_t* = nullptr, const wchar_t* = nullptr) const override
    {
        return KerningWidth;
    }
    s32 getKerningHeight() const override { return KerningHeight; }
    void setTracking(s32) override {}
    s32 getTracking() const override { return 0; }

protected:
    //! Keeps a reference to the driver, which draws the glyphs.
    explicit CGUIGlyphFont(video::IVideoDriver* driver);
    ~CGUIGlyphFont() override;
    CGUIGlyphFont(const CGUIGlyphFont&) = delete;
    CGUIGlyphFont& operator=(const CGUIGlyphFont&) = delete;

    //! The glyph of the character; Found false when the font lacks it.
    virtual SGlyph glyphOf(u32 code) const = 0;

    video::IVideoDriver* Driver;
    s32 LineHeight = 0;

private:
    //! The advance of a character: its glyph's, or the mark's.
    s32 advance(const SGlyph& glyph) const;

    s32 KerningWidth = 0;
    s32 KerningHeight = 0;
};

} // namespace gui
} // namespace viz
