// Reads every entry of a generated archive of about 20 MB through the file
// system, beside zlib inflating the same deflated entries on its own, so the
// ratio of the two shows what the file system adds.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "tests/support/ArchiveBuilder.h"

using namespace viz;

namespace
{

// 126 entries of 262,144 bytes make 33,030,144 inflated bytes a round, the amount both benchmarks
// divide by their time.
const int EntryCount = 126;
const size_t EntrySize = 256 * 1024;

// Holds the same entries twice: in an archive on disk for the file system, and as bare deflate
// streams in memory for zlib. Names and Deflated run in step, one element per entry.
struct SArchive
{
    std::string Path;
    std::vector<std::string> Names;
    std::vector<std::vector<uint8_t>> Deflated; // each entry's compressed bytes
    size_t ArchiveBytes = 0;
    size_t InflatedBytes = 0;

    SArchive()
    {
        // Text from a small alphabet deflates to a little over half its size.
        unsigned seed = 12345;
        test::ZipBuilder zip;
        for (int i = 0; i < EntryCount; ++i) {
            std::string text(EntrySize, ' ');
            for (char& c : text) {
                // The unsigned product wraps, and the fixed seed gives the same text on each run.
                // The letter comes from the upper bits because the low bits of such a generator
                // repeat after short periods.
                seed = seed * 1103515245u + 12345u;
                c = static_cast<char>('a' + (seed >> 16) % 20);
            }
            Names.push_back("data/entry" + std::to_string(i) + ".bin");
            zip.deflated(Names.back(), text);
            Deflated.push_back(test::rawDeflate(test::bytesOf(text)));
            InflatedBytes += text.size();
        }
        const std::vector<uint8_t> bytes = zip.build();
        ArchiveBytes = bytes.size();
        // mkstemp writes the chosen name over the six X's, so this must be a writable array, and
        // Path can be taken from it only afterwards.
        char pattern[] = "/tmp/viz_fs_bench_XXXXXX";
        const int fd = mkstemp(pattern);
        // A short write counts as a failure too, since a truncated archive would spoil the
        // measurement.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
        Path = pattern;
    }

    ~SArchive() { std::remove(Path.c_str()); }
};

const SArchive& archive()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops, so
    // generating the archive is not timed. It is destroyed at exit, which removes the temporary
    // file.
    static SArchive a;
    return a;
}

void BM_FileSystemReadsEveryEntry(benchmark::State& state)
{
    const SArchive& a = archive();
    io::CFileSystem* fs = new io::CFileSystem();
    fs->addZipFileArchive(a.Path.c_str(), true, false);
    for (auto _ : state) {
        for (const std::string& name : a.Names) {
            io::IReadFile* file = fs->createAndOpenFile(name.c_str());
            if (!file)
                std::abort();
            benchmark::DoNotOptimize(file->getBuffer());
            file->drop();
        }
    }
    fs->drop();
    // Counts inflated bytes, as the zlib loop does, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.InflatedBytes));
    state.counters["archive_MB"] = static_cast<double>(a.ArchiveBytes) / 1e6;
}
BENCHMARK(BM_FileSystemReadsEveryEntry)->Unit(benchmark::kMillisecond);

void BM_RawInflateEveryEntry(benchmark::State& state)
{
    const SArchive& a = archive();
    std::vector<uint8_t> out(EntrySize);
    for (auto _ : state) {
        for (const std::vector<uint8_t>& in : a.Deflated) {
            // Zeroing leaves the allocator hooks null, which makes zlib use its own defaults.
            z_stream stream = {};
            stream.next_in = const_cast<Bytef*>(in.data());
            stream.avail_in = static_cast<uInt>(in.size());
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            // Negative window bits select raw deflate data, with no zlib header or checksum around
            // it.
            inflateInit2(&stream, -MAX_WBITS);
            // One call must finish the entry: out holds exactly EntrySize bytes, the size of each
            // text, so any result but the stream's end means bad data.
            if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
                std::abort();
            inflateEnd(&stream);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.InflatedBytes));
    state.counters["archive_MB"] = static_cast<double>(a.ArchiveBytes) / 1e6;
}
BENCHMARK(BM_RawInflateEveryEntry)->Unit(benchmark::kMillisecond);

} // namespace
