/*
 * Writes images as 24-bit uncompressed bitmaps. writeImage picks a row converter for the image's
 * colour format, works out the padded row size, writes a 54-byte header and leaves the rows to
 * writeConvertedRows. Unsupported formats and sizes are refused before anything is written, but a
 * failed write can leave part of a file behind.
 */
#include "engine/video/CImageWriterBMP.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/imageWriterUtil.h"

namespace viz
{
namespace video
{

namespace
{

// A file header of 14 bytes and an info header of 40.
const u32 HeaderSize = 54;

// Low byte first on every platform: 0x1234 is stored as 34 12.
inline void put16(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

inline void put32(u8* p, u32 v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// R5G6B5 to the bytes blue, green, red.
void convert_R5G6B5toB8G8R8Bytes(const void* sP, s32 sN, void* dP)
{
    // Each channel moves to the top of its byte and the low bits stay zero, so white (0xFFFF)
    // becomes 248, 252, 248.
    const u8* s = static_cast<const u8*>(sP);
    u8* d = static_cast<u8*>(dP);
    for (s32 i = 0; i < sN; ++i, s += 2, d += 3) {
        const u32 p = static_cast<u32>(s[0] | s[1] << 8);
        d[0] = static_cast<u8>((p & 0x1F) << 3);
        d[1] = static_cast<u8>((p & 0x7E0) >> 3);
        d[2] = static_cast<u8>((p & 0xF800) >> 8);
    }
}

} // namespace

bool CImageWriterBMP::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && (std::strstr(fileName, ".bmp") || std::strstr(fileName, ".BMP"));
}

bool CImageWriterBMP::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    if (!file || !image)
        return false;
    // Bitmaps store each pixel as blue, green, red, so every converter used here must deliver that
    // order.
    writer::RowConverter convert = nullptr;
    switch (image->getColorFormat()) {
    case ECF_A1R5G5B5:
        convert = CColorConverter::convert_A1R5G5B5toR8G8B8;
        break;
    case ECF_R5G6B5:
        convert = convert_R5G6B5toB8G8R8Bytes;
        break;
    case ECF_R8G8B8:
        convert = writer::convert_R8G8B8toB8G8R8Bytes;
        break;
    case ECF_A8R8G8B8:
        convert = CColorConverter::convert_A8R8G8B8toB8G8R8;
        break;
    default:
        return false;
    }

    const core::dimension2d<s32>& size = image->getDimension();
    const s32 width = size.Width > 0 ? size.Width : 0;
    const s32 height = size.Height > 0 ? size.Height : 0;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const u64 rowSize = (static_cast<u64>(width) * 3 + 3) & ~static_cast<u64>(3);
    const u64 dataSize = rowSize * static_cast<u64>(height);
    // The header keeps sizes in 32 bits; the sum is made in 64 so that it cannot wrap before this
    // test.
    if (HeaderSize + dataSize > 0xFFFFFFFFu)
        return false;

    // Fields not set below stay zero, among them the compression field, where zero means
    // uncompressed.
    u8 header[HeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<u32>(HeaderSize + dataSize));
    put32(header + 10, HeaderSize);
    put32(header + 14, 40);
    put32(header + 18, static_cast<u32>(width));
    // A positive height tells readers that the bottom row comes first, which must agree with the
    // row order below.
    put32(header + 22, static_cast<u32>(height));
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, static_cast<u32>(dataSize));
    if (file->write(header, HeaderSize) != static_cast<s32>(HeaderSize))
        return false;

    // Rows are stored bottom-up.
    return writer::writeConvertedRows(file, image, convert, width, height,
                                      static_cast<size_t>(rowSize), true) == height;
}

IImageWriter* createImageWriterBMP()
{
    return new (EMH_DEFAULT) CImageWriterBMP();
}

} // namespace video
} // namespace viz
