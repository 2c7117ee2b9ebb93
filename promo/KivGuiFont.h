#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/CGUIGlyphFont.h"
#include "promo/KivFont.h"

class GameFaceFont;

namespace viz::video
{
class IVideoDriver;
}

//! One size of the promotion's font as an engine GUI font, for the alerts
//! and the review form: the glyphs of the pages' font, which holds every
//! character of the promotion's strings in each language, drawn from its
//! atlas as a driver texture; what the player types beyond them draws with
//! the game's own faces, at the same line height.
class KivGuiFont : public viz::gui::CGUIGlyphFont
{
public:
    //! The packaged "font<points>"; null (and a log line) when it does not
    //! read or its atlas makes no texture.
    static KivGuiFont* create(viz::video::IVideoDriver* driver, int points);
    //! The same from a font file's bytes.
    static KivGuiFont* create(viz::video::IVideoDriver* driver, const uint8_t* data, size_t size);

    ~KivGuiFont() override;

    //! The game's faces for the letters the font lacks (null: none opens).
    const GameFaceFont* faces() const { return m_faces; }

    using CGUIGlyphFont::draw;
    using CGUIGlyphFont::getDimension;
    void draw(const viz::c8* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter = false, bool vcenter = false,
              const viz::core::rect<viz::s32>* clip = nullptr) override;
    viz::core::dimension2d<viz::s32> getDimension(const viz::c8* text) const override;

private:
    KivGuiFont(viz::video::IVideoDriver* driver, viz::video::ITexture* texture);
    SGlyph glyphOf(viz::u32 code) const override;

    std::vector<SKivGlyph> m_glyphs; // ascending codes
    viz::video::ITexture* m_texture;
    GameFaceFont* m_faces = nullptr;
    //! Added to the faces' glyph tops: their ascent to this font's.
    int m_facesDrop = 0;
};
