#include "tests/support/ImageBuilder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/VizMemory.h"
#include "tests/support/PhotoBuilder.h"

namespace test
{

namespace
{

void put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& out, uint32_t v)
{
    put16(out, v);
    put16(out, v >> 16);
}

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

//! That many bytes of text (spaces) as a zlib stream.
Bytes compressedText(size_t bytes)
{
    const std::vector<uint8_t> text(bytes, ' ');
    uLongf size = compressBound(uLong(bytes));
    Bytes out(size);
    if (compress2(out.data(), &size, text.data(), uLong(bytes), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "makePng: zlib failed\n");
        std::abort();
    }
    out.resize(size);
    return out;
}

} // namespace

Bytes makeBmp(const SBmpSpec& spec)
{
    const uint32_t offset = 54 + static_cast<uint32_t>(spec.Palette.size()) * 4;
    const uint32_t dataSize = spec.DataSize >= 0 ? static_cast<uint32_t>(spec.DataSize)
                                                 : static_cast<uint32_t>(spec.Data.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + static_cast<uint32_t>(spec.Data.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(spec.Width));
    put32(out, static_cast<uint32_t>(spec.Height));
    put16(out, 1);
    put16(out, spec.BitsPerPixel);
    put32(out, spec.Compression);
    put32(out, dataSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(spec.Palette.size()));
    put32(out, 0);
    for (uint32_t entry : spec.Palette)
        put32(out, entry);
    out.insert(out.end(), spec.Data.begin(), spec.Data.end());
    return out;
}

Bytes makeBmp24(int32_t width, int32_t height, const Bytes& rgbTopDown)
{
    SBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t pad = (4 - row % 4) % 4;
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* p = &rgbTopDown[static_cast<size_t>(y) * row];
        for (int32_t x = 0; x < width; ++x, p += 3) {
            spec.Data.push_back(p[2]);
            spec.Data.push_back(p[1]);
            spec.Data.push_back(p[0]);
        }
        spec.Data.insert(spec.Data.end(), pad, 0);
    }
    return makeBmp(spec);
}

Bytes makeTga(const STgaSpec& spec)
{
    Bytes out;
    out.push_back(static_cast<uint8_t>(spec.Identifier.size()));
    out.push_back(spec.ColorMapType);
    out.push_back(spec.ImageType);
    put16(out, 0);
    put16(out, spec.ColorMapLength);
    out.push_back(spec.ColorMapEntrySize);
    put16(out, 0);
    put16(out, 0);
    put16(out, spec.Width);
    put16(out, spec.Height);
    out.push_back(spec.BitsPerPixel);
    out.push_back(spec.Descriptor);
    out.insert(out.end(), spec.Identifier.begin(), spec.Identifier.end());
    out.insert(out.end(), static_cast<size_t>(spec.ColorMapLength) * spec.ColorMapEntrySize / 8, 0);
    out.insert(out.end(), spec.Data.begin(), spec.Data.end());
    if (spec.Footer) {
        put32(out, 0);
        put32(out, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        out.insert(out.end(), signature, signature + sizeof(signature));
    }
    return out;
}

Bytes makePng(const SPngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "makePng: libpng failed\n");
        std::abort();
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, spec.Width, spec.Height, spec.BitDepth, spec.ColorType,
                 spec.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < spec.Palette.size(); i += 3)
        palette.push_back(png_color{spec.Palette[i], spec.Palette[i + 1], spec.Palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.PaletteAlpha.empty())
        png_set_tRNS(png, info, spec.PaletteAlpha.data(),
                     static_cast<int>(spec.PaletteAlpha.size()), nullptr);
    png_write_info(png, info);
    if (spec.TextChunks > 0) {
        const Bytes text = compressedText(spec.TextBytes);
        for (int i = 0; i < spec.TextChunks; ++i) {
            // zTXt: keyword, 0, method; iTXt: keyword, 0, flag, method,
            // language, 0, translated keyword, 0.
            const bool international = i % 2 != 0;
            Bytes chunk = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
            if (international)
                chunk.insert(chunk.end(), {1, 0, 0, 0});
            else
                chunk.push_back(0);
            chunk.insert(chunk.end(), text.begin(), text.end());
            png_write_chunk(png, reinterpret_cast<png_const_bytep>(international ? "iTXt" : "zTXt"),
                            chunk.data(), chunk.size());
        }
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (spec.Rows.empty() && spec.Row) {
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < spec.Height; ++y) {
            spec.Row(y, row.data());
            png_write_row(png, row.data());
        }
    } else {
        std::vector<png_bytep> rows;
        for (uint32_t y = 0; y < spec.Height; ++y)
            rows.push_back(const_cast<png_bytep>(&spec.Rows[y * rowBytes]));
        png_write_image(png, rows.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes makeJpeg(uint32_t width, uint32_t height, const Bytes& rgb, int quality)
{
    SPhotoSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Jfif = true;
    spec.Quality = quality;
    spec.Row = [&rgb, width](uint32_t y, uint8_t* row) {
        std::memcpy(row, &rgb[size_t(y) * width * 3], size_t(width) * 3);
    };
    return makePhoto(spec);
}

Bytes pixelBytes(viz::video::IImage* image)
{
    const uint8_t* data = static_cast<const uint8_t*>(image->lock());
    Bytes out;
    if (data)
        out.assign(data, data + image->getImageDataSizeInBytes());
    image->unlock();
    return out;
}

Ref<viz::video::CImage> imageOf(viz::video::ECOLOR_FORMAT format, viz::s32 width, viz::s32 height,
                                const Bytes& pixels)
{
    Ref<viz::video::CImage> image(
        VIZ_NEW viz::video::CImage(format, viz::core::dimension2d<viz::s32>(width, height)));
    EXPECT_EQ(pixels.size(), image->getImageDataSizeInBytes());
    std::memcpy(image->lock(), pixels.data(), pixels.size());
    return image;
}

Bytes words(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

viz::io::IReadFile* readFileOver(const Bytes& bytes, const char* name)
{
    return viz::io::createMemoryReadFile(const_cast<uint8_t*>(bytes.data()),
                                         static_cast<viz::s32>(bytes.size()), name, false);
}

Ref<viz::video::IImage> loadWith(viz::video::IImageLoader* loader, const Bytes& bytes,
                                 const char* name)
{
    Ref<viz::io::IReadFile> file(readFileOver(bytes, name));
    return Ref<viz::video::IImage>(loader->loadImage(file.get()));
}

Bytes gradientRgb(uint32_t width, uint32_t height)
{
    Bytes out;
    out.reserve(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
            out.push_back(static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
            out.push_back(static_cast<uint8_t>((x + y) * 4));
        }
    }
    return out;
}

} // namespace test
