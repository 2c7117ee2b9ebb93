/*
 * Checks the promotion's bitmap fonts, from the bytes of a font file up to the choice of a size.
 * Parsing is tried on files built in memory; fonts loaded from such bytes are then measured,
 * wrapped and drawn, and the drawn pixels are read back from GL. The last two tests go through
 * font files on disk: one loads the packaged sizes, the other paints a small made-up promotion
 * until it is ready and asks it for sizes it may lack. Both change global settings, which have to
 * be put back before the next test runs.
 */
#include "promo/KivFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>

#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "tests/support/GLTest.h"
#include "tests/support/PromoFiles.h"

namespace
{

using test::fontOf;

TEST(KivFontFile, MalformedFontsAreRefused)
{
    struct SCase
    {
        const char* what;
        test::Bytes bytes;
        bool ok;
    };
    const test::Bytes whole = fontOf({{'A', 0, 0, 4, 4, 5}});
    std::vector<test::SGlyphSpec> many;
    for (uint32_t code = 'A'; code < 'A' + 60; ++code)
        many.push_back({code, 0, 0, 4, 4, 5});
    // A glyph is code, x, y, width, height and advance, and its box must lie within the atlas. At
    // x 4 a width of 4 ends at 8 and fits the default atlas, at x 6 it ends at 10 and does not. In
    // the same way 12 + 4 = 16 passes over an atlas 16 wide and fails over one 8 wide. Codes must
    // also ascend, so 'B' before 'A' is refused.
    const SCase cases[] = {
        {"whole", fontOf({{'A', 0, 0, 4, 4, 5}, {0x3042, 4, 0, 4, 8, 9}}), true},
        {"many glyphs over a small atlas", fontOf(many), true},
        {"a tall line over a wider atlas", fontOf({{'A', 12, 8, 4, 4, 5}}, 0, 26, 16), true},
        {"right of a narrow atlas", fontOf({{'A', 12, 0, 4, 4, 5}}, 0, 26, 8), false},
        {"cut atlas", fontOf({{'A', 0, 0, 4, 4, 5}}, 10), false},
        {"cut table", test::Bytes(whole.begin(), whole.begin() + 20), false},
        {"outside the atlas", fontOf({{'A', 6, 0, 4, 4, 5}}), false},
        {"out of order", fontOf({{'B', 0, 0, 4, 4, 5}, {'A', 0, 0, 4, 4, 5}}), false},
        {"no magic", test::Bytes{'K', 'V', 'F'}, false},
    };
    for (const SCase& c : cases) {
        std::vector<SKivGlyph> glyphs;
        int line = 0;
        SKivPicture atlas;
        EXPECT_EQ(KivFont::parse(c.bytes.data(), c.bytes.size(), glyphs, line, atlas), c.ok)
            << c.what;
    }
}

class KivFontTest : public test::GLTest
{
protected:
    //! The rows from the top that hold any non-black pixel within the box.
    static std::pair<int, int> inkRows(int x, int y, int w, int h)
    {
        // GL hands rows back from the bottom up, so row 0 of the screen is the last one in the
        // buffer, hence Height - 1 - row below.
        std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // A box without ink returns {INT_MAX, -1}, with the top below the bottom, which callers
        // can test for.
        int top = INT_MAX, bottom = -1;
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                const uint8_t* p = &rgba[(size_t(Height - 1 - row) * Width + size_t(column)) * 4];
                if (p[0] | p[1] | p[2]) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        }
        return {top, bottom};
    }
};

TEST_F(KivFontTest, TextIsDrawnGlyphByGlyphInItsColour)
{
    const test::Bytes bytes = fontOf({{'A', 0, 0, 4, 4, 5}, {0x3042, 4, 0, 4, 8, 9}});
    KivFont font;
    ASSERT_TRUE(font.load(bytes.data(), bytes.size()));
    // 5 + 5 for the two A's, 9 for the kana and 0 for the question mark, which the font lacks.
    EXPECT_FLOAT_EQ(font.width("AA\xe3\x81\x82?"), 19) << "an unknown character counts 0";
    EXPECT_FLOAT_EQ(font.width("\xe3\x81"), 0) << "a cut sequence draws nothing";
    platform::gl.glClearColor(0, 0, 0, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    beginPoints();
    const uint8_t red[3] = {200, 0, 0};
    font.draw("A\xe3\x81\x82", 20, 30, red);
    // "A" covers 20..23 × 32..35, the second glyph 25..28 × 32..39.
    EXPECT_EQ(readPixel(21, 33), (test::SPixel{200, 0, 0, 255}));
    EXPECT_EQ(readPixel(26, 38), (test::SPixel{200, 0, 0, 255}));
    // Below the "A", which is 4 rows high while its neighbour is 8; the next probe hits column 24,
    // the gap left because "A" is 4 wide but advances 5.
    EXPECT_EQ(readPixel(21, 38), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(24, 33), (test::SPixel{0, 0, 0, 255}));
    // Shrunk to half to fit a box narrower than the text: 100..102 and
    // 102.5..104.5 across, 104..106 down.
    font.drawIn("AA", 100, 100, 5, 12, red);
    // "AA" is 10 wide, so a box 5 wide halves it. The 12-high line becomes 6 and is centred in the
    // 12-high box, from 103; the glyph's offset of 2 halves to 1, which puts its top at 104.
    EXPECT_EQ(readPixel(101, 104), (test::SPixel{200, 0, 0, 255}));
    EXPECT_EQ(readPixel(106, 104), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(101, 107), (test::SPixel{0, 0, 0, 255}));
}

TEST_F(KivFontTest, WrapBreaksAtSpacesAndInsideTooLongWords)
{
    // "a" 10 wide, a space 5, "\xe3\x81\x82" 30.
    const test::Bytes bytes =
        fontOf({{' ', 0, 0, 0, 0, 5}, {'a', 0, 0, 4, 4, 10}, {0x3042, 4, 0, 4, 8, 30}});
    KivFont font;
    ASSERT_TRUE(font.load(bytes.data(), bytes.size()));
    struct SCase
    {
        std::string text;
        float width, scale;
        std::vector<std::string> lines;
    };
    const std::string wide = "\xe3\x81\x82";
    // "aa aa" measures 10 + 10 + 5 + 10 + 10 = 45: it fits 50 and breaks at 40, where the space at
    // the break is dropped. A scale of 0.5 shrinks the text, not the width it may fill. An empty
    // line between two breaks is kept, while an empty text gives no lines at all. A character
    // wider than the whole line, such as the 30-wide kana in 20, still gets a line of its own.
    const SCase cases[] = {
        {"", 50, 1, {}},
        {"aa aa", 50, 1, {"aa aa"}},
        {"aa aa", 40, 1, {"aa", "aa"}},
        {"aa aa", 50, 0.5f, {"aa aa"}},
        {"aa\n\naa", 100, 1, {"aa", "", "aa"}},
        {"aaaaaaa", 30, 1, {"aaa", "aaa", "a"}},
        {"a aaaaa", 30, 1, {"a", "aaa", "aa"}},
        {"a" + wide + wide, 20, 1, {"a", wide, wide}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(font.wrap(c.text, c.width, c.scale), c.lines) << c.text << " in " << c.width;
}

TEST_F(KivFontTest, PackagedSizesDrawJapaneseAndTitlesStandTaller)
{
    setKivBundleDir(PROMO_CONTENT_DIR);
    KivFont fonts[std::size(kKivFontSizes)];
    int previous = 0;
    for (size_t i = 0; i < std::size(kKivFontSizes); ++i) {
        ASSERT_TRUE(fonts[i].loadSize(kKivFontSizes[i])) << kKivFontSizes[i];
        EXPECT_GT(fonts[i].lineHeight(), previous) << kKivFontSizes[i];
        previous = fonts[i].lineHeight();
    }
    setKivBundleDir(nullptr);
    const KivFont& body = fonts[1];
    const KivFont& title = fonts[std::size(kKivFontSizes) - 1];
    // The pixel checks below compare a 14-point body with a 22-point title, so a change to the
    // size table must stop the test here.
    ASSERT_EQ(kKivFontSizes[1], 14);
    ASSERT_EQ(kKivFontSizes[std::size(kKivFontSizes) - 1], 22);

    platform::gl.glClearColor(0, 0, 0, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    beginPoints();
    const uint8_t white[3] = {255, 255, 255};
    // "Best sellers" in Japanese: every character has its glyph and ink.
    const std::string japanese = "\xe3\x83\x99\xe3\x82\xb9\xe3\x83\x88\xe3\x82\xbb\xe3\x83\xa9"
                                 "\xe3\x83\xbc";
    EXPECT_GT(body.width(japanese), 6 * 10);
    body.draw(japanese, 10, 20, white);
    const std::pair<int, int> kana = inkRows(10, 20, 150, 30);
    EXPECT_GT(kana.second - kana.first, 8);

    body.draw("Best sellers", 10, 100, white);
    title.draw("Best sellers", 10, 200, white);
    const std::pair<int, int> small = inkRows(10, 100, 300, 40);
    const std::pair<int, int> large = inkRows(10, 200, 300, 40);
    ASSERT_GE(small.second, small.first);
    // 22 over 14 is about 1.57; asking for only 1.25 times the ink height leaves room for rounding
    // to whole rows.
    EXPECT_GT(large.second - large.first, (small.second - small.first) * 5 / 4);
    EXPECT_GT(title.width("Best sellers"), body.width("Best sellers") * 1.3f);
}

TEST_F(KivFontTest, ThePromotionGivesTheNearestLoadedSize)
{
    test::PromoFolders folders;
    folders.bundle("kivdata", test::kivDataOf("COOK", "1.0.0", {"en"}));
    folders.documents("dateI", {'2', '0'});
    test::SKivGameSpec game;
    folders.bundle("KivConfig", test::kivConfigOf({game}));
    folders.bundle(
        "textures",
        test::texturesOf({{game.code + "_en.KIV",
                           test::packEntryOf(test::solidPng(16, 16, 1, 2, 3), u"Game")}}));
    // Files of 12, 14 and 22 points, told apart by their line heights; the
    // 20-point file is malformed and the others are missing.
    for (int points : {12, 14, 22})
        folders.bundle("font" + std::to_string(points),
                       fontOf({{'A', 0, 0, 4, 4, 5}}, 0, uint16_t(points + 4)));
    folders.bundle("font20", {'K', 'V', 'F'});
    // A fixed clock, and the screenshots read in place.
    struct SHooks
    {
        // Set and reset in a constructor and destructor, so that a failed ASSERT, which returns
        // from the test early, still restores both. The promotion is declared after this object
        // and is therefore destroyed while the hooks still stand.
        SHooks()
        {
            KIV::setClock([] { return 100.0; });
            KIV::setShotRunner([](std::shared_ptr<SKivShotJob> job) {
                KivGame::runShotJob(*job);
                job->done.store(true, std::memory_order_release);
            });
        }
        ~SHooks()
        {
            KIV::setClock(nullptr);
            KIV::setShotRunner(nullptr);
        }
    } hooks;
    KIV kiv(0);
    // Each paint moves the loading on; the bound of 20 turns a promotion that never gets to state
    // 6 into a failure instead of a hang.
    for (int i = 0; i < 20 && kiv.state() != 6; ++i)
        kiv.PaintKiv();
    ASSERT_EQ(kiv.state(), 6);
    // The nearest of 12, 14 and 22 wins: 17 is 3 from 14 and 5 from 22, so it gives line height
    // 18. Both ties, 13 and 18, go to the 14-point font, and sizes beyond either end take the end.
    // 20 gives 22 because its own file did not load.
    const struct
    {
        int points, line;
    } cases[] = {{14, 18}, {12, 16}, {22, 26}, {13, 18}, {17, 18},
                 {18, 18}, {19, 26}, {20, 26}, {6, 16},  {40, 26}};
    for (const auto& c : cases)
        EXPECT_EQ(kiv.font(c.points).lineHeight(), c.line) << c.points;
    EXPECT_EQ(&kiv.font(), &kiv.font(14));
}

} // namespace
