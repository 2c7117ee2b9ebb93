// Decoding a 1024×1024 PNG and JPEG through the engine's loaders, beside
// libpng and libjpeg called directly on the same bytes into the same layout.
// Then pictures whose decoding would cost far more than their pixels: a
// 4096×4096 grey progressive JPEG whose last scan is repeated 20,000 times,
// refused, and a 64×64 PNG whose compressed data go on for 8 GiB of zeros
// past its rows, beside the libraries decoding the same bytes (once: they
// take seconds); each reports the most the C heap held at once
// ("peak_MiB").
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/support/PeakHeap.h"
#include "bench/support/RawJpeg.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PhotoBuilder.h"

using namespace viz;

namespace
{

const uint32_t Side = 1024;

// A gradient crossed with a fine checker, so neither codec meets a trivial image.
const test::Bytes& pixels()
{
    // Built on the first call and kept, so the PNG and the JPEG are encoded from the same pixels.
    static const test::Bytes rgb = [] {
        test::Bytes out = test::gradientRgb(Side, Side);
        for (size_t i = 0; i < out.size(); i += 3)
            out[i + 2] = static_cast<uint8_t>(out[i + 2] ^
                                              (((i / 3) % Side / 4 + (i / 3) / Side / 4) % 2 * 64));
        return out;
    }();
    return rgb;
}

const test::Bytes& pngFile()
{
    static const test::Bytes png = [] {
        test::SPngSpec spec;
        spec.Width = Side;
        spec.Height = Side;
        spec.Rows = pixels();
        return test::makePng(spec);
    }();
    return png;
}

const test::Bytes& jpegFile()
{
    static const test::Bytes jpeg = test::makeJpeg(Side, Side, pixels(), 85);
    return jpeg;
}

// Takes over the caller's reference to the loader and drops it at the end, after a failed decode
// too. The bytes must describe a picture of Side × Side, since the throughput is worked out from
// that.
void decodeThroughEngine(benchmark::State& state, video::IImageLoader* loader,
                         const test::Bytes& bytes, const char* name)
{
    for (auto _ : state) {
        // A new file for each pass starts reading at the first byte again. Opening and dropping it
        // are part of the measured time.
        io::IReadFile* file = test::readFileOver(bytes, name);
        video::IImage* image = loader->loadImage(file);
        if (!image) {
            state.SkipWithError("engine decode failed");
            file->drop();
            break;
        }
        benchmark::DoNotOptimize(image->lock());
        image->drop();
        file->drop();
    }
    loader->drop();
    // Throughput counts decoded bytes, not compressed ones: 1024 * 1024 * 3 = 3,145,728 a pass.
    // The engine and library runs use the same figure, so their rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * Side * Side * 3);
}

void BM_PngEngine(benchmark::State& state)
{
    decodeThroughEngine(state, video::createImageLoaderPNG(), pngFile(), "bench.png");
}
BENCHMARK(BM_PngEngine)->Unit(benchmark::kMillisecond);

// A cursor over bytes it does not own: Data moves forward as Left shrinks, so their sum stays at
// the end of the input.
struct SPngInput
{
    const uint8_t* Data;
    size_t Left;
};

// libpng expects exactly the length it asks for. When less is left, png_error does not return but
// jumps to the setjmp in decodePng, so nothing is copied past the end.
void readPng(png_structp png, png_bytep out, png_size_t length)
{
    SPngInput* in = static_cast<SPngInput*>(png_get_io_ptr(png));
    if (length > in->Left)
        png_error(png, "Read Error");
    std::copy(in->Data, in->Data + length, out);
    in->Data += length;
    in->Left -= length;
}

// The caller keeps out and rows between calls, so after the first decode of a picture the resizes
// find the room already there. No conversions are requested, so rows come out in the file's own
// format.
bool decodePng(const test::Bytes& bytes, std::vector<uint8_t>& out, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    SPngInput input{bytes.data(), bytes.size()};
    // setjmp returns 0 when first reached; an error in any libpng call below comes back here with
    // a non-zero value. The handler must be in place before reading starts. The vectors belong to
    // the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, readPng);
    png_read_info(png, info);
    png_read_update_info(png, info);
    // The row size is asked for after png_read_update_info, which settles the output format. For
    // the 1024-pixel RGB picture it is 3,072 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    out.resize(rowBytes * height);
    rows.resize(height);
    // Row pointers are filled in after out is resized, because resizing can move its storage.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on from the last row to the end of the file, so whatever follows the pixels is part of
    // the cost.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngLibpng(benchmark::State& state)
{
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    for (auto _ : state) {
        if (!decodePng(pngFile(), out, rows)) {
            state.SkipWithError("libpng decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Side * Side * 3);
}
BENCHMARK(BM_PngLibpng)->Unit(benchmark::kMillisecond);

void BM_JpegEngine(benchmark::State& state)
{
    decodeThroughEngine(state, video::createImageLoaderJPG(), jpegFile(), "bench.jpg");
}
BENCHMARK(BM_JpegEngine)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpeg(benchmark::State& state)
{
    const test::Bytes& bytes = jpegFile();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        bench::decodeJpegRaw(bytes.data(), bytes.size(), {1, true, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Side * Side * 3);
}
BENCHMARK(BM_JpegLibjpeg)->Unit(benchmark::kMillisecond);

const test::Bytes& repeatedScansFile()
{
    static const test::Bytes jpeg = test::repeatedScansJpeg(4096, 20000);
    return jpeg;
}

const test::Bytes& dataPastRowsFile()
{
    static const test::Bytes png = [] {
        test::SPngSpec spec;
        spec.Width = spec.Height = 64;
        spec.Rows = test::gradientRgb(64, 64);
        // The cast makes the shift 64-bit: 8 << 30 is 8,589,934,592, too large for a 32-bit int.
        // The picture's own pixels take only 64 * 64 * 3 = 12,288 bytes.
        return test::withDataPastRows(test::makePng(spec), uint64_t(8) << 30);
    }();
    return png;
}

//! The engine's loader on the bytes, which answers a picture or not as
//! expected.
void heavyThroughEngine(benchmark::State& state, video::IImageLoader* loader,
                        const test::Bytes& bytes, bool decodes)
{
    int64_t peak = 0;
    for (auto _ : state) {
        // The compressed bytes exist before the mark, so the peak covers what opening and decoding
        // add. The largest peak of all passes is kept.
        const int64_t mark = bench::heapMark();
        io::IReadFile* file = test::readFileOver(bytes, "heavy");
        video::IImage* image = loader->loadImage(file);
        peak = std::max(peak, bench::heapPeakSince(mark));
        // A refusal counts as success when decodes is false, so both a wrong picture and a wrong
        // refusal are reported. There is no break, so the drops below still run.
        if (bool(image) != decodes)
            state.SkipWithError(image ? "the picture was taken" : "the picture was refused");
        if (image)
            image->drop();
        file->drop();
    }
    loader->drop();
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
}

void BM_JpegEngineRepeatedScans(benchmark::State& state)
{
    heavyThroughEngine(state, video::createImageLoaderJPG(), repeatedScansFile(), false);
}
BENCHMARK(BM_JpegEngineRepeatedScans)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpegRepeatedScans(benchmark::State& state)
{
    const test::Bytes& bytes = repeatedScansFile();
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t mark = bench::heapMark();
        // The output vector is created after the mark and lives until the peak is read, so its
        // storage is counted.
        std::vector<uint8_t> out;
        bench::decodeJpegRaw(bytes.data(), bytes.size(), {1, true, true}, out);
        benchmark::DoNotOptimize(out.data());
        peak = std::max(peak, bench::heapPeakSince(mark));
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}
BENCHMARK(BM_JpegLibjpegRepeatedScans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PngEngineDataPastRows(benchmark::State& state)
{
    heavyThroughEngine(state, video::createImageLoaderPNG(), dataPastRowsFile(), true);
}
BENCHMARK(BM_PngEngineDataPastRows)->Unit(benchmark::kMillisecond);

void BM_PngLibpngDataPastRows(benchmark::State& state)
{
    // These vectors start empty and the run has a single iteration, so their growth falls after
    // the mark and counts towards the peak.
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t mark = bench::heapMark();
        if (!decodePng(dataPastRowsFile(), out, rows)) {
            state.SkipWithError("libpng decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        peak = std::max(peak, bench::heapPeakSince(mark));
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}
BENCHMARK(BM_PngLibpngDataPastRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
