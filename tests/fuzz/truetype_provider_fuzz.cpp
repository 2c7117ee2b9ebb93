// Takes the input as a TrueType font file held in memory (the first byte picks
// the glyph filter) and asks the device-glyph provider for characters at
// several pixel sizes, plain, with a glow and blurred, with and without a glyph
// texture cache.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "swf/base/rect.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"

using namespace swfplayer;

namespace
{

std::vector<uint8_t> s_font;

bq_file* openFont(const char*)
{
    return test::MovieFiles::open(s_font);
}

bool fontFile(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size), "fuzz.ttf");
    return true;
}

//! Big-endian words, as TrueType stores them.
void be(std::vector<uint8_t>& out, std::initializer_list<int> words)
{
    for (int w : words) {
        out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(w & 0xFF));
    }
}

//! A TrueType font of a few hundred bytes: an empty .notdef, a square for
//! 'A' and a composite of the square, moved, for 'g'. Mutating it reaches
//! the same code as a real font at a far higher rate.
std::vector<uint8_t> tinyFont()
{
    std::vector<uint8_t> head, hhea, maxp, hmtx, loca, glyf, cmap;
    be(head, {1, 0, 1, 0, 0, 0, 0x5F0F, 0x3CF5, 0, 1000});
    be(head, {0, 0, 0, 0, 0, 0, 0, 0});                  // created, modified
    be(head, {0, -200, 700, 700, 0, 8, 2, 0, 0});        // bounds, style, ppem, hint, short loca
    be(hhea, {1, 0, 800, -200, 0, 800, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    be(maxp, {1, 0, 3, 4, 1, 4, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1});
    be(hmtx, {500, 0, 800, 100, 800, 100});
    be(glyf, {1, 100, 0, 700, 700, 3, 0});               // square: one contour, no code
    glyf.insert(glyf.end(), {1, 1, 1, 1});               // four points on the curve
    be(glyf, {100, 600, 0, -600, 0, 0, 700, 0});         // x then y deltas
    const int square = static_cast<int>(glyf.size());
    be(glyf, {-1, 100, -200, 700, 500, 0x0003, 1, 0, -200}); // words, x/y offsets, glyph 1
    be(loca, {0, 0, square / 2, static_cast<int>(glyf.size()) / 2});
    be(cmap, {0, 1, 3, 1, 0, 12});                       // one Windows Unicode table
    be(cmap, {4, 40, 0, 6, 4, 1, 2});                    // format 4, three segments
    be(cmap, {0x41, 0x67, 0xFFFF, 0, 0x41, 0x67, 0xFFFF, 1 - 0x41, 2 - 0x67, 1, 0, 0, 0});

    const std::pair<const char*, std::vector<uint8_t>*> tables[] = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    const int count = static_cast<int>(std::size(tables));
    std::vector<uint8_t> font;
    be(font, {1, 0, count, 64, 2, count * 16 - 64});
    size_t offset = 12 + 16 * std::size(tables);
    for (const auto& t : tables) {
        font.insert(font.end(), t.first, t.first + 4);
        be(font, {0, 0, static_cast<int>(offset >> 16), static_cast<int>(offset & 0xFFFF), 0,
                  static_cast<int>(t.second->size())});
        offset += (t.second->size() + 3) & ~size_t(3);
    }
    for (const auto& t : tables) {
        font.insert(font.end(), t.second->begin(), t.second->end());
        font.resize((font.size() + 3) & ~size_t(3));
    }
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pick = data[0];
    s_font.assign(data + 1, data + size);
    test::RecordingRenderHandler handler;
    register_file_opener_callback(openFont);
    register_fontfile_callback(fontFile);
    glyph_texture_cache::filter_info fi;
    fi.m_glow = pick & 3;
    fi.m_blur_x = (pick >> 2) & 7;
    fi.m_blur_y = (pick >> 5) & 7;
    for (int cacheSize : {0, 64}) {
        glyph_provider provider(cacheSize, cacheSize, true);
        face_entity* face = provider.get_face_entity("Fuzz", false, false);
        for (int pixels : {0, 1, 9, 40, 200}) {
            for (int code : {0x41, 0x67, 0x20AC, 0xFFFF}) {
                rect r;
                float advance = 0;
                provider.get_char_image(static_cast<unsigned short>(code), "Fuzz", false, false, pixels, &r, &advance);
                if (face && provider.get_texture_cache())
                    provider.get_texture_cache()->get_glyph_region(static_cast<unsigned short>(code), face, pixels, fi, r);
            }
        }
    }
    register_fontfile_callback(nullptr);
    register_file_opener_callback(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::vector<uint8_t>> seeds;
    for (uint8_t pick : {0, 2, 0x4C}) {
        std::vector<uint8_t> seed{pick};
        seed.insert(seed.end(), font.begin(), font.end());
        seeds.push_back(seed);
    }
    for (uint8_t pick : {0, 0x4C}) {
        std::vector<uint8_t> seed{pick};
        const std::vector<uint8_t> tiny = tinyFont();
        seed.insert(seed.end(), tiny.begin(), tiny.end());
        seeds.push_back(seed);
    }
    // A cut file: its tables point past the end.
    seeds.push_back(std::vector<uint8_t>(seeds[0].begin(), seeds[0].begin() + 4096));
    seeds.push_back({1, 0, 1, 0, 0});
    return seeds;
}
