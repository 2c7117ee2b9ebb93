/*
 * Checks how glyph images are packed into a shared texture and how they get from there to the
 * screen. A request names a code, a font entity and a pixel size; a new glyph gets its own region,
 * filled through the locked pixel memory, and a full cache is flushed, emptied and tried once
 * more. The texture must be unlocked before it is drawn. The first tests use a recording handler
 * and read the pixels directly, while the last one draws a text run and reads back the surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "swf/base/rect.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/font.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/text.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/fnt/BitmapFont.h"

using namespace swfplayer;
using tools::fnt::BitmapFont;

namespace
{

bool cacheFontFile(const char* name, bool, bool, char* path, int size)
{
    // A name maps to the file of that name whatever the style, so the tests choose a font by its
    // file.
    std::snprintf(path, static_cast<size_t>(size), "%s.fnt", name);
    return true;
}

class BitmapGlyphTextureCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        register_fontfile_callback(cacheFontFile);
        // 'a': 2 x 2 pixels of four colours; 'b': one colour; 'c' a cell too wide for the cache.
        BitmapFont small;
        small.Width = 2;
        small.Height = 2;
        small.FirstCode = 'a';
        small.addGlyph(0, 1, {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00})
            .addGlyph(0, 1, {0x01020304, 0x01020304, 0x01020304, 0x01020304});
        Files.add("small.fnt", small.bytes());
        BitmapFont wide;
        // 40 is wider than the 32 or 16 pixels of this fixture's caches, so emptying a cache
        // cannot make room for it.
        wide.Width = 40;
        wide.Height = 1;
        wide.FirstCode = 'c';
        wide.addGlyph(0, 39, std::vector<uint32_t>(40, 0xFFFFFFFF));
        Files.add("wide.fnt", wide.bytes());
    }
    void TearDown() override { register_fontfile_callback(nullptr); }

    //! The RGBA bytes of a texture pixel.
    static std::vector<int> texel(texture_cache* cache, int x, int y)
    {
        // Pixels take four bytes, row after row: in a cache 32 wide, (17, 1) starts at byte (32 +
        // 17) x 4 = 196. The cache has to be locked, as this reads through its locked pointer.
        const unsigned char* p = cache->m_locked_pixels + (y * cache->get_width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    test::RecordingRenderHandler Handler;
    test::MovieFiles Files;
};

} // namespace

TEST_F(BitmapGlyphTextureCache, PixelsGoIntoTheRegionLeastSignificantByteFirst)
{
    default_bitmap_glyph_provider provider(true);
    provider.create_texture_cache(32, 16);
    bitmap_glyph_texture_cache* cache = provider.get_texture_cache();
    bitmap_font_entity* e = provider.get_font_entity("small", false, false);
    rect a, b;
    ASSERT_TRUE(cache->get_glyph_region('a', e, 8, a));
    // Dirties the whole texture, 32 x 16 x 4 = 2048 bytes. The request above leaves the pixels
    // locked for this, and the reset below makes the cache drop its entry, so the next request has
    // to write the region again.
    std::fill(cache->m_locked_pixels, cache->m_locked_pixels + 32 * 16 * 4, 0xEE);
    cache->reset();
    ASSERT_TRUE(cache->get_glyph_region('a', e, 8, a)); // fills afresh, clearing its region
    ASSERT_TRUE(cache->get_glyph_region('b', e, 8, b));
    EXPECT_EQ(std::vector<float>({a.x_min, a.x_max, a.y_min, a.y_max}),
              std::vector<float>({0, 16, 0, 16}));
    EXPECT_EQ(std::vector<float>({b.x_min, b.x_max, b.y_min, b.y_max}),
              std::vector<float>({16, 32, 0, 16}));
    EXPECT_EQ(texel(cache, 0, 0), (std::vector<int>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(texel(cache, 1, 0), (std::vector<int>{0x88, 0x77, 0x66, 0x55}));
    EXPECT_EQ(texel(cache, 0, 1), (std::vector<int>{0xCC, 0xBB, 0xAA, 0x99}));
    EXPECT_EQ(texel(cache, 1, 1), (std::vector<int>{0x00, 0xFF, 0xEE, 0xDD}));
    // (2, 0) and (15, 15) belong to the region but not to the 2 x 2 image, so the 0xEE must be
    // gone from them too.
    EXPECT_EQ(texel(cache, 2, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(texel(cache, 15, 15), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(texel(cache, 17, 1), (std::vector<int>{4, 3, 2, 1}));
    // Keys hold the pixel size too.
    EXPECT_EQ(cache->m_used.size(), 2);
    // Size 9 makes a third key, and two regions of 16 x 16 already fill the 32 x 16 texture.
    ASSERT_TRUE(cache->get_glyph_region('a', e, 9, a));
    EXPECT_EQ(cache->m_used.size(), 1); // the full cache was flushed and reset

    player_context context;
    context.m_bitmap_glyph_provider = &provider;
    texture_cache::unlock_all(&context);
    EXPECT_EQ(cache->m_locked_pixels, nullptr);
    EXPECT_EQ(Handler.Calls.back(), "unlock");
    // The provider is a local of the test and the context just borrows it, so the pointer is taken
    // back before the two are destroyed.
    context.m_bitmap_glyph_provider = nullptr;
}

TEST_F(BitmapGlyphTextureCache, AFullCacheIsFlushedAndResetOnceThenGivesUp)
{
    default_bitmap_glyph_provider provider(false);
    provider.create_texture_cache(16, 16);
    bitmap_glyph_texture_cache* cache = provider.get_texture_cache();
    bitmap_font_entity* e = provider.get_font_entity("small", false, false);
    rect r;
    ASSERT_TRUE(cache->get_glyph_region('a', e, 8, r));
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "flush"), 0);
    // One region fills the 16 x 16 cache, so 'b' pushes 'a' out: one flush, then a reset, then the
    // glyph goes into the empty texture.
    ASSERT_TRUE(cache->get_glyph_region('b', e, 8, r));
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "flush"), 1);
    EXPECT_EQ(cache->m_used.size(), 1);

    // Too wide even for an empty cache, and codes the font lacks: no region,
    // and the rectangle is left as it was.
    bitmap_font_entity* wide = provider.get_font_entity("wide", false, false);
    r = rect{1, 2, 3, 4};
    EXPECT_FALSE(cache->get_glyph_region('c', wide, 8, r));
    EXPECT_FALSE(cache->get_glyph_region('z', e, 8, r));
    EXPECT_FALSE(cache->get_glyph_region('a', nullptr, 8, r));
    EXPECT_EQ(std::vector<float>({r.x_min, r.x_max, r.y_min, r.y_max}),
              std::vector<float>({1, 2, 3, 4}));
}

namespace
{

//! Draws through the engine's render handler on the headless GL surface.
class BitmapGlyphDrawing : public test::MovieDrawTest
{
protected:
    void SetUp() override
    {
        MovieDrawTest::SetUp();
        register_fontfile_callback(cacheFontFile);
    }
    void TearDown() override
    {
        register_fontfile_callback(nullptr);
        MovieDrawTest::TearDown();
    }
};

} // namespace

TEST_F(BitmapGlyphDrawing, GlyphRecordsDrawTheCachedImageInTheRunColour)
{
    // 'A' in an 8 x 8 cell standing on its bottom row: its left half ink, its right half clear.
    BitmapFont pixel;
    pixel.Width = 8;
    pixel.Height = 8;
    pixel.Baseline = 8;
    pixel.FirstCode = 'A';
    std::vector<uint32_t> half(64, 0);
    // i % 8 is the column, so columns 0 to 3 are white ink and 4 to 7 are clear. White ink takes
    // on the run's colour when drawn.
    for (int i = 0; i < 64; ++i)
        half[i] = i % 8 < 4 ? 0xFFFFFFFF : 0;
    pixel.addGlyph(0, 7, half);
    Files.add("Pixel.fnt", pixel.bytes());

    player_context context;
    default_bitmap_glyph_provider bitmaps(true);
    bitmaps.create_texture_cache(64, 64);
    context.m_bitmap_glyph_provider = &bitmaps;
    Handler->set_context(&context);
    {
        // The block releases the player, font, character and records before the context lets go of
        // the provider.
        smart_ptr<player> owner = SWF_NEW player(&context);
        smart_ptr<font> f = SWF_NEW font(owner.get_ptr());
        f->m_name = "Pixel";
        f->m_name.get_hash();
        smart_ptr<character> ch = SWF_NEW character(owner.get_ptr(), nullptr, 1);

        // One run of 8-pixel text, its baseline at (10, 20) pixels.
        array<text_glyph_record> records;
        records.resize(1);
        text_glyph_record& run = records[0];
        run.m_font = f;
        run.m_color = rgba(255, 0, 0, 255);
        // Lengths in the run count 20 units to the pixel, so 8 x 20 is a text height of 8 pixels.
        run.m_text_height = 8 * 20;
        run.m_has_x_offset = run.m_has_y_offset = true;
        run.m_x_offset = 10 * 20;
        run.m_y_offset = 20 * 20;
        run.m_glyphs.resize(1);
        ASSERT_TRUE(f->get_glyph(&run.m_glyphs[0], 'A', 8));
        // Makes sure that the glyph refers to the cache's texture, so the pixels read below really
        // test the cached image.
        ASSERT_EQ(run.m_glyphs[0].m_bitmap.get_ptr(),
                  bitmaps.get_texture_cache()->m_bitmap.get_ptr());

        clearScreen();
        Handler->begin_display(rgba(), 0, 0, Width, Height, 0, Width * 20.f, 0, Height * 20.f);
        display_glyph_records(nullptr, ch.get_ptr(), records, nullptr, nullptr, 0, 0, 0);
        Handler->end_display();
        EXPECT_EQ(bitmaps.get_texture_cache()->m_locked_pixels, nullptr); // unlocked to draw

        const test::SPixel red{255, 0, 0, 255};
        const test::SPixel black{0, 0, 0, 0}; // the cleared screen
        // With the baseline at y 20, the cell covers x 10 to 17 and y 12 to 19, and its ink x 10
        // to 13. (12, 19) is thus in the last row above the baseline.
        EXPECT_EQ(readPixel(11, 13), red);
        EXPECT_EQ(readPixel(12, 19), red);
        EXPECT_EQ(readPixel(16, 16), black); // the clear half
        EXPECT_EQ(readPixel(11, 10), black); // above the cell
        EXPECT_EQ(readPixel(11, 21), black); // below the baseline
        EXPECT_EQ(readPixel(8, 16), black);
    }
    // The handler outlives this test's local context, so it must not keep a pointer to it.
    Handler->set_context(nullptr);
    context.m_bitmap_glyph_provider = nullptr;
}
