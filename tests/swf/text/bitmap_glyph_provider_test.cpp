/*
 * Checks how a provider turns a font name and style into a shared font entity, and how that entity
 * hands out glyphs. A hook registered for the whole program answers with a file path, and the
 * provider makes an entity when the path and the file suit it. Answers are remembered per name and
 * style, failures included, while entities are shared per path. Glyph images also need a texture
 * cache, which has to be created on the provider before the first glyph is asked for.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "swf/base/rect.h"
#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/fnt/BitmapFont.h"

using namespace swfplayer;
using tools::fnt::BitmapFont;

namespace
{

std::map<std::string, int> s_asked;

//! Answers the hook's paths by name and style; "None" has no file at all.
bool fontFile(const char* name, bool bold, bool italic, char* path, int size)
{
    const std::string key = std::string(name) + (bold ? "B" : "") + (italic ? "I" : "");
    // Counts the request before the outcome is known, so that names without a file are counted
    // too.
    ++s_asked[key];
    const std::string n = name;
    const char* file = n == "Pixel" || n == "Alias" ? "fonts/pixel.fnt"
                       : n == "Upper"               ? "fonts/PIXEL.FNT"
                       : n == "Vector"              ? "fonts/vector.ttf"
                       : n == "Sizeless"            ? "fonts/sizeless.fnt"
                                                    : nullptr;
    if (!file)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", file);
    return true;
}

//! An 8 x 8 cell from 'A' whose glyphs start at column 2 and end at column 5.
BitmapFont pixelFont()
{
    BitmapFont f;
    f.Width = 8;
    f.Height = 8;
    f.Baseline = 6;
    f.FontSize = 8;
    f.AdvanceBase = 1;
    f.FirstCode = 'A';
    for (uint32_t c = 0; c < 3; ++c)
        f.addGlyph(2, 5, std::vector<uint32_t>(64, 0xFF000000 | c));
    return f;
}

class BitmapGlyphProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_asked.clear();
        register_fontfile_callback(fontFile);
        Files.add("fonts/pixel.fnt", pixelFont().bytes());
        Files.add("fonts/PIXEL.FNT", pixelFont().bytes());
        BitmapFont sizeless = pixelFont();
        sizeless.FontSize = 0;
        Files.add("fonts/sizeless.fnt", sizeless.bytes());
    }
    // The hook is global state, so it has to be taken out again or the next fixture would inherit
    // it.
    void TearDown() override { register_fontfile_callback(nullptr); }

    test::RecordingRenderHandler Handler;
    test::MovieFiles Files;
};

} // namespace

TEST_F(BitmapGlyphProvider, OnlyFntPathsGiveEntitiesAndTheHookIsAskedOncePerKey)
{
    default_bitmap_glyph_provider provider(true);
    bitmap_font_entity* pixel = provider.get_font_entity("Pixel", false, false);
    ASSERT_NE(pixel, nullptr);
    EXPECT_STREQ(pixel->m_file_name.c_str(), "fonts/pixel.fnt");
    EXPECT_EQ(provider.get_font_entity("PIXEL", false, false), pixel); // keys ignore case
    EXPECT_EQ(provider.get_font_entity("Alias", false, false), pixel); // one file, one entity
    // Bold italic is a key of its own and asks the hook again, but the path that comes back
    // already has an entity.
    EXPECT_EQ(provider.get_font_entity("Pixel", true, true), pixel);
    EXPECT_NE(provider.get_font_entity("Upper", false, false), nullptr);
    EXPECT_NE(provider.get_font_entity("Upper", false, false), pixel);
    // The second round has to be answered from the remembered failure, or the counts below would
    // be 2.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(provider.get_font_entity("Vector", false, false), nullptr);
        EXPECT_EQ(provider.get_font_entity("None", false, true), nullptr);
        // A font size of 0 would divide by 0: such a file gives no entity.
        EXPECT_EQ(provider.get_font_entity("Sizeless", false, false), nullptr);
    }
    EXPECT_EQ(s_asked, (std::map<std::string, int>{{"Pixel", 1},
                                                   {"Alias", 1},
                                                   {"PixelBI", 1},
                                                   {"Upper", 1},
                                                   {"Vector", 1},
                                                   {"NoneI", 1},
                                                   {"Sizeless", 1}}));
}

TEST_F(BitmapGlyphProvider, GlyphsArePlacedInTheirCacheRegionOnlyWithACache)
{
    default_bitmap_glyph_provider bare(false);
    rect placement;
    float advance = 0;
    EXPECT_EQ(
        bare.get_font_entity("Pixel", false, false)->get_char_image('A', 8, &placement, &advance),
        nullptr);
    EXPECT_EQ(Files.logged("bitmap texture cache not initialized\n"), 1);

    default_bitmap_glyph_provider provider(true);
    provider.create_texture_cache(64, 0); // both sizes are needed
    EXPECT_EQ(provider.get_texture_cache(), nullptr);
    provider.create_texture_cache(64, 64);
    ASSERT_NE(provider.get_texture_cache(), nullptr);
    bitmap_font_entity* e = provider.get_font_entity("Pixel", false, false);
    for (int pass = 0; pass < 2; ++pass) { // the second answers from the glyph table
        EXPECT_EQ(e->get_char_image('B', 8, &placement, &advance),
                  provider.get_texture_cache()->m_bitmap.get_ptr());
        // A 9 x 9 region rounds up to 16 x 16.
        EXPECT_FLOAT_EQ(placement.x_max, 0.5f);
        EXPECT_FLOAT_EQ(placement.y_max, 0.5f);
        // x_min and y_min carry the glyph's left column and baseline as parts of the region, not
        // its corner: 2 / 16 = 0.125 and 6 / 16 = 0.375. The far sides are the 8-pixel cell over
        // 16.
        EXPECT_FLOAT_EQ(placement.x_min, 0.5f * 2 / 8);
        EXPECT_FLOAT_EQ(placement.y_min, 6.0f / 8 * 0.5f);
        // (1 + 1 + 5 - 2) x 1024 / (8 x 20) = 32 pixels of 1024ths, x 20.
        EXPECT_FLOAT_EQ(advance, 32 * 20);
    }
    // Both passes asked for the same code and size, so the table holds one entry.
    EXPECT_EQ(e->m_glyphs.size(), 1);
    // 65544 has 8 in its low 16 bits. If the size were cut to 16 bits before the range check, it
    // would match the glyph already stored for size 8.
    for (int size : {0, -1, 32768, 65536 + 8})
        EXPECT_EQ(e->get_char_image('B', size, &placement, &advance), nullptr) << size;
    EXPECT_EQ(e->get_char_image('D', 8, &placement, &advance), nullptr);
}
