/*
 * Checks how glyph_provider finds font files, opens and shares faces, and turns characters into
 * images, either packed into one cache texture or in a bitmap of their own. Requests go from a
 * font name and style through the font file hook to a path, then to a face, and then to a rendered
 * glyph. FreeType is also called directly to supply the expected pixels and metrics. The hooks and
 * the log are process-wide state: the fixture sets the font file and log hooks around each test,
 * while a test that installs a file opener has to remove it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/base/log.h"
#include "swf/base/rect.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "swf/movie/player.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tests/support/TrueTypeFont.h"

using namespace swfplayer;

namespace
{

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Collects log lines for whichever test is running. SetUp empties it, so the tests can compare its
// whole content.
std::vector<std::string> s_log;

void recordLog(bool, const char* text)
{
    s_log.push_back(text);
}

//! "Sans" has a bold file of its own; "Same" maps every style to one file;
//! "Broken" names a file that does not exist.
bool testFontFile(const char* name, bool bold, bool, char* path, int size)
{
    const std::string n = name;
    const char* file = n == "Sans" ? (bold ? kSansBold : kSans)
                       : n == "Same" ? kSans
                       : n == "Broken" ? "/nonexistent/font.ttf"
                                       : nullptr;
    // Returning false tells get_fontfile that the hook has no answer, which leaves room for its
    // built-in fallback.
    if (!file)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", file);
    return true;
}

//! FreeType's own rendering of a character, for comparison.
struct Rendered
{
    int width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> bytes;
    FT_Glyph_Metrics metrics{};
    FT_UShort unitsPerEm = 0;
    FT_Pos fontAdvance = 0; // in font units
};

// Loads the character twice, unscaled and then rendered. If the library or the face cannot be
// opened, the result keeps its zero defaults.
Rendered renderWithFreeType(const char* file, unsigned code, int size)
{
    Rendered r;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, file, 0, &face))
        return r;
    // FT_LOAD_NO_SCALE leaves the metrics in font units. They are read now because the second load
    // overwrites the same glyph slot.
    FT_Load_Char(face, code, FT_LOAD_NO_SCALE);
    r.fontAdvance = face->glyph->metrics.horiAdvance;
    r.unitsPerEm = face->units_per_EM;
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Load_Char(face, code, FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    r.width = static_cast<int>(bm.width);
    r.rows = static_cast<int>(bm.rows);
    r.pitch = bm.pitch;
    // The buffer belongs to the face's glyph slot, so the bytes are copied before FT_Done_Face
    // frees it. Rows are pitch bytes apart, which can be more than the width.
    r.bytes.assign(bm.buffer, bm.buffer + r.pitch * r.rows);
    r.metrics = face->glyph->metrics;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return r;
}

// Installs the test hooks before each test and removes them afterwards, so that no hook is left
// behind for the plain tests that set their own.
class GlyphProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        register_fontfile_callback(testFontFile);
        register_log_callback(recordLog);
        s_log.clear();
    }
    void TearDown() override
    {
        register_fontfile_callback(nullptr);
        register_log_callback(nullptr);
    }

    //! The cache texture's bytes of a region, w x h from its top-left corner.
    static std::vector<uint8_t> regionBytes(glyph_texture_cache* cache, const rect& r, int w, int h)
    {
        std::vector<uint8_t> out;
        // The cache holds one byte per pixel in rows of get_width() bytes, so the region's corner
        // is added to both coordinates. The region must lie inside the texture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(cache->m_locked_pixels[(int(r.y_min) + y) * cache->get_width() +
                                                     int(r.x_min) + x]);
        return out;
    }

    //! Serves font bytes in memory as the file of every font name.
    static void serveFontFromMemory(std::vector<uint8_t> bytes)
    {
        // The vector is static because the opener is a lambda without captures and can reach
        // nothing local. Its bytes must also outlive this call, as the file is opened later.
        static std::vector<uint8_t> s_font;
        s_font = std::move(bytes);
        // TearDown does not remove the opener, so a test that calls this function clears it at its
        // end.
        register_file_opener_callback([](const char*) { return test::MovieFiles::open(s_font); });
        register_fontfile_callback([](const char*, bool, bool, char* path, int size) {
            std::snprintf(path, static_cast<size_t>(size), "tiny.ttf");
            return true;
        });
    }

    test::RecordingRenderHandler Handler;
};

} // namespace

TEST_F(GlyphProvider, FacesAreKeyedByNameAndStyleAndSharedPerFile)
{
    glyph_provider provider(0, 0, false);
    face_entity* sans = provider.get_face_entity("Sans", false, false);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(provider.get_face_entity("sans", false, false), sans); // names ignore case
    EXPECT_NE(provider.get_face_entity("Sans", true, false), sans);
    // testFontFile gives "Same" the path that plain "Sans" has. Faces are shared by path, so a
    // different name and style still return the same entity.
    EXPECT_EQ(provider.get_face_entity("Same", true, false), sans); // same file, one face
    EXPECT_EQ(provider.get_face_entity("Same", false, true), sans);
    EXPECT_STREQ(sans->m_file_name.c_str(), kSans);

    // Asks twice because a failure is not remembered: the second round searches again and logs the
    // same two lines again, which makes four in all.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(provider.get_face_entity("Missing", false, false), nullptr);
        EXPECT_EQ(provider.get_face_entity("Broken", false, false), nullptr);
    }
    EXPECT_EQ(s_log, (std::vector<std::string>{
                         "can't find font file 'Missing'\n",
                         "some error opening font '/nonexistent/font.ttf'\n",
                         "can't find font file 'Missing'\n",
                         "some error opening font '/nonexistent/font.ttf'\n"}));
}

TEST_F(GlyphProvider, ClearedFacesAreOpenedAgain)
{
    glyph_provider provider(0, 0, false);
    face_entity* sans = provider.get_face_entity("Sans", false, false);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(provider.get_face_entity("Sans", false, false), sans);
    provider.clear_face_entities();
    // The count shows that the table was emptied. Comparing the old and new pointers would prove
    // nothing, as a new entity could be given the old address.
    EXPECT_EQ(provider.get_face_entity_count(), 0);
    face_entity* again = provider.get_face_entity("Sans", false, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(provider.get_face_entity_count(), 1); // entered in the table anew
    EXPECT_STREQ(again->m_file_name.c_str(), kSans);
    // The bold file must still get a face of its own after the table has been refilled.
    EXPECT_NE(provider.get_face_entity("Sans", true, false), again);
}

TEST(GlyphProviderFontFile, HookFirstThenTimesNewRomanFallback)
{
    struct Case
    {
        const char* name;
        bool bold, italic, found;
        const char* path;
    };
    // testFontFile knows "Sans" but not "Times New Roman", so the Times rows reach the built-in
    // names, where the style adds "b" or "bi". "Arial" is known to neither and leaves the path
    // empty.
    const Case cases[] = {
        {"Sans", false, false, true, kSans},
        {"Times New Roman", false, false, true, "/usr/share/fonts/truetype/times.ttf"},
        {"Times New Roman", true, false, true, "/usr/share/fonts/truetype/timesb.ttf"},
        {"Times New Roman", true, true, true, "/usr/share/fonts/truetype/timesbi.ttf"},
        {"Arial", false, false, false, ""},
        {nullptr, false, false, false, ""},
    };
    register_fontfile_callback(testFontFile);
    for (const Case& c : cases) {
        bq_string path;
        EXPECT_EQ(get_fontfile(c.name, path, c.bold, c.italic), c.found) << (c.name ? c.name : "null");
        EXPECT_STREQ(path.c_str(), c.path) << (c.name ? c.name : "null");
    }
    register_fontfile_callback(nullptr);
}

TEST_F(GlyphProvider, ImpossibleGlyphsGiveNothing)
{
    struct Case
    {
        unsigned short code;
        int size;
    };
    // A size of 0 runs the path without a cache and 64 the path with one. Both must refuse the
    // same requests.
    for (int cacheSize : {0, 64}) {
        glyph_provider provider(cacheSize, cacheSize, false);
        face_entity* face = provider.get_face_entity("Sans", false, false);
        // Three sizes out of range (zero, negative, and 32768, one more than a signed 16-bit value
        // holds), then a code for which the face has no glyph.
        for (const Case c : {Case{'A', 0}, Case{'A', -4}, Case{'A', 32768}, Case{0xE000, 12}}) {
            rect placement;
            float advance = -1;
            EXPECT_EQ(provider.get_char_image(c.code, "Sans", false, false, c.size, &placement,
                                              &advance),
                      nullptr)
                << c.code << " " << c.size;
            // The -1 set above must survive: a refused request leaves the caller's advance alone.
            EXPECT_EQ(advance, -1);
            if (cacheSize) {
                glyph_texture_cache::filter_info fi;
                EXPECT_FALSE(provider.get_texture_cache()->get_glyph_region(c.code, face, c.size,
                                                                            fi, placement));
            }
        }
    }
}

TEST_F(GlyphProvider, CachedGlyphBytesEqualFreeTypeBitmapAndPlacementFollows)
{
    glyph_provider provider(256, 256, false);
    glyph_texture_cache* cache = provider.get_texture_cache();
    const int size = 30;
    // A letter with a descender, a wide capital and a tiny mark give regions of different shapes.
    for (unsigned short code : {'g', 'W', '.'}) {
        rect placement;
        float advance = 0;
        bitmap_info* bi = provider.get_char_image(code, "Sans", false, false, size, &placement,
                                                  &advance);
        // Cached glyphs share one bitmap, so the image returned is the cache's own and the glyph's
        // place in it has to come from the region.
        ASSERT_EQ(bi, cache->m_bitmap.get_ptr());
        const Rendered ft = renderWithFreeType(kSans, code, size);
        // 1024ths of the em, within the pixel grid's rounding.
        EXPECT_NEAR(advance, ft.fontAdvance * 1024.0 / ft.unitsPerEm, 1024.0 / size) << code;
        // FreeType's metrics are in 64ths of a pixel, so dividing by 64 gives whole pixels. One
        // more is added for a blank edge, and the call below rounds both sizes up to what the
        // cache hands out.
        int regionW = static_cast<int>(ft.metrics.width / 64) + 1;
        int regionH = static_cast<int>(ft.metrics.height / 64) + 1;
        texture_cache::get_region_size_requirement(&regionW, &regionH);
        // The placement is a fraction of the rounded region and not of the glyph, so x_max falls
        // below 1 wherever the region is wider than the ink.
        EXPECT_FLOAT_EQ(placement.x_max, float(ft.metrics.width / 64) / float(regionW));
        EXPECT_FLOAT_EQ(placement.y_max, float(ft.metrics.height / 64) / float(regionH));
        EXPECT_GT(placement.y_min, 0); // the bearing lies above the baseline

        rect region;
        // Asks the cache for the same code, face, size and plain filter to learn where the glyph
        // lies in the texture.
        ASSERT_TRUE(cache->get_glyph_region(code, provider.get_face_entity("Sans", false, false),
                                            size, glyph_texture_cache::filter_info(), region));
        const int w = int(region.x_max - region.x_min);
        const int h = int(region.y_max - region.y_min);
        // At least one spare column and one spare row must remain beside the glyph.
        ASSERT_GE(w, ft.width + 1);
        ASSERT_GE(h, ft.rows + 1);
        const std::vector<uint8_t> got = regionBytes(cache, region, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixels outside FreeType's bitmap must be zero, so the padding is checked along
                // with the glyph.
                const int want = (x < ft.width && y < ft.rows) ? ft.bytes[y * ft.pitch + x] : 0;
                ASSERT_EQ(got[y * w + x], want) << code << " at " << x << "," << y;
            }
    }
}

TEST_F(GlyphProvider, WithoutCacheEachGlyphHasItsOwnPowerOfTwoImage)
{
    // Zero cache dimensions turn the shared texture off.
    glyph_provider provider(0, 0, false);
    rect placement;
    float advance = 0;
    bitmap_info* bi = provider.get_char_image('Q', "Sans", false, false, 21, &placement, &advance);
    ASSERT_NE(bi, nullptr);
    const Rendered ft = renderWithFreeType(kSans, 'Q', 21);
    const test::RecordingRenderHandler::Bitmap& b = Handler.Bitmaps.back();
    EXPECT_EQ(b.Width, 16); // pitch 15 or 16
    EXPECT_EQ(b.Height, 32);
    EXPECT_FLOAT_EQ(placement.x_max, float(ft.width) / 16);
    EXPECT_FLOAT_EQ(placement.y_max, float(ft.rows) / 32);
    for (int y = 0; y < ft.rows; ++y)
        for (int x = 0; x < ft.width; ++x)
            ASSERT_EQ(b.Pixels[(y * b.Width + x) * 4 + 3], ft.bytes[y * ft.pitch + x]);
    // The second ask is answered from the glyph table.
    EXPECT_EQ(provider.get_char_image('Q', "Sans", false, false, 21, nullptr, nullptr), bi);
    EXPECT_EQ(Handler.Bitmaps.size(), 1u);
}

TEST_F(GlyphProvider, GlowAndBlurWidenTheRegionAndSpreadTheGlyph)
{
    glyph_provider provider(512, 512, false);
    glyph_texture_cache* cache = provider.get_texture_cache();
    face_entity* face = provider.get_face_entity("Sans", false, false);
    const Rendered ft = renderWithFreeType(kSans, 'H', 14);
    struct Case
    {
        const char* name;
        unsigned char glow, blurX, blurY;
        // How many pixels the filter adds to the region in each direction, before rounding.
        int growX, growY;
    };
    // Growth is twice the radius, once for each side: glow 2 adds 4 both ways, and blur 3 x 8 adds
    // 6 across and 16 down. When both are set the glow decides, so the blur of 9 adds nothing. The
    // plain row comes first because the later rows are compared with its ink count.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0},
        {"glow 2", 2, 0, 0, 4, 4},
        {"glow wins over blur", 2, 9, 9, 4, 4},
        {"blur 3 x 8", 0, 3, 8, 6, 16},
    };
    int plainInk = 0;
    for (const Case& c : cases) {
        glyph_texture_cache::filter_info fi;
        fi.m_glow = c.glow;
        fi.m_blur_x = c.blurX;
        fi.m_blur_y = c.blurY;
        rect region;
        ASSERT_TRUE(cache->get_glyph_region('H', face, 14, fi, region)) << c.name;
        // The expected size starts from the pitch and not the width, adds one pixel of edge and
        // the growth, and is then rounded the way the cache rounds it.
        int w = ft.pitch + 1 + c.growX, h = ft.rows + 1 + c.growY;
        texture_cache::get_region_size_requirement(&w, &h);
        EXPECT_EQ(region.x_max - region.x_min, w) << c.name;
        EXPECT_EQ(region.y_max - region.y_min, h) << c.name;
        const std::vector<uint8_t> bytes = regionBytes(cache, region, w, h);
        int inked = 0;
        for (uint8_t v : bytes)
            inked += v > 0;
        // Growth of zero marks the plain row. Every other row must touch more pixels than it,
        // which shows that the glyph was spread and not just given a larger region.
        if (c.growX == 0)
            plainInk = inked;
        else
            EXPECT_GT(inked, plainInk) << c.name;
    }
}

TEST_F(GlyphProvider, FullCacheFlushesThenReclaimsThenResets)
{
    glyph_provider provider(32, 32, false); // 2 x 2 blocks
    glyph_texture_cache* cache = provider.get_texture_cache();
    face_entity* face = provider.get_face_entity("Sans", false, false);
    const glyph_texture_cache::filter_info plain;
    rect r;
    // Each of these glyphs fits one 16 x 16 block at size 10, so the four of them fill the texture
    // without anything being drawn early.
    for (unsigned short code : {'a', 'b', 'c', 'd'})
        ASSERT_TRUE(cache->get_glyph_region(code, face, 10, plain, r)) << code;
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "flush"), 0);
    EXPECT_EQ(cache->m_used.size(), 4);

    // The fifth glyph needs a block that is in use. The flush lets waiting draws finish with the
    // old pixels before they are overwritten, and 'a', placed first, is the one that gives way.
    ASSERT_TRUE(cache->get_glyph_region('e', face, 10, plain, r));
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "flush"), 1);
    EXPECT_FALSE(cache->m_used.get(glyph_texture_cache::make_key('a', face, 10, plain), nullptr));
    EXPECT_TRUE(cache->m_used.get(glyph_texture_cache::make_key('b', face, 10, plain), nullptr));

    // A glyph needing the whole texture: nothing in use is large enough.
    const uint64_t before = cache->m_timestamp;
    ASSERT_TRUE(cache->get_glyph_region('W', face, 24, plain, r));
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "flush"), 2);
    // All the earlier entries are gone: the reset leaves the new 'W' alone in the table, with the
    // full 32 pixels of width.
    EXPECT_EQ(cache->m_used.size(), 1);
    EXPECT_EQ(r.x_max - r.x_min, 32);
    EXPECT_GT(cache->m_timestamp, before + 1); // reset, then stamped

    // Larger than the texture: not placed, region left alone.
    rect untouched;
    // A marker value, to show that a failed request does not write to the region.
    untouched.x_min = 7;
    EXPECT_FALSE(cache->get_glyph_region('W', face, 60, plain, untouched));
    EXPECT_EQ(untouched.x_min, 7);
}

TEST_F(GlyphProvider, FontsInMemoryAreReadThroughThePlayersFileOpener)
{
    // Static for the sake of the opener below, a lambda without captures that still needs the
    // bytes and a place to note the path.
    static std::vector<uint8_t> s_font;
    static std::string s_opened;
    s_font = test::readBytes(kSans);
    register_file_opener_callback([](const char* path) {
        s_opened = path;
        return test::MovieFiles::open(s_font);
    });
    // The last argument chooses how the file is read: true goes through the registered opener,
    // false leaves it to the path itself.
    glyph_provider fromMemory(0, 0, true);
    glyph_provider fromFile(0, 0, false);
    float a = 0, b = 0;
    ASSERT_NE(fromMemory.get_char_image('k', "Sans", false, false, 17, nullptr, &a), nullptr);
    ASSERT_NE(fromFile.get_char_image('k', "Sans", false, false, 17, nullptr, &b), nullptr);
    EXPECT_EQ(s_opened, kSans);
    EXPECT_EQ(a, b);
    // Neither provider has a cache, so each made one bitmap, in the order of the calls above.
    // Equal pixels show that the two ways of reading give the same face.
    EXPECT_EQ(Handler.Bitmaps[0].Pixels, Handler.Bitmaps[1].Pixels);

    // Without an opener, a provider that reads from memory has no way to get the bytes, so the
    // face fails and the usual error is logged.
    register_file_opener_callback(nullptr);
    glyph_provider noOpener(0, 0, true);
    EXPECT_EQ(noOpener.get_face_entity("Sans", false, false), nullptr);
    EXPECT_EQ(s_log.back(), std::string("some error opening font '") + kSans + "'\n");
}

TEST_F(GlyphProvider, GlyphsFarLargerThanTheEmAreRefusedBeforeTheyAreDrawn)
{
    // 'A' is a square of side units, at 1000 units to the em.
    struct Case
    {
        int side;
        bool drawn;
    };
    const glyph_texture_cache::filter_info plain;
    // At 40 pixels to the em, 600 units are 600 * 40 / 1000 = 24 pixels, which is drawn. 30000
    // units are thirty times the em and are refused.
    for (const Case c : {Case{600, true}, Case{30000, false}}) {
        serveFontFromMemory(test::tinyTrueTypeFont(c.side));
        // Emptied for each case so that the count below covers this provider alone. It is checked
        // before the cached provider exists, so no texture made for that one can be counted.
        Handler.Bitmaps.clear();
        glyph_provider own(0, 0, true);
        EXPECT_EQ(own.get_char_image('A', "Tiny", false, false, 40, nullptr, nullptr) != nullptr,
                  c.drawn)
            << c.side;
        // 30000 units at 40 pixels would be 1200 pixels square.
        EXPECT_EQ(Handler.Bitmaps.size(), c.drawn ? 1u : 0u) << c.side;

        // The same limit is tried through the cache: 24 pixels fit a 64 x 64 texture and 1200 do
        // not.
        glyph_provider cached(64, 64, true);
        rect region;
        EXPECT_EQ(cached.get_texture_cache()->get_glyph_region(
                      'A', cached.get_face_entity("Tiny", false, false), 40, plain, region),
                  c.drawn)
            << c.side;
    }
    register_file_opener_callback(nullptr);
}

TEST_F(GlyphProvider, GlyphOfRowsButNoColumnsGivesABlankImage)
{
    // 'A' as a bar 600 units tall and no units wide: FreeType renders its 24
    // rows at 40 pixels without a buffer, there being no columns to hold.
    serveFontFromMemory(test::tinyTrueTypeFont(600, 0));
    glyph_provider provider(0, 0, true);
    rect placement;
    ASSERT_NE(provider.get_char_image('A', "Tiny", false, false, 40, &placement, nullptr),
              nullptr);
    ASSERT_EQ(Handler.Bitmaps.size(), 1u);
    const test::RecordingRenderHandler::Bitmap& b = Handler.Bitmaps.back();
    // With no columns the width still comes out as 4 and not 0, and the 24 rows are rounded up to
    // 32.
    EXPECT_EQ(b.Width, 4);
    EXPECT_EQ(b.Height, 32);
    // Starts at 3 and steps by 4 to visit the alpha bytes, so i / 4 in the message is the pixel's
    // index.
    for (size_t i = 3; i < b.Pixels.size(); i += 4)
        ASSERT_EQ(b.Pixels[i], 0) << i / 4;
    // 0 columns of 4 give 0, and 24 rows of 32 give 0.75: the placement keeps the glyph's true
    // height although there is nothing to see.
    EXPECT_EQ(placement.x_max, 0.0f);
    EXPECT_FLOAT_EQ(placement.y_max, 24.0f / 32);
    register_file_opener_callback(nullptr);
}
