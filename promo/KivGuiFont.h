#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/IGUIFont.h"
#include "promo/KivFont.h"

namespace viz::video
{
class IVideoDriver;
}

//! One size of the promotion's font as an engine GUI font, for the alerts
//! and the review form: the glyphs of the pages' font, which holds every
//! character of the promotion's strings in each language, drawn from its
//! atlas as a driver texture. A character the font lacks shows a dotted
//! mark. Lines break at line breaks when measured; drawing keeps one line,
//! as the widgets break their text themselves.
class KivGuiFont : public viz::gui::IGUIFont
{
public:
    //! The packaged "font<points>"; null (and a log line) when it does not
    //! read or its atlas makes no texture.
    static KivGuiFont* create(viz::video::IVideoDriver* driver, int points);
    //! The same from a font file's bytes.
    static KivGuiFont* create(viz::video::IVideoDriver* driver, const uint8_t* data, size_t size);

    ~KivGuiFont() override;
    KivGuiFont(const KivGuiFont&) = delete;
    KivGuiFont& operator=(const KivGuiFont&) = delete;

    //! Whether the font has a glyph for the character.
    bool hasGlyph(uint32_t code) const { return glyph(code) != nullptr; }
    int lineHeight() const { return m_lineHeight; }

    void draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter = false, bool vcenter = false,
              const viz::core::rect<viz::s32>* clip = nullptr) override;
    void draw(const viz::c8* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter = false, bool vcenter = false,
              const viz::core::rect<viz::s32>* clip = nullptr) override;
    void drawInTexture(const wchar_t*, viz::video::ITexture*, viz::core::rect<viz::s32>,
                       viz::video::SColor, bool, bool) override
    {}
    void drawInTexture(const viz::c8*, viz::video::ITexture*, viz::core::rect<viz::s32>,
                       viz::video::SColor, bool, bool) override
    {}
    viz::core::dimension2d<viz::s32> getDimension(const wchar_t* text) const override;
    viz::core::dimension2d<viz::s32> getDimension(const viz::c8* text) const override;
    viz::s32 getCharacterFromPos(const wchar_t* text, viz::s32 pixelX) const override;
    void setKerningWidth(viz::s32 kerning) override { m_kerningWidth = kerning; }
    void setKerningHeight(viz::s32 kerning) override { m_kerningHeight = kerning; }
    void setBorder(viz::u32, viz::video::SColor) override {}
    viz::s32 getKerningWidth(const wchar_t* = nullptr, const wchar_t* = nullptr) const override
    {
        return m_kerningWidth;
    }
    viz::s32 getKerningHeight() const override { return m_kerningHeight; }
    void setTracking(viz::s32) override {}
    viz::s32 getTracking() const override { return 0; }

private:
    KivGuiFont() = default;
    const SKivGlyph* glyph(uint32_t code) const;
    //! The advance of a character: its glyph's, or the mark's.
    int advance(uint32_t code) const;

    std::vector<SKivGlyph> m_glyphs; // ascending codes
    int m_lineHeight = 0;
    viz::s32 m_kerningWidth = 0;
    viz::s32 m_kerningHeight = 0;
    viz::video::IVideoDriver* m_driver = nullptr;
    viz::video::ITexture* m_texture = nullptr;
};
