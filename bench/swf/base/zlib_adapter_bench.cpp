// Inflates a generated 8 MB movie body through the player's inflating file
// in 4096-byte reads, beside zlib inflating the same compressed bytes into a
// 4096-byte window on its own, so the ratio shows what the file adds.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/zlib_adapter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

const size_t BodySize = 8 * 1024 * 1024;
const int Window = 4096;

struct SBody
{
    std::vector<uint8_t> Compressed;
    SBody()
    {
        // Tag-like records from a small alphabet: deflates to about a third.
        std::vector<uint8_t> body(BodySize);
        unsigned seed = 987;
        for (size_t i = 0; i < body.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            body[i] = static_cast<uint8_t>(i % 64 < 16 ? i % 7 : 'a' + (seed >> 16) % 24);
        }
        Compressed = test::zlibDeflate(body);
    }
};

const SBody& body()
{
    static SBody b;
    return b;
}

void BM_InflaterReads(benchmark::State& state)
{
    const SBody& b = body();
    unsigned char window[Window];
    for (auto _ : state) {
        test::MemoryBqFile source(b.Compressed);
        std::unique_ptr<bq_file> f(zlib_adapter::make_inflater(source.file()));
        size_t total = 0;
        int got;
        while ((got = f->read_bytes(window, Window)) > 0)
            total += static_cast<size_t>(got);
        if (total != BodySize)
            std::abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BodySize));
}
BENCHMARK(BM_InflaterReads)->Unit(benchmark::kMillisecond);

void BM_RawZlibInflate(benchmark::State& state)
{
    const SBody& b = body();
    unsigned char window[Window];
    for (auto _ : state) {
        z_stream z = {};
        inflateInit(&z);
        z.next_in = const_cast<Bytef*>(b.Compressed.data());
        z.avail_in = static_cast<uInt>(b.Compressed.size());
        size_t total = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = window;
            z.avail_out = Window;
            result = inflate(&z, Z_SYNC_FLUSH);
            total += Window - z.avail_out;
        }
        inflateEnd(&z);
        if (result != Z_STREAM_END || total != BodySize)
            std::abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BodySize));
}
BENCHMARK(BM_RawZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
