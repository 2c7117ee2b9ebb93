// Choosing an 8192 × 6144 photo (50 megapixels, Exif orientation 6) as the
// avatar, baseline, progressive, and progressive without colour subsampling
// (the largest a progressive photo may be): the chooser's end (the file read in
// pieces, decoded at 1/8 row by row into the avatar's cells, turned, cut,
// scaled and written as a 64 × 64 PNG) beside raw libjpeg decoding the same
// bytes whole, at full size and at 1/8. Each reports the most bytes the C
// heap held at once during a choice or decode ("peak_MiB").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <jpeglib.h>

#include "bench/support/PeakHeap.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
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
    Kinds
};

const SPhoto& photoOf(EKind kind)
{
    static SPhoto made[Kinds];
    SPhoto& p = made[kind];
    if (p.Bytes.empty()) {
        p.Bytes = photo(kind != Baseline, kind == ProgressiveFullChroma);
        p.File = "/tmp/avatar-bench-" + std::to_string(int(kind)) + "-" + std::to_string(getpid()) +
                 ".jpg";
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
        peak = std::max(peak, bench::heapPeakSince(mark));
        if (!buffer)
            state.SkipWithError("the photo was refused");
        delete[] buffer;
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["file_MiB"] = double(p.Bytes.size()) / (1 << 20);
}

//! Raw libjpeg decoding the bytes whole at 1/denominator into one buffer.
void rawDecode(benchmark::State& state, EKind kind, unsigned denominator)
{
    const SPhoto& p = photoOf(kind);
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t mark = bench::heapMark();
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, p.Bytes.data(), p.Bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * size_t(cinfo.output_components);
        std::vector<uint8_t> pixels(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &pixels[stride * cinfo.output_scanline];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
        peak = std::max(peak, bench::heapPeakSince(mark));
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}

void BM_ChooseBaselinePhoto(benchmark::State& state)
{
    choose(state, Baseline);
}
void BM_ChooseProgressivePhoto(benchmark::State& state)
{
    choose(state, Progressive);
}
void BM_ChooseProgressiveFullChromaPhoto(benchmark::State& state)
{
    choose(state, ProgressiveFullChroma);
}
void BM_RawLibjpegBaselineWhole(benchmark::State& state)
{
    rawDecode(state, Baseline, 1);
}
void BM_RawLibjpegBaselineEighth(benchmark::State& state)
{
    rawDecode(state, Baseline, 8);
}
void BM_RawLibjpegProgressiveEighth(benchmark::State& state)
{
    rawDecode(state, Progressive, 8);
}
void BM_RawLibjpegProgressiveFullChromaEighth(benchmark::State& state)
{
    rawDecode(state, ProgressiveFullChroma, 8);
}

} // namespace

BENCHMARK(BM_ChooseBaselinePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibjpegBaselineWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibjpegBaselineEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseProgressivePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibjpegProgressiveEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseProgressiveFullChromaPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibjpegProgressiveFullChromaEighth)->Unit(benchmark::kMillisecond);
