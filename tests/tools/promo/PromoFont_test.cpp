/*
 * Builds fonts from lists of characters and font files, and reads the written bytes to see which
 * glyphs went in, how high a line is and how large the atlas became. factsOf takes the format
 * apart with le, and the tests compare its findings with what was asked for. The second test
 * covers characters that no font has and the builds that fail. The DejaVu and VL Gothic files must
 * be installed.
 */
#include "tools/promo/PromoFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using tools::promo::PromoFont;

namespace
{

const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kJapanese = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

//! What a written font says of itself: its line height, glyph codes and
//! atlas side (from the PNG's header).
struct SFontFacts
{
    unsigned lineHeight = 0;
    std::set<uint32_t> codes;
    uint32_t atlasSide = 0;
};

// Reads a number of the given length, lowest byte first, by starting at its last byte. The bytes
// 0E 00 give 14. The caller makes sure that the range lies within the vector.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | b[at + size_t(i)];
    return value;
}

SFontFacts factsOf(const std::vector<uint8_t>& font)
{
    SFontFacts facts;
    EXPECT_EQ(std::string(font.begin(), font.begin() + 4), "KVF1");
    facts.lineHeight = le(font, 4, 2);
    const uint32_t count = le(font, 8, 4);
    // Glyph records start at byte 12 and take 13 bytes each, the first four being the code. With
    // two glyphs they end at 38, where the PNG's length stands, and the PNG starts at 42.
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i, at += 13)
        facts.codes.insert(le(font, at, 4));
    const size_t png = at + 4;
    // The PNG must reach exactly to the end of the file.
    EXPECT_EQ(le(font, at, 4), font.size() - png);
    // The PNG's width, big-endian after its signature and IHDR's header.
    for (int i = 0; i < 4; ++i)
        facts.atlasSide = (facts.atlasSide << 8) | font[png + 16 + size_t(i)];
    return facts;
}

TEST(PromoFont, SizesTakeLatinAndJapaneseFromTheFirstFontThatHasThem)
{
    struct SCase
    {
        int pixels;
        std::vector<uint32_t> codes;
        uint32_t side;
    };
    // The later 600 codes go in front of the earlier ones, so the list of 1200 is not in rising
    // order.
    std::vector<uint32_t> many, more;
    for (uint32_t code = 0x4E00; code < 0x4E00 + 1200; ++code)
        (code < 0x4E00 + 600 ? many : more).push_back(code);
    more.insert(more.end(), many.begin(), many.end());
    const SCase cases[] = {
        {14, {'A', 'b', 0xE9, 0x3042, 0x8CFC}, 128},
        {22, {'A', 'b', 0xE9, 0x3042, 0x8CFC}, 128},
        {22, more, 1024},
        {12, many, 512},
    };
    unsigned previousLine = 0;
    for (const SCase& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(PromoFont::build(c.codes, {kBold, kJapanese}, c.pixels, out, error)) << error;
        const SFontFacts facts = factsOf(out);
        const std::set<uint32_t> asked(c.codes.begin(), c.codes.end());
        // The short list must come out complete, as its kana and ideograph are in the second font.
        // The long runs hold ideographs the font lacks, so just a lower bound is asked of them.
        if (c.codes.size() == 5)
            EXPECT_EQ(facts.codes, asked) << c.pixels;
        else
            EXPECT_GT(facts.codes.size(), 400u) << "ideographs the Japanese font has";
        for (uint32_t code : facts.codes)
            EXPECT_TRUE(asked.count(code)) << code;
        EXPECT_EQ(facts.atlasSide, c.side) << c.pixels << " px, " << c.codes.size() << " glyphs";
        // Line heights are compared between the 14 and 22 pixel cases, which therefore have to
        // stay in rising order in the table.
        if (c.codes.size() == 5) {
            EXPECT_GT(facts.lineHeight, previousLine) << c.pixels;
            previousLine = facts.lineHeight;
        }
    }
}

TEST(PromoFont, MissingCharactersAreLeftOutAndFailuresExplained)
{
    std::vector<uint8_t> out;
    std::string error;
    // The Latin font alone has no kana; control characters are never drawn.
    ASSERT_TRUE(PromoFont::build({'A', 0x3042, 9}, {kBold}, 14, out, error)) << error;
    // A character left out is not a failure: the build succeeds with the one glyph it could draw.
    EXPECT_EQ(factsOf(out).codes, std::set<uint32_t>{'A'});

    EXPECT_FALSE(PromoFont::build({'A'}, {"/nonexistent.ttf"}, 14, out, error));
    EXPECT_NE(error.find("none of the font files"), std::string::npos) << error;
    std::vector<uint32_t> tooMany;
    for (uint32_t code = 0x4E00; code < 0x4E00 + 3000; ++code)
        tooMany.push_back(code);
    EXPECT_FALSE(PromoFont::build(tooMany, {kJapanese}, 40, out, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
    // These fit the largest atlas, but the file would be more than the
    // promotion reads.
    tooMany.resize(2000);
    EXPECT_FALSE(PromoFont::build(tooMany, {kJapanese}, 24, out, error));
    EXPECT_NE(error.find("past 524288 bytes"), std::string::npos) << error;
    // The first build had filled this vector, so a failed one must not leave an older font behind
    // in it.
    EXPECT_TRUE(out.empty());
}

} // namespace
