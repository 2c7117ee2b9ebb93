#include "tools/promo/PromoFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>

#include "tools/online/OnlineContent.h"

namespace tools::promo
{

namespace
{

void u16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void u32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

void PromoFont::codePoints(const std::string& utf8, std::vector<uint32_t>& out)
{
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t code = extra == 0   ? lead
                        : extra == 1 ? lead & 0x1Fu
                        : extra == 2 ? lead & 0x0Fu
                                     : lead & 0x07u;
        size_t at = i + 1;
        for (int k = 0; k < extra && at < utf8.size(); ++k, ++at)
            code = (code << 6) | (uint8_t(utf8[at]) & 0x3Fu);
        out.push_back(code);
        i = at;
    }
}

bool PromoFont::build(const std::vector<uint32_t>& codes, const std::vector<std::string>& fonts,
                      int pixelSize, std::vector<uint8_t>& out, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "font: no FreeType";
        return false;
    }
    std::vector<FT_Face> faces;
    for (const std::string& path : fonts) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0)
            faces.push_back(face);
    }
    if (faces.empty()) {
        FT_Done_FreeType(library);
        error = "font: none of the font files opens";
        return false;
    }
    const int ascent = int(faces[0]->size->metrics.ascender >> 6);
    const int lineHeight = int(faces[0]->size->metrics.height >> 6);
    std::vector<uint8_t> rgba(size_t(kAtlasSide) * kAtlasSide * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    std::vector<uint8_t> glyphs;
    uint32_t count = 0;
    int penX = 1, penY = 1, rowHeight = 0;
    const std::set<uint32_t> unique(codes.begin(), codes.end());
    bool full = false;
    for (uint32_t code : unique) {
        if (code < 32)
            continue;
        FT_Face face = nullptr;
        for (FT_Face candidate : faces) {
            if (FT_Get_Char_Index(candidate, code)) {
                face = candidate;
                break;
            }
        }
        if (!face || FT_Load_Char(face, code, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const int w = int(slot->bitmap.width), h = int(slot->bitmap.rows);
        if (w > 255 || h > 255)
            continue;
        if (penX + w + 1 > kAtlasSide) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + h + 1 > kAtlasSide) {
            full = true;
            break;
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t cover = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
                rgba[(size_t(penY + y) * kAtlasSide + size_t(penX + x)) * 4 + 3] = cover;
            }
        }
        u32(glyphs, code);
        u16(glyphs, unsigned(penX));
        u16(glyphs, unsigned(penY));
        glyphs.push_back(uint8_t(w));
        glyphs.push_back(uint8_t(h));
        glyphs.push_back(uint8_t(int8_t(std::clamp(slot->bitmap_left, -128, 127))));
        glyphs.push_back(uint8_t(int8_t(std::clamp(ascent - slot->bitmap_top, -128, 127))));
        glyphs.push_back(uint8_t(std::clamp(int(slot->advance.x >> 6), 0, 255)));
        ++count;
        penX += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    for (FT_Face face : faces)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (full) {
        error = "font: the characters do not fit the atlas";
        return false;
    }
    out.assign({'K', 'V', 'F', '1'});
    u16(out, unsigned(lineHeight));
    u16(out, unsigned(ascent));
    u32(out, count);
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    const std::vector<uint8_t> png =
        tools::online::OnlineContent::encodePNG(kAtlasSide, kAtlasSide, rgba);
    u32(out, uint32_t(png.size()));
    out.insert(out.end(), png.begin(), png.end());
    return true;
}

} // namespace tools::promo
