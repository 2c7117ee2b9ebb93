// Loads a written movie of about 2 MB (300 sprites with actions on every
// frame, 2,000 placements on the root timeline) and advances it 600 frames,
// beside only reading the same compressed file and only inflating it, so the
// figures show what reading and playing add to getting at the bytes.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/membuf.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/action_buffer.h"
#include "swf/script/standard_members.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using namespace tools::swf;

namespace
{

// These set the file's size: 300 sprites of 8 frames make 2,400 texts of 800 bytes, about 1.9 MB
// before the tags around them.
const int Sprites = 300;
const int SpriteFrames = 8;
const int RootFrames = 60;
const int Placements = 2000;

struct SMovie
{
    // Compressed is the whole file as loaded, while Size is the length of the same movie written
    // without compression, which also bounds the inflated output.
    std::vector<uint8_t> Compressed;
    size_t Size = 0;
    SMovie()
    {
        MovieWriter movie(Rect::pixels(480, 320), 30);
        std::vector<uint16_t> ids;
        for (int s = 0; s < Sprites; ++s) {
            Timeline t;
            for (int f = 0; f < SpriteFrames; ++f) {
                // Every frame sets a variable to a long text and counts.
                const std::string text(800, static_cast<char>('a' + (s + f) % 26));
                ActionAssembler a;
                a.setVariable("t" + std::to_string(f), PushValue::literal(text));
                // The first "n" stays on the stack under the value read and incremented, and
                // setVariable() takes both, so this is n = n + 1.
                a.push({"n"}).getVariable("n").increment().setVariable();
                t.doAction(a).showFrame();
            }
            ids.push_back(movie.defineSprite(t));
        }
        for (int f = 0; f < RootFrames; ++f) {
            // Stepping by RootFrames deals the placements out over the timeline: frame 0 takes 0,
            // 60 up to 1980. Frames 0 to 19 get 34 each and the other 40 get 33, which makes 680 +
            // 1320 = 2000.
            for (int p = f; p < Placements; p += RootFrames) {
                const uint16_t id = ids[static_cast<size_t>(p) % ids.size()];
                // Depths run from 1 to 120, but p moves in steps of 60, so frame f uses just two
                // of them, f + 1 and f + 61. The offsets stay below 9600 and 6400, the movie's
                // size in twips.
                movie.place(id, static_cast<uint16_t>(1 + p % 120),
                            Matrix::translate(p * 7 % 9600, p * 13 % 6400));
            }
            ActionAssembler a;
            a.push({"frames"}).getVariable("frames").increment().setVariable();
            movie.doAction(a).showFrame();
        }
        Size = movie.bytes(false).size();
        Compressed = movie.bytes(true);
    }
};

const SMovie& movie()
{
    // Built on the first call and then shared by the benchmarks below. They call movie() ahead of
    // their timed loops, so writing the movie is not measured.
    static SMovie m;
    return m;
}

void BM_LoadAndAdvance600Frames(benchmark::State& state)
{
    const SMovie& m = movie();
    test::MovieFiles files;
    files.add("big.swf", m.Compressed);
    // Set up once before the first player and cleared after the last one is released, so neither
    // step is timed.
    standard_method_map_init();
    for (auto _ : state) {
        smart_ptr<player> owner = SWF_NEW player(nullptr);
        smart_ptr<root> r = owner->load_file("big.swf");
        if (!r)
            std::abort();
        // Each step is one frame's time at the movie's 30 frames a second, so 600 steps are 20
        // seconds, ten times the length of the 60-frame root timeline.
        for (int frame = 0; frame < 600; ++frame)
            r->advance(1.0f / 30, false);
        // Both references are dropped inside the loop, the root before its player, so the release
        // is part of the measured time.
        r = nullptr;
        owner = nullptr;
    }
    clear_standard_method_map();
    state.counters["movie_bytes"] = static_cast<double>(m.Size);
}
BENCHMARK(BM_LoadAndAdvance600Frames)->Unit(benchmark::kMillisecond);

void BM_LoadOnly(benchmark::State& state)
{
    const SMovie& m = movie();
    test::MovieFiles files;
    files.add("big.swf", m.Compressed);
    for (auto _ : state) {
        smart_ptr<player> owner = SWF_NEW player(nullptr);
        benchmark::DoNotOptimize(owner->create_movie("big.swf"));
        owner = nullptr;
    }
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    const SMovie& m = movie();
    for (auto _ : state) {
        std::unique_ptr<bq_file> f(test::MovieFiles::open(m.Compressed));
        membuf buffer;
        // The buffer is new in each pass, so its allocation is timed along with the read.
        buffer.resize(static_cast<int>(m.Compressed.size()));
        f->read_fully(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_InflateWithZlib(benchmark::State& state)
{
    const SMovie& m = movie();
    std::vector<uint8_t> out(m.Size);
    for (auto _ : state) {
        // uncompress() reads size as the room in out and overwrites it with the length produced,
        // so it has to be set again for every pass.
        uLongf size = static_cast<uLongf>(out.size());
        // The first 8 bytes of a compressed SWF file (signature, version and length) are stored
        // plain, and the zlib stream starts after them.
        if (uncompress(out.data(), &size, m.Compressed.data() + 8,
                       static_cast<uLong>(m.Compressed.size() - 8)) != Z_OK)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflateWithZlib)->Unit(benchmark::kMillisecond);

} // namespace
