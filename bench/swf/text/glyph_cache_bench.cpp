// Filling the glyph texture cache with 500 DejaVu glyphs (three sizes) beside
// FreeType rendering the same glyphs with FT_Load_Char and copying their
// bitmaps out. Both start from an open face; the cache is reset each round.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/base/rect.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/RecordingRenderHandler.h"

using namespace swfplayer;

namespace
{

// Both benchmarks open this one file, so they rasterize the same outlines.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph
{
    unsigned short code;
    int size;
};

// Visits 189 codes per size, 0x21 to 0x7E and 0xA1 to 0xFF. Sizes 12 and 16 give 378 glyphs, and
// size 20 is cut off after 122 more, at code 0xBC, which makes 500.
std::vector<Glyph> glyphs()
{
    std::vector<Glyph> out;
    for (int size : {12, 16, 20})
        for (int code = 0x21; code <= 0xFF && out.size() < 500; ++code)
            if (code < 0x7F || code > 0xA0)
                out.push_back({static_cast<unsigned short>(code), size});
    return out;
}

bool fontFile(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size), "%s", kSans);
    return true;
}

void CacheFill(benchmark::State& state)
{
    test::RecordingRenderHandler handler;
    register_fontfile_callback(fontFile);
    const std::vector<Glyph> list = glyphs();
    glyph_provider provider(1024, 1024, false);
    glyph_texture_cache* cache = provider.get_texture_cache();
    // Looked up outside the loop, so finding and opening the face is not timed.
    face_entity* face = provider.get_face_entity("Sans", false, false);
    const glyph_texture_cache::filter_info plain;
    for (auto _ : state) {
        // Without the reset, rounds after the first would find their glyphs cached and measure
        // lookups instead of filling.
        cache->reset();
        for (const Glyph& g : list) {
            rect r;
            benchmark::DoNotOptimize(cache->get_glyph_region(g.code, face, g.size, plain, r));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    register_fontfile_callback(nullptr);
}

void RawFreeType(benchmark::State& state)
{
    const std::vector<Glyph> list = glyphs();
    FT_Library lib;
    FT_Face face;
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, kSans, 0, &face);
    std::vector<unsigned char> texture(1024 * 1024);
    for (auto _ : state) {
        size_t at = 0;
        for (const Glyph& g : list) {
            // A width of 0 tells FreeType to use the height for both.
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(g.size));
            FT_Load_Char(face, g.code, FT_LOAD_RENDER);
            const FT_Bitmap& bm = face->glyph->bitmap;
            // Each bitmap row takes a 1024-byte row of the texture, starting at column 0. A first
            // glyph of 9 rows leaves at at 9216, and after 1024 rows it wraps to 0. The source
            // steps by pitch, which may be wider than the glyph.
            for (unsigned row = 0; row < bm.rows; ++row, at = (at + 1024) % texture.size())
                std::memcpy(&texture[at], bm.buffer + row * bm.pitch, bm.width);
        }
        benchmark::DoNotOptimize(texture.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    // The face goes first: closing the library destroys the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

} // namespace

BENCHMARK(CacheFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFreeType)->Unit(benchmark::kMicrosecond);
