#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/gui/CGUIGlyphFont.h"

namespace viz::video
{
class IVideoDriver;
}

//! The game's own faces as a GUI font: its text face ("DejaVuSans", which
//! the game maps to its Japanese face while the language is Japanese), then
//! its Japanese face ("test_jap") for what the first lacks, rendered by
//! FreeType at one pixel size, a texture a glyph. The online text entry
//! draws with it, and the promotion's GUI font for the letters it lacks; so
//! names, messages and reviews show their letters in every language.
class GameFaceFont : public viz::gui::CGUIGlyphFont
{
public:
    //! Null (a log line) when the first face does not open.
    static GameFaceFont* create(viz::video::IVideoDriver* driver, int pixelSize);
    ~GameFaceFont() override;

    //! The glyph of the character (Found false when no face has it), for a
    //! font that draws with this one what it lacks.
    SGlyph glyph(viz::u32 code) const { return glyphOf(code); }

    using CGUIGlyphFont::draw;
    using CGUIGlyphFont::getDimension;
    void draw(const viz::c8*, const viz::core::rect<viz::s32>&, viz::video::SColor, bool, bool,
              const viz::core::rect<viz::s32>*) override
    {}
    viz::core::dimension2d<viz::s32> getDimension(const viz::c8*) const override
    {
        return viz::core::dimension2d<viz::s32>(0, 0);
    }

private:
    struct SFace
    {
        const char* name = nullptr;
        std::string path;
        std::vector<uint8_t> bytes;
        FT_Face face = nullptr;
        bool tried = false;
    };

    GameFaceFont(viz::video::IVideoDriver* driver, int pixelSize);
    //! Opens the face on first use; false when it does not open.
    bool open(SFace& face) const;
    SGlyph glyphOf(viz::u32 code) const override;
    //! Renders the face's glyph of the code into a texture of its own.
    bool render(SFace& face, uint32_t code, SGlyph& out) const;

    int m_pixelSize;
    FT_Library m_library = nullptr;
    mutable SFace m_faces[2];
    mutable std::map<uint32_t, SGlyph> m_glyphs;
    int m_ascent = 0;
};
