/*
 * Turns a font file into a sorted glyph table and an atlas texture, then measures, wraps and draws
 * UTF-8 text with them. parse fills variables of load's own, which replace the font's only once
 * the whole file has passed, so a refused file leaves the earlier font in place. Measuring and
 * drawing walk the text alike and give a character without a glyph no width, so their results
 * agree. A font may also point to a map of sizes, from which the nearest loaded one is chosen.
 */
#include "promo/KivFont.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"

namespace
{

// Glyphs past this many are malformed: the atlas holds fewer.
constexpr uint32_t kMaxGlyphs = 8192;

//! The next code point of UTF-8 text; a broken sequence gives U+FFFD.
uint32_t nextCode(const std::string& text, size_t& at)
{
    const uint8_t lead = uint8_t(text[at++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The shift leaves the lead byte's own bits: five for one further byte, four for two, three
    // for three.
    uint32_t code = lead & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed and starts the next character. The
        // lead always is, so loops over a text come to an end.
        if (at >= text.size() || (uint8_t(text[at]) & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (uint8_t(text[at++]) & 0x3Fu);
    }
    return code;
}

} // namespace

bool KivFont::parse(const uint8_t* data, size_t size, std::vector<SKivGlyph>& glyphs,
                    int& lineHeight, SKivPicture& atlas)
{
    viz::video::CByteCursor in(data, size);
    char magic[4];
    uint16_t line = 0, ascent = 0;
    uint32_t count;
    // A glyph record takes 13 bytes: four for the code, two each for x and y, and five single
    // ones. As the whole table is known to fit here, the reads in the loop need no checks.
    if (!in.read(magic, 4) || std::string(magic, 4) != "KVF1" || !in.readU16(line) ||
        !in.readU16(ascent) || !in.readU32(count) || count > kMaxGlyphs ||
        size_t(count) * 13 > in.remaining()) {
        gameLog("promotion font: bad header\n");
        return false;
    }
    glyphs.clear();
    for (uint32_t i = 0; i < count; ++i) {
        SKivGlyph g;
        uint16_t x = 0, y = 0;
        uint8_t w = 0, h = 0, left = 0, top = 0, advance = 0;
        in.readU32(g.code);
        in.readU16(x);
        in.readU16(y);
        in.readU8(w);
        in.readU8(h);
        in.readU8(left);
        in.readU8(top);
        in.readU8(advance);
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
        // The offsets are signed in the file: a byte of 0xFF means -1.
        g.left = int8_t(left);
        g.top = int8_t(top);
        g.advance = advance;
        // The table is sorted so that lookups can halve it.
        if (!glyphs.empty() && g.code <= glyphs.back().code) {
            gameLog("promotion font: glyphs out of order\n");
            return false;
        }
        glyphs.push_back(g);
    }
    uint32_t length;
    const uint8_t* png;
    // The order matters: the length is bounded before it is taken, and png is set before the
    // decoder uses it.
    if (!in.readU32(length) || length > kKivBufferSize || !(png = in.take(length)) ||
        !decodeKivPicture(png, length, atlas)) {
        gameLog("promotion font: bad atlas\n");
        return false;
    }
    // Checked once here, so that draw can use the rectangles without testing them.
    for (const SKivGlyph& g : glyphs) {
        if (g.x + g.width > atlas.width || g.y + g.height > atlas.height) {
            gameLog("promotion font: a glyph lies outside the atlas\n");
            return false;
        }
    }
    lineHeight = line;
    return true;
}

bool KivFont::load(const uint8_t* data, size_t size)
{
    SKivPicture atlas;
    std::vector<SKivGlyph> glyphs;
    int line = 0;
    if (!parse(data, size, glyphs, line, atlas))
        return false;
    m_glyphs.swap(glyphs);
    m_lineHeight = line;
    // draw divides both x and y by this one side: an atlas of 256 by 128 gives 256 for both.
    m_atlasSide = std::max(atlas.width, atlas.height);
    m_atlas.reset(new KivTexture(atlas, false, 0));
    return m_atlas->isValid();
}

bool KivFont::loadSize(int points)
{
    const std::string name = "font" + std::to_string(points);
    std::vector<uint8_t> bytes;
    return readKivFile(name.c_str(), bytes, kKivBufferSize) && load(bytes.data(), bytes.size());
}

void KivFont::setSizes(const std::map<int, KivFont>* sizes, int points)
{
    // Only the pointer is kept, so the map must outlive its use by this font.
    m_sizes = sizes;
    m_points = points;
}

const KivFont& KivFont::sized(int points) const
{
    const KivFont* best = this;
    // An unloaded font starts at the greatest distance, so that any loaded size beats it. On a tie
    // the earlier choice stays: between 20 and 22 in the map, a wish for 21 gets 20. With nothing
    // loaded the font itself is returned.
    int distance = loaded() ? std::abs(points - m_points) : INT_MAX;
    if (m_sizes) {
        for (const auto& [size, font] : *m_sizes) {
            if (font.loaded() && std::abs(points - size) < distance) {
                best = &font;
                distance = std::abs(points - size);
            }
        }
    }
    return *best;
}

size_t KivFont::characters(const std::string& utf8)
{
    size_t count = 0;
    // Continuation bytes are left out, so a two-byte letter counts once.
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

const KivFont& KivFont::title(const std::string& utf8) const
{
    return sized(characters(utf8) > 18 ? 20 : 22);
}

const SKivGlyph* KivFont::glyph(uint32_t code) const
{
    const auto at = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), code,
                                     [](const SKivGlyph& g, uint32_t c) { return g.code < c; });
    // lower_bound gives the first code not below the wanted one, which may be a different
    // character.
    return at != m_glyphs.end() && at->code == code ? &*at : nullptr;
}

float KivFont::width(const std::string& utf8) const
{
    float total = 0;
    for (size_t at = 0; at < utf8.size();) {
        if (const SKivGlyph* g = glyph(nextCode(utf8, at)))
            total += float(g->advance);
    }
    return total;
}

std::vector<std::string> KivFont::wrap(const std::string& utf8, float width, float scale) const
{
    std::vector<std::string> lines;
    if (utf8.empty())
        return lines;
    // The parameter hides the method of the same name, hence this->.
    const auto fits = [&](const std::string& text) { return this->width(text) * scale <= width; };
    size_t start = 0;
    // Equality is let in so that a closing line break yields a last empty line: "a\n" gives "a"
    // and "".
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string line;
        size_t at = start;
        while (at < end) {
            size_t space = utf8.find(' ', at);
            if (space == std::string::npos || space > end)
                space = end;
            const std::string word = utf8.substr(at, space - at);
            at = space + 1;
            std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line.swap(joined);
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line = word;
            // A word wider than a line breaks between characters.
            while (!fits(line)) {
                // cut is the last character boundary that fits and next the one being tried. If
                // two letters of a three-letter word fit, cut ends at 2 and the third letter stays
                // in line.
                size_t cut = 0, next = 0;
                nextCode(line, next);
                while (next < line.size() && fits(line.substr(0, next))) {
                    cut = next;
                    nextCode(line, next);
                }
                if (cut == 0) {
                    // Not even one character fits: it stands alone.
                    nextCode(line, cut);
                }
                // A single character too wide for the line cannot be cut further; without this the
                // loop would never end.
                if (cut >= line.size())
                    break;
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
        }
        // What is left after the last word closes the paragraph, even when it is empty, so blank
        // lines are kept.
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void KivFont::draw(const std::string& utf8, float x, float y, const uint8_t rgb[3],
                   float scale) const
{
    if (!loaded())
        return;
    const float colour[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1};
    const float side = float(m_atlasSide);
    float pen = x;
    for (size_t at = 0; at < utf8.size();) {
        const SKivGlyph* g = glyph(nextCode(utf8, at));
        if (!g)
            continue;
        // A glyph without area, such as a space may be, only moves the pen.
        if (g->width > 0 && g->height > 0) {
            const float uv[4] = {g->x / side, g->y / side, (g->x + g->width) / side,
                                 (g->y + g->height) / side};
            m_atlas->drawPart(pen + float(g->left) * scale, y + float(g->top) * scale,
                              float(g->width) * scale, float(g->height) * scale, uv, colour);
        }
        pen += float(g->advance) * scale;
    }
}

void KivFont::drawIn(const std::string& utf8, float x, float y, float w, float h,
                     const uint8_t rgb[3], bool centred) const
{
    const float full = width(utf8);
    // Text is only ever shrunk: 200 wide in a box of 100 gives 0.5, while 50 stays at 1. Asking
    // for a positive width keeps empty text from dividing by zero.
    const float scale = full > w && full > 0 ? w / full : 1;
    const float left = centred ? x + (w - full * scale) / 2 : x;
    // The line height is centred in the box, not the glyphs' own extent, so different texts share
    // a baseline at the same scale.
    draw(utf8, left, y + (h - float(m_lineHeight) * scale) / 2, rgb, scale);
}
