/*
 * Builds font tags from a small spec, reads them back through the player's own parser and checks
 * the names, metrics, codes and glyphs that result. A spec goes through bodyOf to tag bytes and
 * through readFont to a font, and get_glyph then shows which source answered. Fonts read without
 * an owner answer from their outlines. With an owner whose context holds providers, bitmap fonts
 * are asked first, then TrueType faces, then the outlines. The tests that load whole movies send
 * the same tags through the registered loaders instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/font.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/fnt/BitmapFont.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Font.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::Font;
using tools::swf::Shape;

namespace
{

//! A font read from one tag body (after the id) of the given type.
smart_ptr<font> readFont(uint16_t type, const std::vector<uint8_t>& body, player* owner = nullptr)
{
    // The body is wrapped in a real tag header, so open_tag gives the parser a true end position
    // to stop at.
    bq_file* file = test::MovieFiles::open(tools::swf::BitWriter().tag(type, body, true).take());
    smart_ptr<font> f = SWF_NEW font(owner);
    {
        // The inner block ends the stream's life before the file it reads from is deleted.
        stream in(file);
        in.open_tag();
        f->read(&in, type, nullptr);
        in.close_tag();
    }
    delete file;
    return f;
}

// Gives the tag content without an id, which is what readFont passes on. The truncation test
// relies on this to cut the body at any byte.
std::vector<uint8_t> bodyOf(const Font& f)
{
    tools::swf::BitWriter w;
    f.write(w);
    return w.take();
}

// The two glyphs differ in advance (420 and 310) so that a lookup returning the wrong index shows
// up in the advance too. Glyph order is the order of the addGlyph calls: first is index 0, second
// is index 1.
Font twoGlyphFont(uint16_t type, uint16_t first, uint16_t second)
{
    Font f;
    f.TagType = type;
    f.Name = "Menu";
    f.Italic = true;
    f.addGlyph(first, Shape::filledRect({0, 400, -600, 0}, {}), 420);
    f.addGlyph(second, Shape::filledRect({0, 300, -500, 0}, {}), 310);
    f.KerningPairs.push_back({first, second, -25});
    f.KerningPairs.push_back({first, second, -30}); // a repeated pair keeps the last
    return f;
}

// Answers with one face whatever the name and style, so a spec called "Menu" still gets a TrueType
// face.
bool fontTestFile(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size),
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

} // namespace

TEST(Font, DefineFont2ReadsCodesLayoutAndKerningInTheirWidths)
{
    struct Case
    {
        uint16_t type, first, second;
    };
    // 'A' and 'V' fit in one byte, while 0x263A and 0x3042 do not, so the cases cover narrow and
    // wide codes in type 48 and a wide code in type 75.
    for (const Case c : {Case{48, 'A', 'V'}, Case{48, 0x263A, 'V'}, Case{75, 'A', 0x3042}}) {
        smart_ptr<font> f = readFont(c.type, bodyOf(twoGlyphFont(c.type, c.first, c.second)));
        EXPECT_STREQ(f->get_name().c_str(), "Menu");
        EXPECT_TRUE(f->is_italic());
        EXPECT_FALSE(f->is_bold());
        ASSERT_EQ(f->get_glyph_count(), 2) << c.first;
        EXPECT_NE(f->get_glyph_by_index(1), nullptr);
        // Index 2 is one past the last glyph. It and -1 must give null instead of reaching outside
        // the glyph array.
        EXPECT_EQ(f->get_glyph_by_index(2), nullptr);
        EXPECT_EQ(f->get_glyph_by_index(-1), nullptr);
        EXPECT_EQ(f->get_kerning_adjustment(c.first, c.second), -30) << c.first;
        // Kerning pairs are ordered: the entry for first then second says nothing about second
        // then first.
        EXPECT_EQ(f->get_kerning_adjustment(c.second, c.first), 0);
        EXPECT_EQ(f->m_ascent, 800);
        EXPECT_EQ(f->m_descent, 200);
        // With no owner there is no provider to ask, so the glyph comes from the outlines with its
        // table index and its advance as written.
        smart_ptr<glyph> g = SWF_NEW glyph;
        ASSERT_TRUE(f->get_glyph(g.get_ptr(), c.second, 12));
        EXPECT_EQ(g->m_glyph_index, 1);
        EXPECT_EQ(g->m_advance, 310);
        EXPECT_EQ(g->m_shape.get_ptr(), f->get_glyph_by_index(1));
        EXPECT_FALSE(f->get_glyph(g.get_ptr(), 'Z', 12));
    }
}

TEST(Font, AdvancesWithoutLayoutAndWithAlignmentZones)
{
    struct Case
    {
        bool layout, zones;
        float advance;
    };
    // Outline advances stand as read; only device and default advances scale.
    for (const Case c : {Case{true, false, 420}, Case{true, true, 420}, Case{false, false, 512},
                         Case{false, true, 512 * 20}}) {
        Font spec = twoGlyphFont(75, 'A', 'B');
        spec.HasLayout = c.layout;
        smart_ptr<font> f = readFont(75, bodyOf(spec));
        if (c.zones) {
            // Hint 1, then per glyph one zone pair of half floats and the mask byte.
            tools::swf::BitWriter w;
            // The hint is in the top two bits: 0x40 >> 6 = 1.
            w.u8(0x40);
            for (int i = 0; i < 2; ++i)
                w.u8(1).u16(0x3C00).u16(0x4000).u8(0x03);
            bq_file* file = test::MovieFiles::open(w.take());
            stream in(file);
            f->read_font_alignzones(&in, 73);
            delete file;
            EXPECT_EQ(f->m_csm_table_hint, 1);
            ASSERT_EQ(f->m_zone_table.size(), 2);
            // The second half float, 0x4000, has exponent bits 16 and no fraction. With bias 16
            // that is 2^(16 - 16) = 1.0, where the usual bias of 15 would give 2.0.
            EXPECT_EQ(f->m_zone_table[1].m_zone_data[0].m_range, 1.0f); // FLOAT16 has bias 16
        }
        smart_ptr<glyph> g = SWF_NEW glyph;
        ASSERT_TRUE(f->get_glyph(g.get_ptr(), 'A', 12));
        EXPECT_EQ(g->m_advance, c.advance) << c.layout << c.zones;
    }
}

TEST(Font, TruncatedAndInconsistentTagsGiveNoCodeTable)
{
    const std::vector<uint8_t> whole = bodyOf(twoGlyphFont(48, 'A', 'V'));
    // Cuts the body at each length from empty to one byte short, so the end falls inside each
    // field in turn.
    for (size_t n = 0; n < whole.size(); ++n) {
        smart_ptr<font> f = readFont(48, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        smart_ptr<glyph> g = SWF_NEW glyph;
        // Whatever was read, nothing reads past the tag.
        if (f->get_glyph(g.get_ptr(), 'A', 12)) {
            // A cut tag may still yield a usable glyph, but its index must be one of the two that
            // the whole tag defines.
            EXPECT_LE(g->m_glyph_index, 1);
        }
    }
    // A glyph count far beyond the tag sizes nothing.
    smart_ptr<font> huge = readFont(48, {0x00, 0x00, 0x01, 'F', 0xFF, 0xFF, 0x04, 0x00});
    EXPECT_EQ(huge->get_glyph_count(), 0);
    // DefineFont: a first offset of 0 is an empty font; a count past the tag is refused.
    EXPECT_EQ(readFont(10, {0x00, 0x00})->get_glyph_count(), 0);
    // The first offset is 0x2000 = 8192. At two bytes per offset it would mean 4096 glyphs, in a
    // body of four bytes.
    EXPECT_EQ(readFont(10, {0x00, 0x20, 0x02, 0x00})->get_glyph_count(), 0);
    Font first;
    first.TagType = 10;
    // The second glyph has an empty shape and must still be counted.
    first.addGlyph('a', Shape::filledRect({0, 100, -100, 0}, {}), 0).addGlyph('b', Shape(), 0);
    smart_ptr<font> two = readFont(10, bodyOf(first));
    EXPECT_EQ(two->get_glyph_count(), 2);
    EXPECT_NE(two->get_glyph_by_index(0), nullptr);
}

TEST(Font, FontInfoGivesNameStyleAndCodes)
{
    Font spec;
    spec.TagType = 10;
    spec.Name = "Info";
    spec.Bold = true;
    // DefineFont holds shapes but no codes, so the lookup of 0x263A below depends on the info tag
    // having supplied the code table.
    spec.addGlyph(0x263A, Shape(), 0).addGlyph('b', Shape(), 0);
    smart_ptr<font> f = readFont(10, bodyOf(spec));
    // Both tag types are read into the same font, so the second pass also shows that a font which
    // already has codes can take a new table.
    for (uint16_t tag : {13, 62}) {
        tools::swf::BitWriter w;
        spec.writeInfo(w, tag);
        bq_file* file = test::MovieFiles::open(w.take());
        stream in(file);
        f->read_font_info(&in, tag);
        delete file;
        EXPECT_STREQ(f->get_name().c_str(), "Info");
        EXPECT_TRUE(f->is_bold());
        smart_ptr<glyph> g = SWF_NEW glyph;
        ASSERT_TRUE(f->get_glyph(g.get_ptr(), 0x263A, 10)) << tag;
        EXPECT_EQ(g->m_glyph_index, 0);
    }
}

TEST(Font, DeviceGlyphsComeFirstFromTheContextsTrueTypeProvider)
{
    test::RecordingRenderHandler handler;
    register_fontfile_callback(fontTestFile);
    player_context context;
    glyph_provider provider(128, 128, false);
    // The provider is a local declared after the context and is destroyed before it, which is why
    // the pointer is cleared at the end of the test.
    context.m_glyph_provider = &provider;
    {
        // This block destroys the player, the font and the glyph while the provider they use is
        // still alive.
        smart_ptr<player> owner = SWF_NEW player(&context);
        smart_ptr<font> f = readFont(48, bodyOf(twoGlyphFont(48, 'A', 'V')), owner.get_ptr());
        smart_ptr<glyph> g = SWF_NEW glyph;
        ASSERT_TRUE(f->get_glyph(g.get_ptr(), 'A', 20));
        // An index of -1 marks a glyph that came from a provider and has no entry in the font's
        // own table.
        EXPECT_EQ(g->m_glyph_index, -1);
        EXPECT_EQ(g->m_bitmap.get_ptr(), provider.get_texture_cache()->m_bitmap.get_ptr());
        EXPECT_EQ(g->m_fe, provider.get_face_entity("Menu", false, true));
        // 1401 font units at 2048 to the em are 700.5 in 1024ths. The tolerance, 1024 / 20 = 51.2,
        // is one pixel at size 20.
        EXPECT_NEAR(g->m_advance, 1401 * 1024.0 / 2048, 1024.0 / 20); // DejaVu's 'A'
        EXPECT_EQ(f->get_units_per_em(), 2048);
        EXPECT_GT(f->get_height(), 2048);
        // A code the face lacks falls back to the outlines, then fails.
        EXPECT_FALSE(f->get_glyph(g.get_ptr(), 0xE000, 20));
    }
    context.m_glyph_provider = nullptr;
    register_fontfile_callback(nullptr);
}

TEST(Font, TagLoadersRegisterFontsAndFindThemForInfoAndZones)
{
    test::MovieFiles files;
    tools::swf::MovieWriter movie;
    Font spec;
    spec.TagType = 10;
    spec.Name = "Loaded";
    // The writer's DefineFont tag comes before the info and zone tags, since those find their font
    // by id.
    spec.addGlyph('q', Shape::filledRect({0, 100, -100, 0}, {}), 0);
    const uint16_t id = movie.defineFont(spec);
    movie.defineFontInfo(id, spec, 62);
    // 0x80 >> 6 = 2 is the hint checked below. The two zero bytes are the single glyph's zone
    // count and mask.
    movie.tag(73, tools::swf::BitWriter().u16(id).u8(0x80).u8(0).u8(0).take());
    // Ids 99 and 98 belong to no font. Each tag must be logged once and skipped without stopping
    // the load.
    movie.tag(73, tools::swf::BitWriter().u16(99).u8(0).take());
    movie.tag(13, tools::swf::BitWriter().u16(98).u8(0).take());
    files.add("fonts.swf", movie.bytes());
    smart_ptr<player> owner = SWF_NEW player();
    movie_definition* def = owner->create_movie("fonts.swf");
    ASSERT_NE(def, nullptr);
    character_def* found = static_cast<movie_definition_sub*>(def)->get_font(id);
    // The type is checked before the static_cast below, which would not notice a different kind of
    // character.
    ASSERT_TRUE(found && found->is(AS_FONT));
    font* f = static_cast<font*>(found);
    EXPECT_STREQ(f->get_name().c_str(), "Loaded");
    EXPECT_EQ(f->m_csm_table_hint, 2);
    smart_ptr<glyph> g = SWF_NEW glyph;
    EXPECT_TRUE(f->get_glyph(g.get_ptr(), 'q', 12));
    EXPECT_EQ(files.logged("define_font_alignzones: can't find font w/ id 99\n"), 1);
    EXPECT_EQ(files.logged("define_font_info_loader: can't find font w/ id 98\n"), 1);
}

TEST(Font, BitmapFontsComeBeforeTrueTypeFaces)
{
    test::RecordingRenderHandler handler;
    test::MovieFiles files;
    tools::fnt::BitmapFont pixels;
    pixels.Width = 6;
    pixels.Height = 9;
    pixels.FirstCode = 'A';
    pixels.FontSize = 9;
    pixels.AdvanceBase = 2;
    // 54 is 6 x 9, one opaque pixel value for each cell of the glyph.
    pixels.addGlyph(1, 4, std::vector<uint32_t>(54, 0xFFFFFFFF));
    files.add("pixel.fnt", pixels.bytes());
    // "Menu" is a bitmap font with 'A' alone; every other name is DejaVu.
    register_fontfile_callback([](const char* name, bool, bool, char* path, int size) {
        std::snprintf(path, static_cast<size_t>(size), "%s",
                      std::string(name) == "Menu"
                          ? "pixel.fnt"
                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return true;
    });
    player_context context;
    glyph_provider truetype(128, 128, false);
    default_bitmap_glyph_provider bitmaps(true);
    bitmaps.create_texture_cache(64, 64);
    context.m_glyph_provider = &truetype;
    context.m_bitmap_glyph_provider = &bitmaps;
    {
        smart_ptr<player> owner = SWF_NEW player(&context);
        Font menuSpec = twoGlyphFont(48, 'A', 'V');
        // twoGlyphFont sets italic. It is turned off so that the style matches the plain "Menu"
        // entity looked up below.
        menuSpec.Italic = false;
        smart_ptr<font> menu = readFont(48, bodyOf(menuSpec), owner.get_ptr());
        smart_ptr<glyph> g = SWF_NEW glyph;
        ASSERT_TRUE(menu->get_glyph(g.get_ptr(), 'A', 9));
        EXPECT_EQ(g->m_glyph_index, -1);
        EXPECT_EQ(g->m_bitmap.get_ptr(), bitmaps.get_texture_cache()->m_bitmap.get_ptr());
        EXPECT_EQ(g->m_fe, bitmaps.get_font_entity("Menu", false, false));
        // Integer arithmetic throughout: 6 * 1024 = 6144, divided by 180 is 34, times 20 is 680.
        // Done in floating point it would be about 682.7.
        EXPECT_EQ(g->m_advance, (2 + 1 + 4 - 1) * 1024 / (9 * 20) * 20);
        EXPECT_FLOAT_EQ(g->m_bounds.x_max, 6.0f / 16);
        EXPECT_EQ(menu->get_units_per_em(), 1024);
        EXPECT_FLOAT_EQ(menu->get_height(), 1024);
        // A code the bitmap font lacks goes on: the hook names no face, so to the outlines.
        ASSERT_TRUE(menu->get_glyph(g.get_ptr(), 'V', 9));
        // The same glyph object held the bitmap of 'A' a moment ago, so a null here also shows
        // that a lookup clears what the previous one left.
        EXPECT_EQ(g->m_bitmap.get_ptr(), nullptr);
        EXPECT_EQ(g->m_glyph_index, 1);

        // For "Sans" the hook names a TrueType file, which is no bitmap font, so the request
        // passes on to the TrueType provider and the em becomes 2048.
        Font sansSpec = twoGlyphFont(48, 'A', 'V');
        sansSpec.Name = "Sans";
        smart_ptr<font> other = readFont(48, bodyOf(sansSpec), owner.get_ptr());
        ASSERT_TRUE(other->get_glyph(g.get_ptr(), 'A', 9));
        EXPECT_EQ(g->m_bitmap.get_ptr(), truetype.get_texture_cache()->m_bitmap.get_ptr());
        EXPECT_EQ(other->get_units_per_em(), 2048);
    }
    // Both providers are destroyed before the context, so it must not keep their addresses.
    context.m_glyph_provider = nullptr;
    context.m_bitmap_glyph_provider = nullptr;
    register_fontfile_callback(nullptr);
}

TEST(Font, DefineFontNameRenamesAFontAndDropsItsStyle)
{
    test::MovieFiles files;
    tools::swf::MovieWriter movie;
    Font spec = twoGlyphFont(48, 'A', 'V');
    // The spec is now both bold and italic, so the two style checks below can fail if either flag
    // survives the renaming.
    spec.Bold = true;
    const uint16_t id = movie.defineFont(spec);
    movie.tag(88, tools::swf::BitWriter().u16(id).string("Pixel Sans").string("(c) nobody").take());
    // Names a font id that was never defined. The movie must load all the same.
    movie.tag(88, tools::swf::BitWriter().u16(97).string("Ghost").string("").take());
    files.add("named.swf", movie.bytes());
    smart_ptr<player> owner = SWF_NEW player();
    movie_definition* def = owner->create_movie("named.swf");
    ASSERT_NE(def, nullptr);
    font* f = static_cast<font*>(static_cast<movie_definition_sub*>(def)->get_font(id));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->get_name().c_str(), "Pixel Sans");
    // The hash has to match that of a newly built string, so no value worked out for the old name
    // "Menu" may remain.
    EXPECT_EQ(f->get_name().get_hash(), bq_string("Pixel Sans").get_hash());
    EXPECT_FALSE(f->is_bold());
    EXPECT_FALSE(f->is_italic());
    EXPECT_EQ(f->get_glyph_count(), 2);
}
