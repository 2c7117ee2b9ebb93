#include "promo/KivGuiFont.h"

#include <algorithm>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"
#include "promo/KivTexture.h"

using namespace viz;

namespace
{

bool lineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

} // namespace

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
    for (size_t i = 0; pixels && i < size_t(atlas.width) * size_t(atlas.height); ++i) {
        const uint8_t* p = &atlas.rgba[i * 4];
        pixels[i] = u32(p[3]) << 24 | u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
    }
    image->unlock();
    // Each font has a texture of its own, removed with it.
    static unsigned s_count = 0;
    const std::string name = "#kivguifont" + std::to_string(++s_count);
    video::ITexture* texture = pixels ? driver->addTexture(name.c_str(), image) : nullptr;
    image->drop();
    if (!texture) {
        gameLog("promotion: the alerts' font makes no texture\n");
        return nullptr;
    }
    KivGuiFont* font = new KivGuiFont;
    font->m_glyphs.swap(glyphs);
    std::sort(font->m_glyphs.begin(), font->m_glyphs.end(),
              [](const SKivGlyph& a, const SKivGlyph& b) { return a.code < b.code; });
    font->m_lineHeight = lineHeight;
    font->m_driver = driver;
    font->m_texture = texture;
    driver->grab();
    return font;
}

KivGuiFont::~KivGuiFont()
{
    if (m_driver) {
        m_driver->removeTexture(m_texture);
        m_driver->drop();
    }
}

const SKivGlyph* KivGuiFont::glyph(uint32_t code) const
{
    const auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), code,
                                     [](const SKivGlyph& g, uint32_t c) { return g.code < c; });
    return it != m_glyphs.end() && it->code == code ? &*it : nullptr;
}

int KivGuiFont::advance(uint32_t code) const
{
    const SKivGlyph* g = glyph(code);
    return g ? g->advance : std::max(3, m_lineHeight / 3);
}

void KivGuiFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!text || !m_driver)
        return;
    core::position2d<s32> pen = position.UpperLeftCorner;
    if (hcenter || vcenter) {
        const core::dimension2d<s32> size = getDimension(text);
        if (hcenter)
            pen.X += (position.getWidth() - size.Width) >> 1;
        if (vcenter)
            pen.Y += (position.getHeight() - size.Height) >> 1;
    }
    for (const wchar_t* c = text; *c; ++c) {
        if (lineBreak(*c))
            continue;
        const uint32_t code = uint32_t(*c);
        if (const SKivGlyph* g = glyph(code)) {
            if (g->width > 0 && g->height > 0)
                m_driver->draw2DImage(
                    m_texture, core::position2d<s32>(pen.X + g->left, pen.Y + g->top),
                    core::rect<s32>(g->x, g->y, g->x + g->width, g->y + g->height), clip, color,
                    true);
        } else if (code > 32) {
            // The dotted mark: a column of dots a line high.
            const s32 x = pen.X + advance(code) / 2 - 1;
            for (s32 y = pen.Y + 2; y + 2 <= pen.Y + m_lineHeight - 1; y += 3)
                m_driver->draw2DRectangle(color, core::rect<s32>(x, y, x + 2, y + 2), clip);
        }
        pen.X += advance(code) + m_kerningWidth;
    }
}

void KivGuiFont::draw(const c8* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (text)
        draw(kivWide(text).c_str(), position, color, hcenter, vcenter, clip);
}

core::dimension2d<s32> KivGuiFont::getDimension(const wchar_t* text) const
{
    s32 width = 0, line = 0, lines = 1;
    for (const wchar_t* c = text; c && *c; ++c) {
        if (lineBreak(*c)) {
            width = std::max(width, line);
            line = 0;
            ++lines;
            if (*c == L'\r' && c[1] == L'\n')
                ++c;
            continue;
        }
        line += advance(uint32_t(*c)) + m_kerningWidth;
    }
    return core::dimension2d<s32>(std::max(width, line), m_lineHeight * lines);
}

core::dimension2d<s32> KivGuiFont::getDimension(const c8* text) const
{
    return getDimension(text ? kivWide(text).c_str() : L"");
}

s32 KivGuiFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    s32 x = 0;
    for (s32 i = 0; text && text[i]; ++i) {
        x += advance(uint32_t(text[i])) + m_kerningWidth;
        if (x >= pixelX)
            return i;
    }
    return -1;
}
