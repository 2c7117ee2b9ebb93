/*
 * Checks how the glyph texture is divided into regions, reclaimed when full, reset and unlocked.
 * Regions are measured in blocks of 16 pixels; a request takes the corner of a free region and the
 * rest goes back to the free list as strips. The tests read the cache's own lists, m_available for
 * free regions and m_used for those filed under a key, and compare them as pixel rectangles. The
 * render handler has to exist before a cache is built, because the constructor creates its bitmap
 * through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "swf/base/rect.h"
#include "swf/movie/player_context.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "swf/text/texture_cache.h"
#include "tests/support/RecordingRenderHandler.h"

using namespace swfplayer;

namespace
{

struct Area
{
    int x, y, w, h; // pixels

    bool operator==(const Area& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lets a failed comparison print the rectangle in readable form, such as "32,0 480x32".
std::ostream& operator<<(std::ostream& os, const Area& a)
{
    return os << a.x << "," << a.y << " " << a.w << "x" << a.h;
}

Area areaOf(const texture_cache& cache, const texture_cache::region* r)
{
    rect out;
    cache.get_region_rect(r, &out);
    return {int(out.x_min), int(out.y_min), int(out.x_max - out.x_min),
            int(out.y_max - out.y_min)};
}

std::vector<Area> freeAreas(const texture_cache& cache)
{
    // Keeps the order of m_available, so the comparisons also fix the order in which strips are
    // added.
    std::vector<Area> areas;
    for (const texture_cache::region* r : cache.m_available)
        areas.push_back(areaOf(cache, r));
    return areas;
}

texture_cache::key keyOf(uint32_t code)
{
    texture_cache::key k;
    k.m_code = code;
    return k;
}

//! Takes a free region of w x h pixels, stamps it and files it under code.
texture_cache::region* fill(texture_cache& cache, int w, int h, uint32_t code)
{
    // Returns null and files nothing when no free region is large enough. Otherwise the stamp
    // rises with each call, so the region filled first counts as the oldest.
    texture_cache::region* r = cache.find_available_region(w, h);
    if (r) {
        r->m_timestamp = cache.m_timestamp++;
        cache.m_used.set(keyOf(code), r);
    }
    return r;
}

class TextureCache : public ::testing::Test
{
protected:
    test::RecordingRenderHandler Handler;
};

} // namespace

TEST(TextureCacheSize, RegionSizesRiseToWholeBlocks)
{
    struct Case
    {
        int w, h, wantW, wantH;
    };
    // Zero and negative sizes still take one block. INT32_MAX cannot be rounded up without
    // overflow, so it goes down to the last whole block, 2147483632.
    for (const Case c : {Case{1, 17, 16, 32}, Case{0, 0, 16, 16}, Case{16, 32, 16, 32},
                         Case{-5, 33, 16, 48}, Case{INT32_MAX, 1, INT32_MAX / 16 * 16, 16}}) {
        int w = c.w, h = c.h;
        texture_cache::get_region_size_requirement(&w, &h);
        EXPECT_EQ(w, c.wantW) << c.w;
        EXPECT_EQ(h, c.wantH) << c.h;
    }
}

TEST_F(TextureCache, TakingARegionSplitsTheRestIntoRightAndBelowStrips)
{
    texture_cache cache(500, 512, 1); // widths rise to whole blocks
    ASSERT_EQ(cache.get_width(), 512);
    EXPECT_EQ(freeAreas(cache), (std::vector<Area>{{0, 0, 512, 512}}));
    ASSERT_EQ(Handler.Bitmaps.size(), 1u);
    EXPECT_EQ(Handler.Bitmaps[0].Width, 512);

    int w = 20, h = 20;
    texture_cache::get_region_size_requirement(&w, &h);
    texture_cache::region* r = cache.find_available_region(w, h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(areaOf(cache, r), (Area{0, 0, 32, 32}));
    // The strip on the right is only as tall as the region taken, 480 x 32, while the one below
    // keeps the full width, 512 x 480.
    EXPECT_EQ(freeAreas(cache), (std::vector<Area>{{32, 0, 480, 32}, {0, 32, 512, 480}}));

    // The narrowest free region that holds a request is split, not the first.
    texture_cache::region* s = cache.find_available_region(32, 32);
    EXPECT_EQ(areaOf(cache, s), (Area{32, 0, 32, 32}));
    EXPECT_EQ(cache.find_available_region(528, 16), nullptr);
}

TEST_F(TextureCache, FullTextureReclaimsOldestLargeEnoughRegionAndResetEmptiesIt)
{
    texture_cache cache(64, 32, 1); // 4 x 2 blocks
    ASSERT_NE(fill(cache, 32, 32, 1), nullptr); // oldest, 2 x 2 blocks
    ASSERT_NE(fill(cache, 16, 32, 2), nullptr); // younger, 1 x 2: fits a 16 x 32 request tightly
    ASSERT_NE(fill(cache, 16, 32, 3), nullptr);
    EXPECT_EQ(cache.find_available_region(16, 16), nullptr);

    // Age decides before fit: the 32 x 32 region is taken and split although a younger one matches
    // 16 x 32 exactly. Its old key is removed, so a lookup cannot find a region that now holds
    // something else.
    texture_cache::region* r = cache.find_used_region(16, 32);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(areaOf(cache, r), (Area{0, 0, 16, 32}));
    EXPECT_FALSE(cache.m_used.get(keyOf(1), nullptr));
    EXPECT_TRUE(cache.m_used.get(keyOf(2), nullptr));
    // The reclaimed region's remainder became free.
    EXPECT_EQ(freeAreas(cache), (std::vector<Area>{{16, 0, 16, 32}}));
    // The regions still in use are 16 x 32 each, and neighbours are not joined to satisfy a larger
    // request.
    EXPECT_EQ(cache.find_used_region(64, 32), nullptr);

    const uint64_t before = cache.m_timestamp;
    cache.reset();
    // A reset moves the stamp forward instead of starting again from zero.
    EXPECT_EQ(cache.m_timestamp, before + 1);
    EXPECT_EQ(cache.m_used.size(), 0);
    EXPECT_EQ(freeAreas(cache), (std::vector<Area>{{0, 0, 64, 32}}));
}

TEST_F(TextureCache, UnlockAllUnlocksOnlyLockedGlyphCaches)
{
    player_context context;
    texture_cache::unlock_all(&context); // no providers
    texture_cache::unlock_all(nullptr);
    glyph_provider provider(64, 64, false);
    context.m_glyph_provider = &provider;
    texture_cache::unlock_all(&context);
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "unlock"), 0);

    glyph_texture_cache* cache = provider.get_texture_cache();
    // A non-null m_locked_pixels marks the cache as locked. unlock_all unlocks the bitmap once and
    // clears the pointer, while the earlier calls on an unlocked cache, an empty context and null
    // did nothing.
    cache->m_locked_pixels = cache->m_bitmap->lock();
    texture_cache::unlock_all(&context);
    EXPECT_EQ(cache->m_locked_pixels, nullptr);
    EXPECT_EQ(std::count(Handler.Calls.begin(), Handler.Calls.end(), "unlock"), 1);
    context.m_glyph_provider = nullptr;
}
