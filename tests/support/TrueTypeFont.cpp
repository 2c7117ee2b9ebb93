/*
 * Assembles a TrueType font in memory from seven hand-written tables and puts the table directory
 * in front of them. Glyph sizes decide the loca offsets and table sizes decide the directory
 * offsets, so each part is built before whatever refers to it. The directory's checksums are
 * written as zero.
 */
#include "tests/support/TrueTypeFont.h"

#include <initializer_list>
#include <iterator>
#include <utility>

namespace test
{

namespace
{

//! Big-endian words, as TrueType stores them.
void be(std::vector<uint8_t>& out, std::initializer_list<int> words)
{
    // Negative numbers come out as two's complement: -200 becomes 0xFF38.
    for (int w : words) {
        out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(w & 0xFF));
    }
}

} // namespace

std::vector<uint8_t> tinyTrueTypeFont(int side, int width)
{
    std::vector<uint8_t> head, hhea, maxp, hmtx, loca, glyf, cmap;
    be(head, {1, 0, 1, 0, 0, 0, 0x5F0F, 0x3CF5, 0, 1000});
    be(head, {0, 0, 0, 0, 0, 0, 0, 0});                   // created, modified
    be(head, {0, -200, 100 + width, side, 0, 8, 2, 0, 0}); // bounds, style, ppem, hint, short loca
    be(hhea, {1, 0, 800, -200, 0, 800, 0, 0, 100 + width, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    be(maxp, {1, 0, 3, 4, 1, 4, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1});
    be(hmtx, {500, 0, 800, 100, 800, 100});
    be(glyf, {1, 100, 0, 100 + width, side, 3, 0});   // rectangle: one contour, no code
    glyf.insert(glyf.end(), {1, 1, 1, 1});            // four points on the curve
    // The flags above ask for neither short nor repeated coordinates, so each delta is a full
    // word. The corners run through x 100, 100 + width, 100 + width, 100 and y 0, 0, side, side.
    be(glyf, {100, width, 0, -width, 0, 0, side, 0}); // x then y deltas
    const int square = static_cast<int>(glyf.size());
    // Composite: word x/y offsets, glyph 1.
    be(glyf, {-1, 100, -200, 100 + width, side - 200, 0x0003, 1, 0, -200});
    // Short loca entries are byte offsets halved: the rectangle takes 34 bytes and the composite
    // 18, which gives 0, 0, 17, 26. The two equal entries at the front make glyph 0 empty.
    be(loca, {0, 0, square / 2, static_cast<int>(glyf.size()) / 2});
    be(cmap, {0, 1, 3, 1, 0, 12});    // one Windows Unicode table
    be(cmap, {4, 40, 0, 6, 4, 1, 2}); // format 4, three segments
    // End codes, a pad word, start codes, deltas and range offsets. A delta is added to the
    // character modulo 65536: 0x41 gives glyph 1, 0x67 glyph 2 and the closing 0xFFFF glyph 0.
    be(cmap, {0x41, 0x67, 0xFFFF, 0, 0x41, 0x67, 0xFFFF, 1 - 0x41, 2 - 0x67, 1, 0, 0, 0});

    // The entries stand in ascending order of tag, as the format requires; keep a new table in its
    // place.
    const std::pair<const char*, std::vector<uint8_t>*> tables[] = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    const int count = static_cast<int>(std::size(tables));
    std::vector<uint8_t> font;
    // The search fields 64 and 2 come from 4, the largest power of two within the count, so they
    // hold for 4 to 7 tables; seven give a shift of 48.
    be(font, {1, 0, count, 64, 2, count * 16 - 64});
    size_t offset = 12 + 16 * std::size(tables);
    for (const auto& t : tables) {
        font.insert(font.end(), t.first, t.first + 4);
        be(font, {0, 0, static_cast<int>(offset >> 16), static_cast<int>(offset & 0xFFFF), 0,
                  static_cast<int>(t.second->size())});
        // The entry keeps the unpadded length while the offset moves on by the size rounded up to
        // four: head has 54 bytes and advances it by 56. The loop below must pad in the same way.
        offset += (t.second->size() + 3) & ~size_t(3);
    }
    for (const auto& t : tables) {
        font.insert(font.end(), t.second->begin(), t.second->end());
        font.resize((font.size() + 3) & ~size_t(3));
    }
    return font;
}

} // namespace test
