/*
 * Collects glyphs in call order and lays them out as one font file. A glyph carries no character
 * code, so the order of the add calls alone decides which code it gets, counted up from FirstCode.
 * bytes() codes plain pixels through encode(), takes coded ones as they stand, and places the
 * records behind a table of offsets.
 */
#include "tools/fnt/BitmapFont.h"

#include <cstddef>
#include <utility>

namespace tools::fnt
{

namespace
{

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
}

} // namespace

BitmapFont& BitmapFont::addGlyph(uint16_t left, uint16_t right, std::vector<uint32_t> pixels)
{
    Glyph g;
    g.Left = left;
    g.Right = right;
    g.Pixels = std::move(pixels);
    Glyphs.push_back(std::move(g));
    return *this;
}

BitmapFont& BitmapFont::addCodedGlyph(uint16_t left, uint16_t right, std::vector<uint8_t> coded)
{
    Glyph g;
    g.Left = left;
    g.Right = right;
    g.Coded = std::move(coded);
    Glyphs.push_back(std::move(g));
    return *this;
}

// Each run starts with a control byte: the top bit marks a repeat, the low seven bits hold the
// length less one. The pixels A A A B C C become 0x82 A, 0x00 B, 0x81 C.
std::vector<uint8_t> BitmapFont::encode(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> out;
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t same = 1;
        while (i + same < pixels.size() && same < 128 && pixels[i + same] == pixels[i])
            ++same;
        if (same > 1) {
            out.push_back(uint8_t(0x80 | (same - 1)));
            put32(out, pixels[i]);
            i += same;
            continue;
        }
        // A literal run ends where two equal pixels begin.
        std::size_t n = 1;
        while (i + n < pixels.size() && n < 128 &&
               !(i + n + 1 < pixels.size() && pixels[i + n] == pixels[i + n + 1]))
            ++n;
        out.push_back(uint8_t(n - 1));
        for (std::size_t k = 0; k < n; ++k)
            put32(out, pixels[i + k]);
        i += n;
    }
    return out;
}

std::vector<uint8_t> BitmapFont::bytes() const
{
    std::vector<uint8_t> out(12, 0);
    put32(out, uint32_t(Glyphs.size()));
    for (uint32_t v : {Width, Height, Baseline, FontSize, AdvanceBase, FirstCode})
        put32(out, v);
    std::vector<std::vector<uint8_t>> records;
    for (const Glyph& g : Glyphs) {
        std::vector<uint8_t> r;
        // A glyph without pixels gets no bytes, not even Left and Right, so its offset equals the
        // next one.
        if (!g.Pixels.empty() || !g.Coded.empty()) {
            put16(r, g.Left);
            put16(r, g.Right);
            const std::vector<uint8_t> coded = g.Coded.empty() ? encode(g.Pixels) : g.Coded;
            r.insert(r.end(), coded.begin(), coded.end());
        }
        records.push_back(std::move(r));
    }
    // Offsets count from the start of the file. The header takes 40 bytes, so two glyphs with
    // three offsets put the first record at 52. The extra offset is the end of the last record,
    // which gives that one a length too.
    uint32_t offset = uint32_t(out.size() + 4 * (Glyphs.size() + 1));
    for (const std::vector<uint8_t>& r : records) {
        put32(out, offset);
        offset += uint32_t(r.size());
    }
    put32(out, offset);
    for (const std::vector<uint8_t>& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

} // namespace tools::fnt
