/*
 * Builds image files in memory as byte vectors: BMP and TGA field by field, PNG through libpng,
 * JPEG through makePhoto. The builders append to one vector in file order, so the order of the
 * calls is the file's layout. Three more functions take a finished PNG and rewrite its bytes,
 * relying on the signature and IHDR having fixed places and recomputing the checks they need. The
 * remaining functions move pixels and bytes between plain vectors and the engine's images and
 * files. An error raised by libpng ends the process with a message.
 */
#include "tests/support/ImageBuilder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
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

// Low byte first. Bits above the 16th are dropped, which put32 relies on when it passes its whole
// value for the low half.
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

// libpng's write callback: the pointer it fetches is the vector that makePng gave to
// png_set_write_fn. The output comes in pieces, so each is appended.
void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

//! That many bytes of text (spaces) as a zlib stream.
Bytes compressedText(size_t bytes)
{
    const std::vector<uint8_t> text(bytes, ' ');
    // compressBound is the worst case, so the output always has room; compress2 then sets size to
    // the real length, to which the vector is cut.
    uLongf size = compressBound(uLong(bytes));
    Bytes out(size);
    if (compress2(out.data(), &size, text.data(), uLong(bytes), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "makePng: zlib failed\n");
        std::abort();
    }
    out.resize(size);
    return out;
}

[[noreturn]] void builderFailed(const char* what)
{
    std::fprintf(stderr, "ImageBuilder: %s\n", what);
    std::abort();
}

// PNG stores its numbers high byte first, unlike the BMP and TGA fields that put16 and put32
// write.
uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

//! A PNG chunk: its length, type, data and check.
void putChunk(Bytes& out, const char type[4], const uint8_t* data, size_t size)
{
    // The length counts the data alone, without the type and the check.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(size >> shift));
    // The check covers type and data but not the length, so its start is taken after the length is
    // written. It is kept as an index because the inserts may move the vector's storage.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uint32_t crc = uint32_t(crc32(0, &out[start], uInt(out.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(crc >> shift));
}

//! Everything deflate writes for input given with a flush.
Bytes deflated(z_stream& stream, const uint8_t* input, size_t size, int flush)
{
    Bytes out;
    stream.next_in = const_cast<uint8_t*>(input);
    stream.avail_in = uInt(size);
    uint8_t piece[65536];
    // A completely filled piece may mean that more output is pending, so the loop goes on until a
    // call leaves room. The stream is not ended here, so the next call continues it.
    do {
        stream.next_out = piece;
        stream.avail_out = sizeof(piece);
        // Other results are no failure here: a call that finds nothing left to do returns
        // Z_BUF_ERROR and simply adds no bytes.
        if (deflate(&stream, flush) == Z_STREAM_ERROR)
            builderFailed("deflate failed");
        out.insert(out.end(), piece, piece + (sizeof(piece) - stream.avail_out));
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return out;
}

} // namespace

// Inflates the picture's data back to its rows, deflates them anew, appends the zeros in
// compressed form and puts the result in new IDAT chunks where the old ones stood. What precedes
// the first IDAT and follows the last is copied unchanged.
Bytes withDataPastRows(const Bytes& png, uint64_t zeros)
{
    // The chunks before the first IDAT, the data of every IDAT, the rest.
    size_t firstData = 0, afterData = 0;
    Bytes compressed;
    // Starts after the 8-byte signature. Each chunk has 12 bytes around its data (length, type,
    // check), so fewer than 12 left cannot be a chunk.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t size = bigEndian32(&png[at]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            // 0 can mean "none yet", since no chunk starts before byte 8.
            if (!firstData)
                firstData = at;
            compressed.insert(compressed.end(), &png[at + 8], &png[at + 8] + size);
            afterData = at + 12 + size;
        }
        at += 12 + size;
    }
    if (!firstData)
        builderFailed("no IDAT");
    // The inflated size is not known, so the buffer doubles until the rows fit: 200000 bytes take
    // tries of 65536, 131072 and 262144. uncompress changes rowsSize, hence its reset before each
    // try.
    Bytes rows(1 << 16);
    uLongf rowsSize = uLongf(rows.size());
    while (uncompress(rows.data(), &rowsSize, compressed.data(), uLong(compressed.size())) ==
           Z_BUF_ERROR) {
        rows.resize(rows.size() * 2);
        rowsSize = uLongf(rows.size());
    }
    rows.resize(rowsSize);

    // After a full flush deflate forgets what came before, so every MiB of
    // zeros compresses to the same bytes: those are made once and repeated.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        builderFailed("deflateInit failed");
    // This first call also writes the zlib header, so the pieces made after it hold none and can
    // be repeated in the middle of the stream.
    Bytes data = deflated(stream, rows.data(), rows.size(), Z_FULL_FLUSH);
    const size_t mib = size_t(1) << 20;
    const Bytes zeroMib(mib, 0);
    const Bytes piece = deflated(stream, zeroMib.data(), mib, Z_FULL_FLUSH);
    // Repeating the piece is only right if deflate really gives the same bytes each time, so a
    // second MiB is compressed to prove it.
    if (deflated(stream, zeroMib.data(), mib, Z_FULL_FLUSH) != piece)
        builderFailed("a MiB of zeros compresses to other bytes the second time");
    const uLong start = adler32(0, nullptr, 0);
    uLong adler = adler32(start, rows.data(), uInt(rows.size()));
    const uLong zeroMibAdler = adler32(start, zeroMib.data(), uInt(mib));
    // For 2.5 MiB of zeros this adds the piece twice and leaves a rest of 524288 bytes.
    for (uint64_t i = 0; i < zeros / mib; ++i) {
        data.insert(data.end(), piece.begin(), piece.end());
        // Gets the check of the joined data from the two checks and the second part's length,
        // without walking over the zeros again.
        adler = adler32_combine(adler, zeroMibAdler, z_off_t(mib));
    }
    const size_t rest = size_t(zeros % mib);
    // With a rest of 0 this is a repeated flush without input, which yields no bytes.
    const Bytes restPiece = deflated(stream, zeroMib.data(), rest, Z_FULL_FLUSH);
    data.insert(data.end(), restPiece.begin(), restPiece.end());
    adler = adler32_combine(adler, adler32(start, zeroMib.data(), uInt(rest)), z_off_t(rest));
    // The end of the stream, its check over everything it holds.
    Bytes end = deflated(stream, nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    // deflate's own check covers just what passed through it, two whole MiB and the rest however
    // many pieces were repeated, so its last four bytes are replaced by the combined check, high
    // byte first.
    for (int i = 0; i < 4; ++i)
        end[end.size() - 4 + size_t(i)] = uint8_t(adler >> (24 - 8 * i));
    data.insert(data.end(), end.begin(), end.end());

    Bytes out(png.begin(), png.begin() + long(firstData));
    // A reader joins the data of consecutive IDAT chunks, so the stream may be cut anywhere; here
    // each chunk holds at most a MiB.
    for (size_t at = 0; at < data.size(); at += mib)
        putChunk(out, "IDAT", &data[at], std::min(mib, data.size() - at));
    out.insert(out.end(), png.begin() + long(afterData), png.end());
    return out;
}

Bytes withPngSize(Bytes png, uint32_t width, uint32_t height)
{
    // The signature, then IHDR's length and name, its width and height.
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    // The check runs over the type and the 13 header bytes, 4 + 13 = 17 from byte 12, and so lies
    // at byte 29. Left stale, it would get the header refused before the claimed size mattered.
    const uint32_t crc = uint32_t(crc32(0, &png[12], 17));
    for (int i = 0; i < 4; ++i)
        png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

Bytes withDamagedChunks(const Bytes& png, size_t count)
{
    // After the signature and the header chunk.
    const size_t at = 8 + 12 + 13;
    Bytes chunk;
    // The small first letter marks the chunk as ancillary, one a reader may pass over.
    putChunk(chunk, "juNk", nullptr, 0);
    // Flipping all bits of its last byte guarantees that the check is wrong.
    chunk[chunk.size() - 1] ^= 0xFF;
    Bytes out(png.begin(), png.begin() + long(at));
    out.reserve(png.size() + count * chunk.size());
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + long(at), png.end());
    return out;
}

Bytes makeBmp(const SBmpSpec& spec)
{
    // The pixels follow the headers and the palette: 256 entries put them at 54 + 1024 = 1078.
    const uint32_t offset = 54 + static_cast<uint32_t>(spec.Palette.size()) * 4;
    // Any DataSize from 0 up is written as given, even if it contradicts Data; the file size below
    // still counts the real bytes.
    const uint32_t dataSize = spec.DataSize >= 0 ? static_cast<uint32_t>(spec.DataSize)
                                                 : static_cast<uint32_t>(spec.Data.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + static_cast<uint32_t>(spec.Data.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    // The casts keep the bits of negative sizes, so a negative height reaches the file as such.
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
    // Rows are padded to a multiple of 4 bytes: width 3 gives 9 bytes and 3 of padding, width 4
    // gives 12 and none. The outer remainder turns a padding of 4 into 0.
    const size_t pad = (4 - row % 4) % 4;
    // y is signed so that the loop can end below row 0.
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
    // The identifier's length has one byte, so an identifier must not exceed 255 characters.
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
    // The entry size is in bits: 256 entries of 24 bits take 768 bytes.
    out.insert(out.end(), static_cast<size_t>(spec.ColorMapLength) * spec.ColorMapEntrySize / 8, 0);
    out.insert(out.end(), spec.Data.begin(), spec.Data.end());
    if (spec.Footer) {
        put32(out, 0);
        put32(out, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        // sizeof counts the terminating 0, which belongs to the signature: 18 bytes, and 26 for
        // the footer with the two offsets.
        out.insert(out.end(), signature, signature + sizeof(signature));
    }
    return out;
}

Bytes makePng(const SPngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the later calls by jumping back here, where the condition then
    // holds. The null tests come first because png_jmpbuf needs a valid png.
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
    // An incomplete triple at the end is dropped: 7 bytes make two entries.
    for (size_t i = 0; i + 2 < spec.Palette.size(); i += 3)
        palette.push_back(png_color{spec.Palette[i], spec.Palette[i + 1], spec.Palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.PaletteAlpha.empty())
        png_set_tRNS(png, info, spec.PaletteAlpha.data(),
                     static_cast<int>(spec.PaletteAlpha.size()), nullptr);
    // Writes the header, palette and alpha set so far, so the text chunks below land between these
    // and the picture's data.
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
            // libpng adds the length and the check itself.
            png_write_chunk(png, reinterpret_cast<png_const_bytep>(international ? "iTXt" : "zTXt"),
                            chunk.data(), chunk.size());
        }
    }
    // The size of a packed row: 10 pixels of 1-bit grey take 2 bytes, 5 of 8-bit RGB take 15.
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (spec.Rows.empty() && spec.Row) {
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < spec.Height; ++y) {
            spec.Row(y, row.data());
            png_write_row(png, row.data());
        }
    } else {
        // Rows must hold Height times rowBytes bytes. png_write_image needs all rows at once
        // because it makes every pass of an interlaced picture.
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
        // The offset is computed in size_t, since a 32-bit product could overflow for a large
        // picture.
        std::memcpy(row, &rgb[size_t(y) * width * 3], size_t(width) * 3);
    };
    return makePhoto(spec);
}

Bytes pixelBytes(viz::video::IImage* image)
{
    const uint8_t* data = static_cast<const uint8_t*>(image->lock());
    Bytes out;
    // An image whose lock gives no data yields an empty vector.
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

// For example, 0xFF112233 becomes the bytes 33 22 11 FF.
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
            // Red runs from 0 at the left to 255 at the right: width 5 gives 0, 63, 127, 191, 255.
            // A width of 1 divides by 1 instead of 0; green does the same downwards.
            out.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
            out.push_back(static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
            // Blue wraps to 0 whenever x + y reaches a multiple of 64.
            out.push_back(static_cast<uint8_t>((x + y) * 4));
        }
    }
    return out;
}

} // namespace test
