/*
 * Lays out, draws and measures text from the glyphs that subclasses supply through glyphOf.
 * Drawing, measuring and finding a character by position all step by the glyph's advance plus the
 * kerning width, so their positions agree on a single line.
 */
#include "engine/gui/CGUIGlyphFont.h"

#include <algorithm>

#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

bool lineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

} // namespace

CGUIGlyphFont::CGUIGlyphFont(video::IVideoDriver* driver) : Driver(driver)
{
    if (Driver)
        Driver->grab();
}

CGUIGlyphFont::~CGUIGlyphFont()
{
    if (Driver)
        Driver->drop();
}

s32 CGUIGlyphFont::advance(const SGlyph& glyph) const
{
    // A missing glyph takes a third of the line height but at least 3: a line height of 20 gives
    // 6, one of 6 gives 3.
    return glyph.Found ? glyph.Advance : std::max(3, LineHeight / 3);
}

void CGUIGlyphFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                         bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!text || !Driver)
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
        const SGlyph g = glyphOf(static_cast<u32>(*c));
        if (g.Found) {
            // A found glyph without a texture or with an empty source draws nothing but still
            // moves the pen below.
            if (g.Texture && g.Source.getWidth() > 0 && g.Source.getHeight() > 0)
                Driver->draw2DImage(g.Texture, core::position2d<s32>(pen.X + g.Left, pen.Y + g.Top),
                                    g.Source, clip, color, true);
        } else if (*c > 32) {
            // The dotted mark: a column of dots a line high.
            const s32 x = pen.X + advance(g) / 2 - 1;
            // Dots are 2 by 2 and repeat every 3: with the pen at Y 0 and a line height of 12 they
            // start at 2, 5 and 8.
            for (s32 y = pen.Y + 2; y + 2 <= pen.Y + LineHeight - 1; y += 3)
                Driver->draw2DRectangle(color, core::rect<s32>(x, y, x + 2, y + 2), clip);
        }
        pen.X += advance(g) + KerningWidth;
    }
}

core::dimension2d<s32> CGUIGlyphFont::getDimension(const wchar_t* text) const
{
    // Starting at one line gives null or empty text the size 0 by LineHeight.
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
        line += advance(glyphOf(static_cast<u32>(*c))) + KerningWidth;
    }
    return core::dimension2d<s32>(std::max(width, line), LineHeight * lines);
}

s32 CGUIGlyphFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    s32 x = 0;
    for (s32 i = 0; text && text[i]; ++i) {
        x += advance(glyphOf(static_cast<u32>(text[i]))) + KerningWidth;
        // The first character whose right end reaches pixelX wins: with steps of 8, pixelX 10
        // gives 1.
        if (x >= pixelX)
            return i;
    }
    return -1;
}

} // namespace gui
} // namespace viz
