/*
 * Turns a list of code points and font files into one binary font: a header, a record per glyph
 * and a PNG atlas. codePoints decodes text into the kind of list build takes. build rasterises
 * each distinct code into its own buffer, closes FreeType, finds the smallest atlas side that
 * holds the glyphs, then writes records and pixels together. The glyph list and the list of places
 * run in parallel, so both must keep the same order up to the end. Integers go out low byte first.
 */
#include "tools/promo/PromoFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <set>
#include <string>

#include "tools/online/OnlineContent.h"

namespace tools::promo
{

namespace
{

// Bits above the sixteenth are dropped; 0x0123 is written as 23 01.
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

// Appends to out without clearing it. The lead byte gives the sequence's length and its top bits,
// and each further byte adds six: C3 A9 starts as 3, then (3 << 6) | 0x29 makes 0xE9. Malformed
// sequences are not reported.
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
        // The bound on at stops a sequence cut short by the end of the text; its code then holds
        // only the bits read so far.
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
    // Files that fail to open or to take the size are skipped, and the rest keep the caller's
    // order, which decides who supplies a character.
    std::vector<FT_Face> faces;
    for (const std::string& path : fonts) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0)
                faces.push_back(face);
            else
                FT_Done_Face(face);
        }
    }
    if (faces.empty()) {
        FT_Done_FreeType(library);
        error = "font: none of the font files opens";
        return false;
    }
    // FreeType's metrics are in 1/64 pixel, hence the shift. The first usable face sets the line
    // for all glyphs, including those taken from other faces.
    const int ascent = int(faces[0]->size->metrics.ascender >> 6);
    const int lineHeight = int(faces[0]->size->metrics.height >> 6);

    // Every glyph rendered once, then packed into the smallest atlas.
    struct SGlyph
    {
        uint32_t code;
        int width, height, left, top, advance;
        std::vector<uint8_t> cover;
    };
    std::vector<SGlyph> rendered;
    // The set drops duplicates and sorts, which gives the records their ascending order.
    const std::set<uint32_t> unique(codes.begin(), codes.end());
    for (uint32_t code : unique) {
        if (code < 32)
            continue;
        FT_Face face = nullptr;
        for (FT_Face candidate : faces) {
            // Index 0 means the face lacks the character, so the search moves on to the next face.
            if (FT_Get_Char_Index(candidate, code)) {
                face = candidate;
                break;
            }
        }
        if (!face || FT_Load_Char(face, code, FT_LOAD_DEFAULT))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        // The pages' text is bold: a regular face (the Japanese one) is
        // thickened to match.
        if (!(face->style_flags & FT_STYLE_FLAG_BOLD))
            FT_GlyphSlot_Embolden(slot);
        // Rendering follows the emboldening, so the bitmap and bearings read below are those of
        // the thickened shape.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
            continue;
        const int w = int(slot->bitmap.width), h = int(slot->bitmap.rows);
        // Width and height are stored in one byte each, so a larger glyph is left out.
        if (w > 255 || h > 255)
            continue;
        // bitmap_top counts up from the baseline, while the record counts down from the line's
        // top: ascent 20 and bitmap_top 15 give 5. The clamps keep each value within its byte.
        SGlyph g{code,
                 w,
                 h,
                 std::clamp(slot->bitmap_left, -128, 127),
                 std::clamp(ascent - slot->bitmap_top, -128, 127),
                 std::clamp(int(slot->advance.x >> 6), 0, 255),
                 {}};
        // The slot's bitmap is replaced by the face's next load, so the coverage is copied, row by
        // row because pitch can differ from the width.
        g.cover.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                g.cover[size_t(y) * size_t(w) + size_t(x)] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        }
        rendered.push_back(std::move(g));
    }
    for (FT_Face face : faces)
        FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Shelf packing with a pixel of space around each glyph.
    int side = kMinAtlasSide;
    std::vector<std::pair<int, int>> places;
    // Each larger side starts packing afresh. With no glyphs at all, the first side is accepted.
    for (;; side *= 2) {
        if (side > kMaxAtlasSide) {
            error = "font: the characters do not fit the atlas";
            return false;
        }
        places.clear();
        int penX = 1, penY = 1, rowHeight = 0;
        for (const SGlyph& g : rendered) {
            // A glyph needs a free pixel to its right: at side 128 and penX 100, a width of 27
            // still fits and 28 starts a new shelf.
            if (penX + g.width + 1 > side) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            // Stopping here leaves places shorter than rendered, which the size check below takes
            // as "try the next side".
            if (penY + g.height + 1 > side)
                break;
            places.emplace_back(penX, penY);
            penX += g.width + 1;
            rowHeight = std::max(rowHeight, g.height);
        }
        if (places.size() == rendered.size())
            break;
    }
    // The atlas starts white and fully transparent; glyphs write only the alpha byte.
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    out.assign({'K', 'V', 'F', '1'});
    u16(out, unsigned(lineHeight));
    u16(out, unsigned(ascent));
    u32(out, uint32_t(rendered.size()));
    for (size_t i = 0; i < rendered.size(); ++i) {
        const SGlyph& g = rendered[i];
        const auto [x0, y0] = places[i];
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x)
                rgba[(size_t(y0 + y) * size_t(side) + size_t(x0 + x)) * 4 + 3] =
                    g.cover[size_t(y) * size_t(g.width) + size_t(x)];
        }
        u32(out, g.code);
        u16(out, unsigned(x0));
        u16(out, unsigned(y0));
        out.push_back(uint8_t(g.width));
        out.push_back(uint8_t(g.height));
        // Negative bearings are stored in two's complement, so -1 becomes 0xFF.
        out.push_back(uint8_t(int8_t(g.left)));
        out.push_back(uint8_t(int8_t(g.top)));
        out.push_back(uint8_t(g.advance));
    }
    const std::vector<uint8_t> png = tools::online::OnlineContent::encodePNG(side, side, rgba);
    u32(out, uint32_t(png.size()));
    out.insert(out.end(), png.begin(), png.end());
    // The size is known only once the PNG is appended. out is cleared so that no oversized file is
    // left in it; the earlier failures return before touching it.
    if (out.size() > kMaxFileSize) {
        error = "font: the file is past " + std::to_string(kMaxFileSize) + " bytes";
        out.clear();
        return false;
    }
    return true;
}

} // namespace tools::promo
