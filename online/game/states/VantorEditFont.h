#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/gui/IGUIFont.h"

namespace viz::video
{
class IVideoDriver;
}

//! The text control's font, the platform's system font of the text-entry
//! screen: the game's text face ("DejaVuSans", which the game maps to its
//! Japanese face while the language is Japanese), then its Japanese face
//! ("test_jap") for what the first lacks, rendered by FreeType at one pixel
//! size, a texture a glyph. So names and messages show their letters in
//! every language; a character neither face has shows a dotted mark.
//! Measuring breaks lines at line breaks; drawing keeps one line, as the
//! edit box breaks its text itself.
class VantorEditFont : public viz::gui::IGUIFont
{
public:
    //! Null (a log line) when the first face does not open.
    static VantorEditFont* create(viz::video::IVideoDriver* driver, int pixelSize);
    ~VantorEditFont() override;
    VantorEditFont(const VantorEditFont&) = delete;
    VantorEditFont& operator=(const VantorEditFont&) = delete;

    //! Whether a face has a glyph for the character.
    bool hasGlyph(uint32_t code) const { return glyph(code).found; }

    void draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter = false, bool vcenter = false,
              const viz::core::rect<viz::s32>* clip = nullptr) override;
    void draw(const viz::c8*, const viz::core::rect<viz::s32>&, viz::video::SColor, bool, bool,
              const viz::core::rect<viz::s32>*) override
    {}
    void drawInTexture(const wchar_t*, viz::video::ITexture*, viz::core::rect<viz::s32>,
                       viz::video::SColor, bool, bool) override
    {}
    void drawInTexture(const viz::c8*, viz::video::ITexture*, viz::core::rect<viz::s32>,
                       viz::video::SColor, bool, bool) override
    {}
    viz::core::dimension2d<viz::s32> getDimension(const wchar_t* text) const override;
    viz::core::dimension2d<viz::s32> getDimension(const viz::c8*) const override
    {
        return viz::core::dimension2d<viz::s32>(0, 0);
    }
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
    struct SFace
    {
        const char* name = nullptr;
        std::string path;
        std::vector<uint8_t> bytes;
        FT_Face face = nullptr;
        bool tried = false;
    };
    struct SGlyph
    {
        viz::video::ITexture* texture = nullptr;
        viz::s32 left = 0, top = 0, width = 0, height = 0, advance = 0;
        bool found = false;
    };

    VantorEditFont(viz::video::IVideoDriver* driver, int pixelSize);
    //! Opens the face on first use; false when it does not open.
    bool open(SFace& face) const;
    const SGlyph& glyph(uint32_t code) const;
    //! Renders the face's glyph of the code into a texture of its own.
    bool render(SFace& face, uint32_t code, SGlyph& out) const;

    viz::video::IVideoDriver* m_driver;
    int m_pixelSize;
    FT_Library m_library = nullptr;
    mutable SFace m_faces[2];
    mutable std::map<uint32_t, SGlyph> m_glyphs;
    int m_ascent = 0;
    int m_lineHeight = 0;
    viz::s32 m_kerningWidth = 0;
    viz::s32 m_kerningHeight = 0;
};
