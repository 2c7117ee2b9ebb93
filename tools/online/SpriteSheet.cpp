/*
 * Renders characters through FreeType into coverage maps and packs RGBA cells into one growing
 * sheet. A face has to be opened and given a pixel size before it can render or report its
 * metrics. A cell's corner comes from place, which also grows the pixel buffer; fill, put, draw
 * and label then paint at that corner, and writes beyond the buffer are dropped. The pixels leave
 * padded to a power-of-two height.
 */
#include "tools/online/SpriteSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace tools::online
{

struct GlyphFace::SState
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

GlyphFace::GlyphFace() : m(new SState)
{}

// The face goes before the library, because closing the library frees the faces it still owns and
// the face would then be freed twice.
GlyphFace::~GlyphFace()
{
    if (m->face)
        FT_Done_Face(m->face);
    if (m->library)
        FT_Done_FreeType(m->library);
}

bool GlyphFace::open(const std::string& file, std::string& error)
{
    // The library is started once and kept, so another try after a failed open reuses it.
    if ((!m->library && FT_Init_FreeType(&m->library) != 0) ||
        FT_New_Face(m->library, file.c_str(), 0, &m->face) != 0) {
        error = "cannot read the font " + file;
        return false;
    }
    return true;
}

bool GlyphFace::setPixelSize(int pixels)
{
    return m->face && FT_Set_Pixel_Sizes(m->face, 0, FT_UInt(pixels)) == 0;
}

bool GlyphFace::render(uint32_t character, SGlyph& glyph)
{
    // FreeType answers index 0 for a character the face lacks, which is why 0 counts as failure
    // here.
    const FT_UInt index = m->face ? FT_Get_Char_Index(m->face, character) : 0;
    if (!index || FT_Load_Glyph(m->face, index, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = m->face->glyph;
    glyph.width = int(slot->bitmap.width);
    glyph.height = int(slot->bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // FreeType counts the advance in 1/64 pixel, so 640 becomes 10.
    glyph.advance = int(slot->advance.x >> 6);
    glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        // Rows in FreeType's bitmap lie pitch bytes apart, which may exceed the width, so they are
        // copied one by one.
        const uint8_t* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(row, row + glyph.width, glyph.coverage.begin() + y * glyph.width);
    }
    return true;
}

int GlyphFace::ascender() const
{
    return m->face ? int(m->face->size->metrics.ascender >> 6) : 0;
}

int GlyphFace::lineHeight() const
{
    // The descender is negative below the baseline: 768 - (-256) = 1024, or 16 pixels.
    return m->face ? int((m->face->size->metrics.ascender - m->face->size->metrics.descender) >> 6)
                   : 0;
}

bool SpriteSheet::place(int width, int height, int& x, int& y)
{
    if (width > Width || width <= 0 || height <= 0)
        return false;
    // A cell too wide for the rest of the shelf opens a new one below. Two cells of 600 × 40 land
    // at (0, 0) and (0, 41), since 601 + 600 passes 1024.
    if (m_shelfX + width > Width) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height > MaxHeight)
        return false;
    x = m_shelfX;
    y = m_shelfY;
    // A pixel of space between cells keeps filtering from mixing them.
    m_shelfX += width + 1;
    m_shelfHeight = std::max(m_shelfHeight, height + 1);
    const size_t rows = size_t(std::min(MaxHeight, m_shelfY + m_shelfHeight));
    if (m_pixels.size() < rows * Width * 4)
        m_pixels.resize(rows * Width * 4, 0);
    return true;
}

void SpriteSheet::fill(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t a)
{
    for (int row = y; row < y + height; ++row) {
        for (int col = x; col < x + width; ++col) {
            const size_t at = (size_t(row) * Width + col) * 4;
            if (at + 3 < m_pixels.size()) {
                m_pixels[at] = r;
                m_pixels[at + 1] = g;
                m_pixels[at + 2] = b;
                m_pixels[at + 3] = a;
            }
        }
    }
}

void SpriteSheet::put(int x, int y, int width, int height, const std::vector<uint8_t>& rgba)
{
    for (int row = 0; row < height; ++row) {
        const size_t at = (size_t(y + row) * Width + x) * 4;
        const size_t from = size_t(row) * width * 4;
        if (at + size_t(width) * 4 <= m_pixels.size() && from + size_t(width) * 4 <= rgba.size())
            std::copy_n(rgba.begin() + from, size_t(width) * 4, m_pixels.begin() + at);
    }
}

void SpriteSheet::draw(const GlyphFace::SGlyph& glyph, int x, int y, uint8_t r, uint8_t g,
                       uint8_t b, int cx, int cy, int cw, int ch)
{
    for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
            const int px = x + gx, py = y + gy;
            if (px < cx || py < cy || px >= cx + cw || py >= cy + ch)
                continue;
            const size_t at = (size_t(py) * Width + px) * 4;
            if (at + 3 >= m_pixels.size())
                continue;
            const unsigned a = glyph.coverage[size_t(gy) * glyph.width + gx];
            uint8_t* p = &m_pixels[at];
            // Coverage weighs ink against what is there: 255 replaces it, 0 keeps it. Alpha takes
            // the larger value, so an opaque cell stays opaque under soft glyph edges.
            p[0] = uint8_t((r * a + p[0] * (255 - a)) / 255);
            p[1] = uint8_t((g * a + p[1] * (255 - a)) / 255);
            p[2] = uint8_t((b * a + p[2] * (255 - a)) / 255);
            p[3] = uint8_t(std::max<unsigned>(p[3], a));
        }
    }
}

void SpriteSheet::label(GlyphFace& face, const std::string& text, int x, int y, int width,
                        int height, bool light)
{
    std::vector<GlyphFace::SGlyph> glyphs;
    int textWidth = 0;
    for (unsigned char c : text) {
        GlyphFace::SGlyph glyph;
        if (face.render(c, glyph)) {
            textWidth += glyph.advance;
            glyphs.push_back(std::move(glyph));
        }
    }
    const uint8_t ink = light ? 0 : 255;
    // Text wider than the cell starts left of it, and draw clips both ends.
    int pen = x + (width - textWidth) / 2;
    const int baseline = y + (height - face.lineHeight()) / 2 + face.ascender();
    for (const GlyphFace::SGlyph& glyph : glyphs) {
        draw(glyph, pen + glyph.left, baseline - glyph.top, ink, ink, ink, x, y, width, height);
        pen += glyph.advance;
    }
}

int SpriteSheet::height() const
{
    const int used = int(m_pixels.size() / (size_t(Width) * 4));
    int side = 1;
    // 300 used rows give 512; an empty sheet gives 1.
    while (side < used)
        side *= 2;
    return side;
}

std::vector<uint8_t> SpriteSheet::pixels() const
{
    std::vector<uint8_t> out(size_t(Width) * height() * 4, 0);
    std::copy(m_pixels.begin(), m_pixels.end(), out.begin());
    return out;
}

} // namespace tools::online
