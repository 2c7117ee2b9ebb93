// Choosing an 8192 × 6144 photo (50 megapixels, Exif orientation 6) as the
// avatar, baseline, progressive, and progressive without colour subsampling
// (the largest a progressive photo may be): the chooser's end (the file read in
// pieces, decoded at 1/8 row by row into the avatar's cells, turned, cut,
// scaled and written as a 64 × 64 PNG) beside raw libjpeg decoding the same
// bytes whole, at full size and at 1/8. Then pictures whose metadata claim
// far more than their pixels: a 16 × 16 PNG carrying 990 compressed text
// chunks of 4 MiB each once inflated (4 MB of file), and a 640 × 480 JPEG
// whose Exif segment is followed by 1,500 APP1 segments of 64 KiB (98 MB);
// and, for reference, the largest PNG the reader takes (16384 × 12288)
// beside raw libpng reading it row by row. Then pictures whose decoding
// would cost far more than their pixels: a 4096 × 4096 grey progressive JPEG
// whose last scan is repeated 20,000 times (0.7 MB), and a 64 × 64 PNG whose
// compressed data go on for 8 GiB of zeros past its rows (8 MB), each beside
// raw libjpeg or libpng decoding the same bytes (once: they take seconds).
// Each reports the most bytes the C heap held at once during a choice or
// decode ("peak_MiB").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <png.h>

#include "bench/support/PeakHeap.h"
#include "bench/support/RawJpeg.h"
#include "online/platform/AvatarReader.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PhotoBuilder.h"
#include "tests/support/WriteFile.h"

namespace
{

constexpr uint32_t Width = 8192, Height = 6144;

//! A photo-like picture: smooth light with some texture, so that it
//! compresses as a camera's does rather than to nothing.
test::Bytes photo(bool progressive, bool fullChroma)
{
    test::SPhotoSpec spec;
    spec.Width = Width;
    spec.Height = Height;
    spec.Orientation = 6;
    spec.Progressive = progressive;
    spec.FullChroma = fullChroma;
    spec.Quality = 85;
    spec.Row = [](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < Width; ++x, row += 3) {
            const uint32_t grain = (x * 7919u + y * 104729u) >> 3 & 15u;
            row[0] = uint8_t(x * 200 / Width + grain);
            row[1] = uint8_t(y * 200 / Height + grain);
            row[2] = uint8_t((x + y) / 64 % 200 + grain);
        }
    };
    return test::makePhoto(spec);
}

struct SPhoto
{
    test::Bytes Bytes;
    std::string File;
};

enum EKind
{
    Baseline,
    Progressive,
    //! Progressive without colour subsampling: the most coefficients a
    //! chosen picture may need.
    ProgressiveFullChroma,
    TextChunks,
    App1Segments,
    LargestPng,
    RepeatedScans,
    DataPastRows,
    Kinds
};

test::Bytes textChunksPng()
{
    test::SPngSpec spec;
    spec.Width = spec.Height = 16;
    spec.Rows.assign(16 * 16 * 3, 128);
    spec.TextChunks = 990;
    spec.TextBytes = 4 << 20;
    return test::makePng(spec);
}

test::Bytes app1SegmentsJpeg()
{
    test::SPhotoSpec spec;
    spec.Width = 640;
    spec.Height = 480;
    spec.Orientation = 6;
    spec.FillerSegments = 1500;
    spec.Row = [](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < 640; ++x, row += 3)
            row[0] = uint8_t(x / 3), row[1] = uint8_t(y / 2), row[2] = 90;
    };
    return test::makePhoto(spec);
}

//! Smooth light, as a rendering's: its data inflate to 576 MiB.
test::Bytes largestPng()
{
    test::SPngSpec spec;
    spec.Width = AvatarReader::kMaxSide;
    spec.Height = uint32_t(AvatarReader::kMaxPixels / AvatarReader::kMaxSide);
    spec.Row = [width = spec.Width, height = spec.Height](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x, row += 3) {
            row[0] = uint8_t(x * 255 / width);
            row[1] = uint8_t(y * 255 / height);
            row[2] = uint8_t((x + y) / 128);
        }
    };
    return test::makePng(spec);
}

test::Bytes dataPastRowsPng()
{
    test::SPngSpec spec;
    spec.Width = spec.Height = 64;
    spec.Rows = test::gradientRgb(64, 64);
    return test::withDataPastRows(test::makePng(spec), uint64_t(8) << 30);
}

const SPhoto& photoOf(EKind kind)
{
    static SPhoto made[Kinds];
    SPhoto& p = made[kind];
    if (p.Bytes.empty()) {
        p.Bytes = kind == TextChunks      ? textChunksPng()
                  : kind == App1Segments  ? app1SegmentsJpeg()
                  : kind == LargestPng    ? largestPng()
                  : kind == RepeatedScans ? test::repeatedScansJpeg(4096, 20000)
                  : kind == DataPastRows  ? dataPastRowsPng()
                                          : photo(kind != Baseline, kind == ProgressiveFullChroma);
        const bool png = kind == TextChunks || kind == LargestPng || kind == DataPastRows;
        p.File = "/tmp/avatar-bench-" + std::to_string(int(kind)) + "-" + std::to_string(getpid()) +
                 (png ? ".png" : ".jpg");
        test::writeFile(p.File, p.Bytes);
        static bool registered = false;
        if (!registered)
            std::atexit([] {
                for (const SPhoto& q : made)
                    if (!q.File.empty())
                        std::remove(q.File.c_str());
            });
        registered = true;
    }
    return p;
}

int Delivered = 0;

void choose(benchmark::State& state, EKind kind)
{
    const SPhoto& p = photoOf(kind);
    int64_t peak = 0;
    for (auto _ : state) {
        unsigned char* buffer = nullptr;
        int length = 0;
        const int64_t mark = bench::heapMark();
        ShowPhotoLibrary(&buffer, &length, [] { ++Delivered; });
        EndPhotoLibrary(p.File.c_str());
        // The file is read on a worker; the picture reaches the caller with
        // the next poll after it ends.
        if (!VantorUtil::waitForPictureWorkers(600.0))
            state.SkipWithError("the worker did not end");
        VantorUtil::pollPicker();
        peak = std::max(peak, bench::heapPeakSince(mark));
        // A JPEG of more scans than a picture needs is refused.
        const bool refused = VantorUtil::takeRefusal() != EPR_NONE;
        if (refused != (kind == RepeatedScans))
            state.SkipWithError(refused ? "the photo was refused" : "the photo was taken");
        delete[] buffer;
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["file_MiB"] = double(p.Bytes.size()) / (1 << 20);
}

//! Raw libjpeg decoding the bytes whole at 1/denominator into one buffer
//! (a progressive picture's scans all read before its rows).
void rawDecode(benchmark::State& state, EKind kind, unsigned denominator)
{
    const SPhoto& p = photoOf(kind);
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t mark = bench::heapMark();
        std::vector<uint8_t> pixels;
        bench::decodeJpegRaw(p.Bytes.data(), p.Bytes.size(), {denominator, false, true}, pixels);
        benchmark::DoNotOptimize(pixels.data());
        peak = std::max(peak, bench::heapPeakSince(mark));
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}

void pngRowError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

//! Raw libpng reading the bytes row by row into one row, as it comes.
void rawPngRows(benchmark::State& state, EKind kind)
{
    const SPhoto& p = photoOf(kind);
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t mark = bench::heapMark();
        png_structp png =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngRowError, nullptr);
        png_infop info = png_create_info_struct(png);
        struct SReading
        {
            const test::Bytes* Bytes;
            size_t At;
        } reading{&p.Bytes, 0};
        std::vector<uint8_t> row;
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(png, &reading, [](png_structp read, png_bytep out, size_t count) {
            SReading* from = static_cast<SReading*>(png_get_io_ptr(read));
            if (from->Bytes->size() - from->At < count)
                png_error(read, "cut short");
            std::memcpy(out, from->Bytes->data() + from->At, count);
            from->At += count;
        });
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_read_info(png, info);
        row.resize(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
            png_read_row(png, row.data(), nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(row.data());
        peak = std::max(peak, bench::heapPeakSince(mark));
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}

//! The chooser's reading runs on a worker: its time is the process's.
void processTimed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

} // namespace

BENCHMARK_CAPTURE(choose, BaselinePhoto, Baseline)->Apply(processTimed);
BENCHMARK_CAPTURE(rawDecode, LibjpegBaselineWhole, Baseline, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rawDecode, LibjpegBaselineEighth, Baseline, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choose, ProgressivePhoto, Progressive)->Apply(processTimed);
BENCHMARK_CAPTURE(rawDecode, LibjpegProgressiveEighth, Progressive, 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choose, ProgressiveFullChromaPhoto, ProgressiveFullChroma)->Apply(processTimed);
BENCHMARK_CAPTURE(rawDecode, LibjpegProgressiveFullChromaEighth, ProgressiveFullChroma, 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choose, TextChunksPng, TextChunks)->Apply(processTimed);
BENCHMARK_CAPTURE(choose, App1SegmentsJpeg, App1Segments)->Apply(processTimed);
BENCHMARK_CAPTURE(choose, LargestPng, LargestPng)->Apply(processTimed);
BENCHMARK_CAPTURE(rawPngRows, LibpngLargestPngRows, LargestPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choose, RepeatedScansJpeg, RepeatedScans)->Apply(processTimed);
BENCHMARK_CAPTURE(rawDecode, LibjpegRepeatedScansEighth, RepeatedScans, 8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(choose, DataPastRowsPng, DataPastRows)->Apply(processTimed);
BENCHMARK_CAPTURE(rawPngRows, LibpngDataPastRowsRows, DataPastRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
