/*
 * Builds an engine GUI font from the promotion's font bytes and answers glyph lookups for it. The
 * create() that takes a point size reads the file and hands its bytes to the other one, which
 * parses them, copies the atlas into a driver texture and sorts the glyphs. After that glyphOf()
 * serves each character from the sorted table, or from the game's faces when the table lacks it.
 * The caller holds the returned font and drops it when done.
 */
#include "promo/KivGuiFont.h"

#include <algorithm>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "game/text/GameFaceFont.h"
#include "promo/KivFiles.h"
#include "promo/KivTexture.h"

using namespace viz;

KivGuiFont* KivGuiFont::create(video::IVideoDriver* driver, int points)
{
    const std::string name = "font" + std::to_string(points);
    std::vector<uint8_t> bytes;
    if (!readKivFile(name.c_str(), bytes, kKivBufferSize)) {
        gameLog("promotion: no %s for the alerts\n", name.c_str());
        return nullptr;
    }
    return create(driver, bytes.data(), bytes.size());
}

KivGuiFont* KivGuiFont::create(video::IVideoDriver* driver, const uint8_t* data, size_t size)
{
    std::vector<SKivGlyph> glyphs;
    int lineHeight = 0;
    SKivPicture atlas;
    if (!driver || !KivFont::parse(data, size, glyphs, lineHeight, atlas))
        return nullptr;
    // The atlas is white with the coverage as alpha, in 32-bit ARGB.
    video::IImage* image =
        driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(atlas.width, atlas.height));
    if (!image)
        return nullptr;
    u32* pixels = static_cast<u32*>(image->lock());
    // Reorders RGBA bytes into one ARGB word: 255, 255, 255, 128 becomes 0x80FFFFFF. When lock()
    // gives null the loop is skipped, no texture is made below and create() returns null.
    for (size_t i = 0; pixels && i < size_t(atlas.width) * size_t(atlas.height); ++i) {
        const uint8_t* p = &atlas.rgba[i * 4];
        pixels[i] = u32(p[3]) << 24 | u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
    }
    image->unlock();
    // Each font has a texture of its own, removed with it.
    static unsigned s_count = 0;
    // The counter keeps names distinct, so two fonts alive together do not share a texture that
    // one destructor would remove.
    const std::string name = "#kivguifont" + std::to_string(++s_count);
    video::ITexture* texture = pixels ? driver->addTexture(name.c_str(), image) : nullptr;
    image->drop();
    if (!texture) {
        gameLog("promotion: the alerts' font makes no texture\n");
        return nullptr;
    }
    KivGuiFont* font = new KivGuiFont(driver, texture);
    font->m_glyphs.swap(glyphs);
    // glyphOf() searches by halves and needs ascending codes.
    std::sort(font->m_glyphs.begin(), font->m_glyphs.end(),
              [](const SKivGlyph& a, const SKivGlyph& b) { return a.code < b.code; });
    font->LineHeight = lineHeight;
    // The faces' line (ascent and descent, about 1.16 of the pixel size)
    // as high as this font's, their glyphs centred on it.
    font->m_faces = GameFaceFont::create(driver, std::max(6, lineHeight * 6 / 7));
    // A lineHeight of 28 asks for faces of size 24; if their line is 26 high, the drop is 1. It
    // turns negative when their line is the higher one.
    if (font->m_faces)
        font->m_facesDrop = (lineHeight - font->m_faces->lineHeight()) / 2;
    return font;
}

KivGuiFont::KivGuiFont(video::IVideoDriver* driver, video::ITexture* texture)
    : CGUIGlyphFont(driver), m_texture(texture)
{}

KivGuiFont::~KivGuiFont()
{
    if (m_faces)
        m_faces->drop();
    // The texture is never null here, since create() constructs a font only once it has one.
    Driver->removeTexture(m_texture);
}

gui::CGUIGlyphFont::SGlyph KivGuiFont::glyphOf(u32 code) const
{
    SGlyph out;
    const auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), code,
                                     [](const SKivGlyph& g, uint32_t c) { return g.code < c; });
    // lower_bound stops at the first code not below the wanted one, so a missing character lands
    // on its neighbour or the end.
    if (it == m_glyphs.end() || it->code != code) {
        if (!m_faces)
            return out;
        out = m_faces->glyph(code);
        out.Top += m_facesDrop;
        return out;
    }
    out.Found = true;
    out.Texture = m_texture;
    out.Source = core::rect<s32>(it->x, it->y, it->x + it->width, it->y + it->height);
    out.Left = it->left;
    out.Top = it->top;
    out.Advance = it->advance;
    return out;
}

void KivGuiFont::draw(const c8* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (text)
        draw(kivWide(text).c_str(), position, color, hcenter, vcenter, clip);
}

core::dimension2d<s32> KivGuiFont::getDimension(const c8* text) const
{
    // Null measures as an empty text; the widened string lives until the call returns.
    return getDimension(text ? kivWide(text).c_str() : L"");
}
