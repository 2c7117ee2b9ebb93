#include "promo/KivFont.h"

#include <gtest/gtest.h>

#include "platform/gl/GLDispatch.h"
#include "promo/KivFiles.h"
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
    const SCase cases[] = {
        {"whole", fontOf({{'A', 0, 0, 4, 4, 5}, {0x3042, 4, 0, 4, 8, 9}}), true},
        {"many glyphs over a small atlas", fontOf(many), true},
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
};

TEST_F(KivFontTest, TextIsDrawnGlyphByGlyphInItsColour)
{
    const test::Bytes bytes = fontOf({{'A', 0, 0, 4, 4, 5}, {0x3042, 4, 0, 4, 8, 9}});
    KivFont font;
    ASSERT_TRUE(font.load(bytes.data(), bytes.size()));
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
    EXPECT_EQ(readPixel(21, 38), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(24, 33), (test::SPixel{0, 0, 0, 255}));
    // Shrunk to half to fit a box narrower than the text: 100..102 and
    // 102.5..104.5 across, 104..106 down.
    font.drawIn("AA", 100, 100, 5, 12, red);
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

} // namespace
