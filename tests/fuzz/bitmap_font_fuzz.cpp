// Takes the input as a ".fnt" bitmap font file and asks its entity for glyph
// images, metrics, placements and cache regions at several pixel sizes, with
// the file held in memory and kept open.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>

#include "swf/base/rect.h"
#include "swf/movie/player.h"
#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/fnt/BitmapFont.h"

using namespace swfplayer;

// The input is served as a font file to two providers in turn, one holding it in memory and one
// not, and each resulting entity is asked for a grid of sizes and codes. For each pair
// get_char_image comes first, because the rect it is given is then handed to get_glyph_region. A
// provider that yields no entity is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::MovieFiles files;
    files.useFont("fuzz.fnt", std::vector<uint8_t>(data, data + size));
    test::RecordingRenderHandler handler;
    for (bool inMemory : {true, false}) {
        default_bitmap_glyph_provider provider(inMemory);
        provider.create_texture_cache(64, 64);
        bitmap_font_entity* e = provider.get_font_entity("Fuzz", false, false);
        if (!e)
            continue;
        // Zero, one, an ordinary size, the largest signed 16-bit value and one beyond it.
        for (int pixels : {0, 1, 12, 32767, 40000}) {
            // 0x20 and 0x7E are the first and last codes of the first seed, 0x41 is the first code
            // of the second, and 0xFFFF is the largest an unsigned short holds.
            for (int code : {0, 0x20, 0x21, 0x41, 0x7E, 0xFFFF}) {
                rect r;
                float advance = 0;
                e->get_char_image(static_cast<unsigned short>(code), pixels, &r, &advance);
                provider.get_texture_cache()->get_glyph_region(static_cast<unsigned short>(code), e,
                                                               pixels, r);
            }
        }
    }
    // The callback is global state that outlives this call, while files is local, so it is cleared
    // before returning.
    register_fontfile_callback(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::fnt::BitmapFont;
    std::vector<std::vector<uint8_t>> seeds;
    BitmapFont ascii;
    ascii.Width = 6;
    ascii.Height = 9;
    for (uint32_t code = 32; code < 127; ++code) {
        std::vector<uint32_t> pixels(54, 0);
        // Start and stride vary with the code, so neighbouring glyphs differ. Code 65 starts at 0
        // and steps by 7, and its pixels are 0xFF4182C3. Even code 126 gives a product that fits
        // in 24 bits, so alpha stays 0xFF.
        for (uint32_t i = code % 5; i < 54; i += 5 + code % 3)
            pixels[i] = 0xFF000000 | code * 0x010203;
        ascii.addGlyph(uint16_t(code % 3), uint16_t(3 + code % 3), pixels);
    }
    seeds.push_back(ascii.bytes());
    BitmapFont coded;
    coded.Width = 4;
    coded.Height = 1;
    coded.FirstCode = 0x41;
    coded.addCodedGlyph(0, 3, {0x83, 1, 2, 3, 4})
        .addCodedGlyph(1, 2, {0x03, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4});
    // A third glyph with no data of its own, next to the two coded ones.
    coded.Glyphs.push_back({});
    seeds.push_back(coded.bytes());
    // At 70 by 70 the glyph is larger than the 64 by 64 texture cache made above, so it cannot fit
    // there at its own size.
    BitmapFont big;
    big.Width = 70;
    big.Height = 70;
    big.FirstCode = 0x7E;
    big.addGlyph(0, 69, std::vector<uint32_t>(70 * 70, 0xFFFFFFFF));
    seeds.push_back(big.bytes());
    // Needs the second seed to be at least 50 bytes long, or the end iterator would pass its end.
    seeds.push_back(std::vector<uint8_t>(seeds[1].begin(), seeds[1].begin() + 50));
    return seeds;
}
