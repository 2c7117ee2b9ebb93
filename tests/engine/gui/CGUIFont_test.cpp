/*
 * Tests bitmap fonts from three sources: a picture whose coloured corner pixels mark the glyph
 * cells, an XML description that refers to textures, and the font built into the environment. The
 * fixture turns a painted picture or an XML string into an in-memory file, loads a font from it
 * and keeps the font until the test ends. Tests then compare the sprite bank's rectangles and
 * textures, the measured sizes, and the images the driver recorded when text was drawn. Most of
 * the expected numbers follow from the cell widths 4, 6 and 5 of one small three-glyph picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IReadFile.h"
#include "engine/video/CImage.h"
#include "tests/support/GUITest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;

// The tests look for these messages in the log, so a change of wording in the font has to be
// repeated here.
const char* const NoCorners =
    "Either no upper or lower corner pixels in the font file. If this font was made using the "
    "new font tool, please load the XML file instead. If not, the font may be corrupted.";
const char* const UnequalCorners = "The amount of upper corner pixels and the lower corner "
                                   "pixels is not equal, font file may be corrupted.";
const char* const MissingTextures = "Unable to load all textures in the font, aborting";

// A picture of a marker font as red, green and blue bytes, top row first: green
// background, yellow upper-left and red lower-right corners, white glyph pixels.
struct FontPicture
{
    FontPicture(int w, int h) : W(w), H(h), Rgb(static_cast<size_t>(w * h * 3))
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set(x, y, 24, 255, 0);
    }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        // Rows follow each other without padding, three bytes a pixel. There is no range check, so
        // x and y must lie inside the picture.
        uint8_t* p = &Rgb[static_cast<size_t>((y * W + x) * 3)];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void upperLeft(int x, int y) { set(x, y, 255, 255, 0); }
    void lowerRight(int x, int y) { set(x, y, 255, 0, 0); }
    // One band of cells of the given widths along row top, height h; the first
    // row then leads with the three marker colours.
    void band(int top, int h, std::initializer_list<int> widths)
    {
        // A cell's lower-right corner is set one past its last column and row, at x + w and top +
        // h. The widths must therefore add up to less than W, and top + h must be less than H.
        // Widths 4, 6 and 5 with height 8 put upper corners at x 0, 4 and 10 and lower corners at
        // 4, 10 and 15 in row 8.
        int x = 0;
        for (int w : widths) {
            upperLeft(x, top);
            lowerRight(x + w, top + h);
            set(x + 1, top + 1, 255, 255, 255); // a glyph pixel
            x += w;
        }
        // The first three pixels of the picture show the loader the upper, lower and background
        // colours. The one at x 0 is already yellow and also opens the first cell. The first cell
        // must be at least 3 wide, or the background pixel at x 2 would erase the second cell's
        // corner.
        if (top == 0) {
            lowerRight(1, 0);
            set(2, 0, 24, 255, 0);
        }
    }
    test::Bytes bmp() const { return test::makeBmp24(W, H, Rgb); }

    int W, H;
    test::Bytes Rgb;
};

struct FontTest : test::GUITest
{
    // A font loaded from the picture's 24-bit bitmap under the name.
    CGUIFont* load(const FontPicture& picture, const char* name, bool* loaded = nullptr)
    {
        // Kept in a member so that the memory outlives the file that reads from it.
        Bytes = picture.bmp();
        io::IReadFile* file =
            io::createMemoryReadFile(Bytes.data(), static_cast<s32>(Bytes.size()), name, false);
        CGUIFont* font = new CGUIFont(Env.get(), name);
        const bool ok = font->load(file);
        file->drop();
        if (loaded)
            *loaded = ok;
        // The fixture takes over the reference from new, so the returned pointer is only borrowed
        // and stays valid until the test ends.
        Fonts.emplace_back(font);
        return font;
    }
    // An XML font read from the text, after the "font" element.
    CGUIFont* loadXml(const std::string& xml, bool* loaded)
    {
        Text = xml;
        io::IReadFile* file =
            io::createMemoryReadFile(Text.data(), static_cast<s32>(Text.size()), "font.xml", false);
        io::IXMLReader* reader = io::createIXMLReader(file);
        file->drop();
        // The number of fonts loaded so far gives each XML font in a test its own name: xml0, xml1
        // and so on.
        CGUIFont* font = new CGUIFont(Env.get(), ("xml" + std::to_string(Fonts.size())).c_str());
        *loaded = font->load(reader);
        reader->drop();
        Fonts.emplace_back(font);
        return font;
    }
    // A texture in the driver's cache under the name, 16 × 16, 32-bit.
    test::TestTexture* cachedTexture(const char* name)
    {
        test::Ref<video::CImage> image(
            new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(16, 16)));
        // An XML font finds its texture by this name in the driver, so no picture file is needed
        // on disk. The texture must be added before the font is loaded.
        return static_cast<test::TestTexture*>(Driver->addTexture(name, image.get()));
    }
    std::vector<test::GUIDrawRecorder::SDraw> images() const
    {
        return Driver->drawsOf(test::GUIDrawRecorder::Image);
    }

    test::Bytes Bytes;
    std::string Text;
    std::vector<test::Ref<CGUIFont>> Fonts;
};

// Three glyphs 4, 6 and 5 wide and 8 high: space, '!' and '"'.
FontPicture threeGlyphs()
{
    FontPicture p(20, 12);
    p.band(0, 8, {4, 6, 5});
    return p;
}

} // namespace

TEST_F(FontTest, MarkerImageGivesGlyphsFromSpaceOn)
{
    test::LogCapture log;
    bool loaded = false;
    CGUIFont* font = load(threeGlyphs(), "three.bmp", &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.lines().size(), 0u);

    IGUISpriteBank* bank = font->getSpriteBank();
    ASSERT_EQ(bank->getSprites().size(), 3u);
    // The second cell starts where the first ends, at x 4, and is 6 wide. The lower-right corner
    // is exclusive, which gives 10 and 8.
    EXPECT_EQ(bank->getPositions()[1], R(4, 0, 10, 8));
    EXPECT_EQ(bank->getTextureCount(), 1u);
    const wchar_t bang = L'!';
    // Glyphs are numbered from the space, so '!' is the second one.
    EXPECT_EQ(font->getSpriteNoFromChar(&bang), 1u);
    EXPECT_EQ(font->getDimension(L" !\""), core::dimension2d<s32>(15, 8));

    // The texture is made from a 32-bit copy of the 24-bit picture: markers and
    // background transparent, glyph pixels kept, sampled nearest.
    auto* texture = static_cast<test::TestTexture*>(bank->getTexture(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getColorFormat(), video::ECF_A8R8G8B8);
    // The pixels checked are the three leading markers' first two, the second cell's two corners
    // at 4, 0 and 10, 8, a background pixel inside that cell, and its one glyph pixel at 5, 1.
    EXPECT_EQ(texture->pixel(0, 0), 0u);
    EXPECT_EQ(texture->pixel(1, 0), 0u);
    EXPECT_EQ(texture->pixel(4, 0), 0u);
    EXPECT_EQ(texture->pixel(10, 8), 0u);
    EXPECT_EQ(texture->pixel(7, 5), 0u);
    EXPECT_EQ(texture->pixel(5, 1), 0xFFFFFFFFu);
    EXPECT_EQ(texture->getMinFilter(), 0);
    EXPECT_EQ(texture->getMagFilter(), 0);
}

// Surplus upper corners are tolerated: the font loads with the cells that were closed and logs an
// error. A surplus lower corner, or no usable marker, makes the load fail and leaves the bank
// without a texture.
TEST_F(FontTest, BrokenMarkersAreReported)
{
    struct Case
    {
        const char* Name;
        FontPicture Picture;
        bool Loads;
        const char* Message;
        u32 Glyphs;
    };
    FontPicture unequal(40, 12);
    unequal.band(0, 8, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    // Ten cells of width 3 end at x 30, so painting over the corner at 30, 8 leaves ten upper and
    // nine lower corners.
    unequal.set(30, 8, 24, 255, 0); // the tenth cell stays open
    FontPicture closesNothing(20, 12);
    closesNothing.band(0, 8, {4, 6});
    // Two cells were opened and closed, so this third lower corner has no upper corner to belong
    // to.
    closesNothing.lowerRight(15, 10); // a lower-right corner after both are closed
    FontPicture narrow(2, 4);
    narrow.upperLeft(0, 0);
    narrow.lowerRight(1, 0);
    FontPicture blank(8, 8);

    Case cases[] = {
        {"ten upper, nine lower corners", unequal, true, UnequalCorners, 9},
        {"a lower corner that closes nothing", closesNothing, false, NoCorners, 0},
        {"narrower than the three markers", narrow, false, NoCorners, 0},
        {"no markers", blank, false, NoCorners, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::LogCapture log;
        bool loaded = false;
        CGUIFont* font = load(c.Picture, c.Name, &loaded);
        EXPECT_EQ(loaded, c.Loads);
        // Exactly one error is expected, so a loader that reports the same picture twice fails
        // here too.
        EXPECT_EQ(log.count(c.Message, ELL_ERROR), 1u);
        if (c.Loads) {
            EXPECT_EQ(font->getSpriteBank()->getSprites().size(), c.Glyphs);
        }
        EXPECT_EQ(font->getSpriteBank()->getTextureCount(), c.Loads ? 1u : 0u);
    }
}

TEST_F(FontTest, MeasuringCountsLinesAndKerning)
{
    CGUIFont* font = load(threeGlyphs(), "measure.bmp");
    struct Case
    {
        const wchar_t* Text;
        s32 Kerning;
        core::dimension2d<s32> Want;
    };
    // The height is 8 for each line and the width is that of the widest line. An empty text still
    // has one line, which gives 0 by 8. With kerning 3, the fifth change of content "!\"" measures
    // 6 + 3 + 5 + 3 = 17.
    const Case cases[] = {
        {L"", 0, {0, 8}},           {L"!!", 0, {12, 8}},
        {L"!!\r\n\"", 0, {12, 16}}, // CR LF is one break
        {L"!\r", 0, {6, 16}},       // a break at the end still counts
        {L"\"\n\n!", 0, {6, 24}},   // line feeds alone break too
        {L"!\"", 3, {17, 8}},       // kerning after every character
        {L"\x263A", 0, {4, 8}},     // unknown characters measure as a space
    };
    for (const Case& c : cases) {
        // The rows share one font, so the kerning is set for each of them, or the 3 would carry
        // over into the last row.
        font->setKerningWidth(c.Kerning);
        EXPECT_EQ(font->getDimension(c.Text), c.Want) << static_cast<int>(c.Text[0]);
    }
    // A narrow string measures as nothing, whatever it contains.
    EXPECT_EQ(font->getDimension("narrow text"), core::dimension2d<s32>(0, 0));
}

TEST_F(FontTest, HitTestingWalksTheAdvances)
{
    CGUIFont* font = load(threeGlyphs(), "hits.bmp");
    font->setKerningWidth(100); // kerning takes no part here
    struct Case
    {
        s32 Pixel, Want;
    };
    // The glyphs are 6, 6 and 5 wide, so they end at 6, 12 and 17, and the end still belongs to
    // the glyph. Pixel 6 is therefore in the first and 7 in the second; 18 lies past the text and
    // gives -1. A position left of the text counts as the first character.
    const Case cases[] = {{0, 0}, {6, 0}, {7, 1}, {12, 1}, {17, 2}, {18, -1}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(font->getCharacterFromPos(L"!!\"", c.Pixel), c.Want) << c.Pixel;
    // An empty text has no character to hit, so even pixel 0 gives -1.
    EXPECT_EQ(font->getCharacterFromPos(L"", 0), -1);
}

TEST_F(FontTest, DrawingPlacesOneGlyphEachOnOneLine)
{
    CGUIFont* font = load(threeGlyphs(), "draw.bmp");
    const R clip(0, 0, 50, 50);
    // Measuring breaks at the line feed, but drawing does not: it is drawn as a space. From x 10,
    // '!' takes 6 and the space 4, so the last glyph starts at 20 on the same line.
    font->draw(L"!\n\"", R(10, 20, 100, 40), video::SColor(255, 1, 2, 3), false, false, &clip);
    auto glyphs = images();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].Rect.UpperLeftCorner, core::position2di(10, 20));
    EXPECT_EQ(glyphs[1].Source, font->getSpriteBank()->getPositions()[0]); // the space glyph
    EXPECT_EQ(glyphs[1].Rect.UpperLeftCorner, core::position2di(16, 20));
    EXPECT_EQ(glyphs[2].Rect.UpperLeftCorner, core::position2di(20, 20));
    EXPECT_EQ(glyphs[2].color(), video::SColor(255, 1, 2, 3));
    EXPECT_TRUE(glyphs[2].Clipped);

    // The recorder adds to one list, so it is emptied before each draw to make index 0 the first
    // glyph of this text.
    Driver->Draws.clear();
    // The box is 31 by 11. Half the room left is (31 - 12) / 2 = 9.5 across and (11 - 8) / 2 = 1.5
    // down, and both are rounded down to 9 and 1.
    font->draw(L"!!", R(10, 20, 41, 31), video::SColor(), true, true); // text 12 by 8
    glyphs = images();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].Rect.UpperLeftCorner, core::position2di(10 + 9, 20 + 1));

    Driver->Draws.clear();
    // The box is 5 by 5, so the halves are -3.5 and -1.5. They go down to -4 and -2; a plain
    // integer division would round towards zero and give -3 and -1.
    font->draw(L"!!", R(10, 20, 15, 25), video::SColor(), true, true); // wider than the box
    EXPECT_EQ(images()[0].Rect.UpperLeftCorner, core::position2di(10 - 4, 20 - 2)); // floor
}

TEST_F(FontTest, KerningWidthAddsOverhangAndUnderhang)
{
    bool loaded = false;
    cachedTexture("k.png");
    CGUIFont* font = loadXml("<font type=\"bitmap\"><Texture index=\"0\" filename=\"k.png\"/>"
                             "<c c=\"a\" r=\"0,0,5,9\" u=\"-1\" o=\"2\"/>"
                             "<c c=\"b\" r=\"5,0,9,9\" u=\"3\" o=\"-4\"/></font>",
                             &loaded);
    ASSERT_TRUE(loaded);
    font->setKerningWidth(10);
    const wchar_t a = L'a', b = L'b';
    EXPECT_EQ(font->getKerningWidth(), 10);
    EXPECT_EQ(font->getKerningWidth(&a), 12);
    // The global 10, the overhang 2 of the first letter and the underhang 3 of the second make 15.
    // With one letter only its overhang counts, which gives 12.
    EXPECT_EQ(font->getKerningWidth(&a, &b), 15);
    // Each letter adds its underhang, width and overhang, plus the kerning of 10: (-1 + 5 + 2 +
    // 10) + (3 + 4 - 4 + 10) = 29.
    EXPECT_EQ(font->getDimension(L"ab"), core::dimension2d<s32>(-1 + 5 + 2 + 3 + 4 - 4 + 20, 9));

    font->draw(L"ab", R(100, 0, 200, 10), video::SColor());
    auto glyphs = images();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].Rect.UpperLeftCorner.X, 99); // underhang of a
    // The second letter starts at 119: after the first one's width, overhang and kerning, and then
    // moved on by its own underhang.
    EXPECT_EQ(glyphs[1].Rect.UpperLeftCorner.X, 99 + 5 + 2 + 10 + 3);
}

TEST_F(FontTest, XmlGlyphsAndTextures)
{
    test::TestTexture* keyed = cachedTexture("keyed.png");
    // The pixel at 5, 5 shares the colour of the one at 0, 0 and is expected to turn transparent,
    // while 6, 5 differs and must stay opaque.
    keyed->setPixel(0, 0, 0xFF112233);
    keyed->setPixel(5, 5, 0xFF112233);
    keyed->setPixel(6, 5, 0xFF445566);
    test::TestTexture* plain = cachedTexture("plain.png");
    plain->setPixel(0, 0, 0xFF112233);

    bool loaded = false;
    CGUIFont* font =
        loadXml("<?xml version=\"1.0\"?><font type=\"bitmap\">"
                "<Texture index=\"3\" filename=\"keyed.png\" hasAlpha=\"false\"/>"
                "<Texture index=\"1\" filename=\"plain.png\" hasAlpha=\"False\"/>"
                "<c c=\" \" r=\"1,2,3,4\" i=\"3\"/>"
                "<c c=\"x\" r=\"1, 2,  3 ,4\" i=\"1\"/>"
                "<c c=\"y\" r=\"1 2 3 4\"/>"
                "<c c=\"x\" r=\"10,10,12,19\"/>" // a second glyph for x: x keeps its first
                "<c c=\"z\" r=\"-1,2,3,4\"/>"    // a sign stops the numbers
                "<c r=\"0,0,1,1\"/>"             // no character: ignored
                "<other/></font>",
                &loaded);
    ASSERT_TRUE(loaded);
    IGUISpriteBank* bank = font->getSpriteBank();
    // The bank has room up to the highest index, 3, so it counts four textures. Indexes that the
    // XML does not name stay null, as at 0.
    EXPECT_EQ(bank->getTextureCount(), 4u);
    EXPECT_EQ(bank->getTexture(0), nullptr);
    EXPECT_EQ(bank->getTexture(3), keyed);
    EXPECT_EQ(keyed->pixel(5, 5) >> 24, 0u); // colour-keyed
    EXPECT_EQ(keyed->pixel(6, 5) >> 24, 0xFFu);
    EXPECT_EQ(plain->pixel(0, 0), 0xFF112233u); // "False" is not "false"

    // Five of the entries give a rectangle: the space, x, y, the second x and z. The one without a
    // character adds none.
    ASSERT_EQ(bank->getPositions().size(), 5u);
    // The next three rectangles are written with commas, with commas and blanks, and with blanks
    // alone, and must read the same.
    EXPECT_EQ(bank->getPositions()[0], R(1, 2, 3, 4));
    EXPECT_EQ(bank->getPositions()[1], R(1, 2, 3, 4));
    EXPECT_EQ(bank->getPositions()[2], R(1, 2, 3, 4));
    EXPECT_EQ(bank->getPositions()[4], R(0, 0, 0, 0));
    // The texture number comes from the entry's own i attribute, not from the order of the Texture
    // elements.
    EXPECT_EQ(bank->getSprites()[1].Frames[0].textureNumber, 1u);
    const wchar_t x = L'x', unknown = L'?';
    EXPECT_EQ(font->getSpriteNoFromChar(&x), 1u);
    EXPECT_EQ(font->getSpriteNoFromChar(&unknown), 0u); // the space
    EXPECT_EQ(font->getSpriteNoFromChar(nullptr), 0u);
    // The glyph used for x is only 2 high, but the second x entry reaches from 10 to 19, and the
    // font's line height is taken from the tallest entry.
    EXPECT_EQ(font->getDimension(L"x").Height, 9); // the tallest rectangle
}

TEST_F(FontTest, XmlTexturesThatFailStopTheLoad)
{
    struct Case
    {
        const char* Name;
        const char* Xml;
    };
    const Case cases[] = {
        {"missing file", "<font><Texture index=\"0\" filename=\"nowhere.png\"/></font>"},
        {"index past a byte", "<font><Texture index=\"256\" filename=\"t.png\"/></font>"},
        {"negative index", "<font><Texture index=\"-1\" filename=\"t.png\"/></font>"},
    };
    // With this texture present, the two cases with a bad index can only fail because of the
    // index.
    cachedTexture("t.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::LogCapture log;
        // Starts as true so that the check below proves the load reported failure.
        bool loaded = true;
        CGUIFont* font = loadXml(c.Xml, &loaded);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(log.count(MissingTextures, ELL_ERROR), 1u);
        // A rejected index must not make the bank grow: index 256 may not leave 257 slots behind.
        EXPECT_LE(font->getSpriteBank()->getTextureCount(), 1u);
    }
}

TEST_F(FontTest, FontWithoutGlyphsMeasuresNothing)
{
    bool loaded = false;
    CGUIFont* font = loadXml("<font></font>", &loaded);
    ASSERT_TRUE(loaded);
    font->setKerningWidth(5);
    EXPECT_EQ(font->getDimension(L"abc"), core::dimension2d<s32>(0, 0));
    // Without glyphs the characters have no width, so pixel 0 already hits the first one, unlike
    // in an empty text, where there is none to hit.
    EXPECT_EQ(font->getCharacterFromPos(L"abc", 0), 0);
    font->draw(L"abc", R(0, 0, 10, 10), video::SColor());
    EXPECT_TRUE(Driver->Draws.empty());
    EXPECT_EQ(font->getSpriteNoFromChar(nullptr), 0u);

    // This font lives on the stack and is not handed to Fonts, so nothing may drop it.
    CGUIFont orphan(nullptr, "none"); // no environment: no bank, no driver
    EXPECT_FALSE(orphan.load("whatever.bmp"));
    EXPECT_EQ(orphan.getType(), EGFK_BITMAP);
}

TEST_F(FontTest, BuiltInFontHoldsTextAndIcons)
{
    auto* font = static_cast<IGUIFontBitmap*>(Env->getBuiltInFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), EGFK_BITMAP);
    IGUISpriteBank* bank = font->getSpriteBank();
    ASSERT_GE(bank->getSprites().size(), 247u); // text from code 32, icons up to sprite 246
    ASSERT_EQ(bank->getTextureCount(), 1u);
    EXPECT_STREQ(bank->getTexture(0)->getName().c_str(), "#defaultfont");

    const wchar_t capitalA = L'A', beyond = 0x2603;
    // Codes start at 32, so 'A', code 65, is sprite 65 - 32 = 33. A character the font lacks falls
    // back to the space, sprite 0.
    EXPECT_EQ(font->getSpriteNoFromChar(&capitalA), 33u);
    EXPECT_EQ(font->getSpriteNoFromChar(&beyond), 0u);
    const core::dimension2d<s32> one = font->getDimension(L"A");
    EXPECT_GT(one.Width, 0);
    EXPECT_GT(one.Height, 0);
    // Four equal letters are exactly four times as wide as one, so no extra space is added by
    // default.
    EXPECT_EQ(font->getDimension(L"AAAA").Width, 4 * one.Width);

    const auto* texture = static_cast<const test::TestTexture*>(bank->getTexture(0));
    const auto inked = [&](u32 sprite) {
        // A sprite's frame holds the number of a rectangle, which need not equal the sprite's own
        // number, so the lookup goes through both.
        const R r = bank->getPositions()[bank->getSprites()[sprite].Frames[0].rectNumber];
        bool ink = false;
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
                ink = ink || texture->pixel(static_cast<u32>(x), static_cast<u32>(y)) != 0;
        return ink;
    };
    // Every skin icon is a glyph with pixels of its own.
    for (s32 icon = 0; icon < EGDI_COUNT; ++icon) {
        // The skin stores sprite numbers for its icons, so they index the bank directly and do not
        // pass through a character code.
        const u32 sprite = Env->getSkin()->getIcon(static_cast<EGUI_DEFAULT_ICON>(icon));
        ASSERT_LT(sprite, bank->getSprites().size());
        const R r = bank->getPositions()[bank->getSprites()[sprite].Frames[0].rectNumber];
        EXPECT_GT(r.getWidth(), 1) << GUISkinIconNames[icon];
        EXPECT_TRUE(inked(sprite)) << GUISkinIconNames[icon];
    }
    // The accented letters and marks the game's Latin languages type, and the
    // French ligatures, are glyphs as wide as A, with ink; every other
    // character from the inverted exclamation mark to the ligatures, icons
    // aside, shows a mark of its own.
    const std::wstring letters = L"¡¿ÀÁÂÄÆÇÈÉÊËÌÍÎÏÑÒÓÔÖÙÚÛÜßàáâäæçèéêëìíîïñòóôöùúûüÿŒœ";
    for (const wchar_t c : letters) {
        // Measuring needs a terminated string, so one is built from the single character.
        EXPECT_EQ(font->getDimension(std::wstring(1, c).c_str()), one) << int(c);
        EXPECT_TRUE(inked(font->getSpriteNoFromChar(&c))) << int(c);
    }
    for (wchar_t c = 0xA1; c <= 0x153; ++c)
        if (c < 257 || c > 278) {
            EXPECT_TRUE(inked(font->getSpriteNoFromChar(&c))) << int(c);
        }
}

TEST_F(FontTest, BuiltInFontDrawsNamesLettersNeverIcons)
{
    auto* font = static_cast<IGUIFontBitmap*>(Env->getBuiltInFont());
    ASSERT_NE(font, nullptr);
    IGUISpriteBank* bank = font->getSpriteBank();
    const auto rectOf = [&](u32 sprite) {
        return bank->getPositions()[bank->getSprites()[sprite].Frames[0].rectNumber];
    };
    const wchar_t cent = 0xA2; // one of the characters that show the dotted cell
    // Rectangles are compared rather than sprite numbers, because several characters may share the
    // same cell.
    const R mark = rectOf(font->getSpriteNoFromChar(&cent));
    // A name with Ć, ć, Č and č: each draws the dotted cell, no icon.
    font->draw(L"ĆćČč", R(0, 0, 100, 20), video::SColor());
    const auto glyphs = images();
    ASSERT_EQ(glyphs.size(), 4u);
    for (const auto& glyph : glyphs) {
        EXPECT_EQ(glyph.Source, mark);
        for (s32 icon = 0; icon < EGDI_COUNT; ++icon)
            EXPECT_NE(glyph.Source,
                      rectOf(Env->getSkin()->getIcon(static_cast<EGUI_DEFAULT_ICON>(icon))))
                << GUISkinIconNames[icon];
    }
    // Every character at the icons' codes is text; the skin's icons stay sprites.
    for (wchar_t c = 257; c <= 278; ++c)
        EXPECT_EQ(rectOf(font->getSpriteNoFromChar(&c)), mark) << int(c);
    // Code 259 less 32 is also 227, so the same sprite must be reachable as an icon but not by
    // that character.
    EXPECT_EQ(Env->getSkin()->getIcon(EGDI_WINDOW_CLOSE), 227u);
    EXPECT_NE(rectOf(227), mark);
}
