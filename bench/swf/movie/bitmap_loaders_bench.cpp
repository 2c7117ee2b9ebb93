// Loads a movie of one 512 × 512 lossless bitmap with alpha (a gradient
// with a fine checker, so zlib meets no trivial image), beside zlib alone
// inflating the same pixel data in one call, so the figure shows what
// reading the tag and decoding the pixels add to the inflating.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "swf/movie/player.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using namespace tools::swf;

namespace
{

const uint16_t Side = 512;

std::vector<Rgba> pixels()
{
    std::vector<Rgba> out;
    out.reserve(size_t(Side) * Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const uint8_t checker = ((x / 4 + y / 4) % 2) ? 64 : 0;
            out.push_back(Rgba{uint8_t(x / 2), uint8_t(y / 2), uint8_t((x + y) / 4 ^ checker),
                               uint8_t(255 - (x ^ y) % 128)});
        }
    return out;
}

struct SMovie
{
    std::vector<uint8_t> File, Compressed;
    size_t PixelBytes = size_t(Side) * Side * 4;
    SMovie()
    {
        const LosslessBitmap bitmap = LosslessBitmap::pixels(Side, Side, pixels(), true);
        MovieWriter movie(Rect::pixels(Side, Side), 30);
        movie.defineBitmap(bitmap);
        movie.showFrame();
        File = movie.bytes(false);
        // The tag's zlib data, after its format, width and height.
        BitWriter body;
        bitmap.write(body);
        Compressed = body.take();
        Compressed.erase(Compressed.begin(), Compressed.begin() + 5);
    }
};

const SMovie& movie()
{
    static SMovie m;
    return m;
}

void BM_LoadLosslessBitmap(benchmark::State& state)
{
    const SMovie& m = movie();
    test::MovieFiles files;
    files.add("bitmap.swf", m.File);
    for (auto _ : state) {
        smart_ptr<player> owner = SWF_NEW player(nullptr);
        benchmark::DoNotOptimize(owner->create_movie("bitmap.swf"));
        owner = nullptr;
    }
    state.counters["pixel_bytes"] = static_cast<double>(m.PixelBytes);
}
BENCHMARK(BM_LoadLosslessBitmap)->Unit(benchmark::kMillisecond);

void BM_InflateWithZlib(benchmark::State& state)
{
    const SMovie& m = movie();
    std::vector<uint8_t> out(m.PixelBytes);
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, m.Compressed.data(),
                       static_cast<uLong>(m.Compressed.size())) != Z_OK)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflateWithZlib)->Unit(benchmark::kMillisecond);

} // namespace
