// Takes the input as a TrueType font file held in memory (the first byte picks
// the glyph filter) and asks the device-glyph provider for characters at
// several pixel sizes, plain, with a glow and blurred, with and without a glyph
// texture cache.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>

#include "swf/base/rect.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tests/support/TrueTypeFont.h"

using namespace swfplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pick = data[0];
    test::MovieFiles files;
    files.useFont("fuzz.ttf", std::vector<uint8_t>(data + 1, data + size));
    test::RecordingRenderHandler handler;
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
                provider.get_char_image(static_cast<unsigned short>(code), "Fuzz", false, false,
                                        pixels, &r, &advance);
                if (face && provider.get_texture_cache())
                    provider.get_texture_cache()->get_glyph_region(
                        static_cast<unsigned short>(code), face, pixels, fi, r);
            }
        }
    }
    register_fontfile_callback(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<uint8_t> font = test::readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    std::vector<std::vector<uint8_t>> seeds;
    for (uint8_t pick : {0, 2, 0x4C}) {
        std::vector<uint8_t> seed{pick};
        seed.insert(seed.end(), font.begin(), font.end());
        seeds.push_back(seed);
    }
    // A font of a few hundred bytes mutates far faster than a real one.
    for (uint8_t pick : {0, 0x4C}) {
        std::vector<uint8_t> seed{pick};
        const std::vector<uint8_t> tiny = test::tinyTrueTypeFont();
        seed.insert(seed.end(), tiny.begin(), tiny.end());
        seeds.push_back(seed);
    }
    // A cut file: its tables point past the end.
    seeds.push_back(std::vector<uint8_t>(seeds[0].begin(), seeds[0].begin() + 4096));
    seeds.push_back({1, 0, 1, 0, 0});
    return seeds;
}
