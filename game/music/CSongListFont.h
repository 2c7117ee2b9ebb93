#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/video/S3DVertex.h"

namespace viz::video
{
class ITexture;
class IVideoDriver;
} // namespace viz::video

//! The song list's device font: one TrueType face whose glyphs FreeType
//! renders at exact pixel sizes into one white texture with the coverage in
//! its alpha, packed in shelves. A full texture starts over.
class CSongListFont
{
public:
    //! A glyph quad of a text laid out from its top left corner.
    struct SQuad
    {
        float x0, y0, x1, y1; // pixels
        float u0, v0, u1, v1;
    };

    //! The face of the font name, read through the movie player's file
    //! hooks; a font that cannot be read leaves the font empty (log line).
    explicit CSongListFont(const char* name);
    ~CSongListFont();
    CSongListFont(const CSongListFont&) = delete;
    CSongListFont& operator=(const CSongListFont&) = delete;

    bool isLoaded() const { return m_Face != nullptr; }

    //! Appends the quads of the text drawn at pixel size, left aligned in a
    //! box of the height given from (x, y), its line centred in the box.
    //! Characters without a glyph take no room.
    void layout(const std::u32string& text, int pixelSize, float x, float y, float boxHeight,
                std::vector<SQuad>& quads);

    //! The text as it fits a line of the width at pixel size: whole when it
    //! fits, else cut after its last whole word that fits with "…" after it,
    //! or within its first word when even that does not fit.
    std::u32string fitted(const std::u32string& text, int pixelSize, int width);

    //! The atlas, with the glyphs laid out so far uploaded; null without a
    //! face or a texture.
    viz::video::ITexture* texture(viz::video::IVideoDriver* driver);
    //! Lets go of the atlas texture of the driver.
    void releaseTexture();
    //! Counts the times the atlas started over: quads laid out under an
    //! older count point at glyphs that are gone.
    int generation() const { return m_Generation; }
    //! The atlas's coverage, one byte a pixel, rows from the top.
    const std::vector<uint8_t>& atlas() const { return m_Alpha; }

    static const int kAtlasSize = 512;

private:
    struct SGlyph
    {
        int x = 0, y = 0, w = 0, h = 0; // in the atlas
        int left = 0, top = 0;          // bearing
        int advance = 0;
        bool drawn = false;
    };

    const SGlyph* glyph(char32_t code, int pixelSize);
    int advance(char32_t code, int pixelSize);
    void reset();

    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    std::vector<uint8_t> m_FontBytes;
    std::unordered_map<uint64_t, SGlyph> m_Glyphs;
    std::vector<uint8_t> m_Alpha; // kAtlasSize squared
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    bool m_Dirty = true;
    viz::video::IVideoDriver* m_Driver = nullptr;
    viz::video::ITexture* m_Texture = nullptr;
    int m_Pixels = 0; // the size the face is set to
    int m_Generation = 0;
};
