/*
 * Decodes BMP files into engine images. loadImage reads the file's bytes through one cursor:
 * header, then palette, then a jump to the pixel data. Run-length data is first expanded by one of
 * the two decompress methods into a zeroed block with the file's padded row layout, so the colour
 * conversion that follows sees the same layout for packed and plain files. Sources of up to 16
 * bits per pixel become 16-bit images, while 24 and 32 bits keep their depth. Unsupported or
 * undersized headers give null, but missing pixel data still gives an image, with zeros where data
 * ran out.
 */
#include "engine/video/CImageLoaderBMP.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CByteCursor.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CFileBytes.h"
#include "engine/video/CImage.h"
#include "engine/video/imageLoaderUtil.h"

namespace viz
{
namespace video
{

namespace
{

const u16 BitmapId = 0x4D42; // "BM"
// The 2 id bytes plus the 52 bytes taken by readHeader, so the cursor stands exactly here when the
// palette is read.
const u32 HeaderSize = 54;
const u32 PaletteEntries = 256;

// Filled field by field from the cursor, never by copying raw bytes over it, so the compiler's
// padding after Id does no harm.
struct SBMPHeader
{
    u16 Id = 0;
    u32 FileSize = 0;
    u32 Reserved = 0;
    u32 BitmapDataOffset = 0;
    u32 BitmapHeaderSize = 0;
    s32 Width = 0;
    s32 Height = 0;
    u16 Planes = 0;
    u16 BPP = 0;
    u32 Compression = 0;
    u32 BitmapDataSize = 0;
    u32 PixelPerMeterX = 0;
    u32 PixelPerMeterY = 0;
    u32 Colors = 0;
    u32 ImportantColors = 0;
};

// Expects the cursor just past the id, which the caller has already consumed. The order of the
// reads is the layout in the file, and the && chain stops at the first one that fails.
bool readHeader(CByteCursor& in, SBMPHeader& h)
{
    u32 width = 0, height = 0;
    const bool ok =
        in.readU32(h.FileSize) && in.readU32(h.Reserved) && in.readU32(h.BitmapDataOffset) &&
        in.readU32(h.BitmapHeaderSize) && in.readU32(width) && in.readU32(height) &&
        in.readU16(h.Planes) && in.readU16(h.BPP) && in.readU32(h.Compression) &&
        in.readU32(h.BitmapDataSize) && in.readU32(h.PixelPerMeterX) &&
        in.readU32(h.PixelPerMeterY) && in.readU32(h.Colors) && in.readU32(h.ImportantColors);
    h.Width = static_cast<s32>(width);
    h.Height = static_cast<s32>(height);
    return ok;
}

// The result has no value for "unsupported", so known carries that; when it is false the returned
// format must be ignored. Palette depths share the 16-bit format because their indices are
// resolved to colours during loading.
ECOLOR_FORMAT formatForDepth(u16 bpp, bool& known)
{
    known = true;
    switch (bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
        return ECF_A1R5G5B5;
    case 24:
        return ECF_R8G8B8;
    case 32:
        return ECF_A8R8G8B8;
    default:
        known = false;
        return ECF_A1R5G5B5;
    }
}

// Writes one 4-bit pixel at a nibble position, high nibble first.
inline void setNibble(u8* out, size_t nibble, u8 value)
{
    u8& b = out[nibble >> 1];
    // Only half of the byte is replaced and the neighbouring pixel survives. Nibble 5, for
    // example, is the low half of byte 2.
    if (nibble & 1)
        b = static_cast<u8>((b & 0xF0) | (value & 0x0F));
    else
        b = static_cast<u8>((b & 0x0F) | (value & 0x0F) << 4);
}

} // namespace

bool CImageLoaderBMP::isALoadableFileExtension(const c8* fileName)
{
    return fileName && (std::strstr(fileName, ".bmp") || std::strstr(fileName, ".BMP"));
}

// Tests the two bytes at the current read position, so the file must stand at its start. A null
// file or a short read gives false.
bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file)
{
    u8 id[2];
    return file && file->read(id, 2) == 2 && id[0] == 'B' && id[1] == 'M';
}

// Expands byte pairs of count and value; a count of 0 introduces an escape code. The output must
// hold (width + pad) × height bytes and be cleared beforehand, since skipped pixels are not
// written.
void CImageLoaderBMP::decompress8BitRLE(const u8* in, size_t inSize, u8* out, s32 width, s32 height,
                                        s32 pad)
{
    if (!out || width <= 0 || height <= 0)
        return;
    const size_t lineWidth = static_cast<size_t>(width) + static_cast<size_t>(pad);
    const size_t lines = static_cast<size_t>(height);
    const size_t total = lineWidth * lines;
    CByteCursor src(in, inSize);
    size_t pos = 0, line = 0;
    u8 count = 0;
    while (pos < total && src.readU8(count)) {
        if (count != 0) {
            u8 value = 0;
            if (!src.readU8(value))
                break;
            for (u32 i = 0; i < count && pos < total; ++i)
                out[pos++] = value;
            continue;
        }
        u8 code = 0;
        // Code 1 ends the bitmap.
        if (!src.readU8(code) || code == 1)
            break;
        if (code == 0) {
            if (++line >= lines)
                break;
            // The row start comes from the line counter, not from pos. With width 5 and pad 3,
            // ending row 0 moves to byte 8 wherever the row stopped.
            pos = line * lineWidth;
        } else if (code == 2) {
            u8 dx = 0, dy = 0;
            if (!src.readU8(dx) || !src.readU8(dy))
                break;
            line += dy;
            if (line >= lines)
                break;
            // Moves right and down without writing: with rows of 8 bytes, position 2 and a delta
            // of 3, 2 lead to 2 + 3 + 16 = 21. The loop condition checks the new position before
            // anything is stored there.
            pos += dx + dy * lineWidth;
        } else {
            size_t got = 0;
            const u8* literal = src.takeUpTo(code, got);
            for (size_t i = 0; i < got && pos < total; ++i)
                out[pos++] = literal[i];
            if (got < code)
                break;
            // Literal runs are padded to an even length, so a run of 3 is followed by one filler
            // byte. Without the skip, that byte would be taken for the next count.
            if (code & 1)
                src.skip(1);
        }
    }
}

// Same scheme as the 8-bit version, but positions count nibbles, two per output byte, and pad is
// still in bytes. Width 5 with pad 1 gives rows of 4 bytes, or 8 nibbles.
void CImageLoaderBMP::decompress4BitRLE(const u8* in, size_t inSize, u8* out, s32 width, s32 height,
                                        s32 pad)
{
    if (!out || width <= 0 || height <= 0)
        return;
    const size_t lineBytes = (static_cast<size_t>(width) + 1) / 2 + static_cast<size_t>(pad);
    const size_t lines = static_cast<size_t>(height);
    const size_t totalNibbles = lineBytes * lines * 2;
    CByteCursor src(in, inSize);
    size_t nibble = 0, line = 0;
    u8 count = 0;
    while (nibble < totalNibbles && src.readU8(count)) {
        if (count != 0) {
            u8 value = 0;
            if (!src.readU8(value))
                break;
            for (u32 i = 0; i < count && nibble < totalNibbles; ++i, ++nibble)
                setNibble(out, nibble, nibble & 1 ? value & 0x0F : value >> 4);
            continue;
        }
        u8 code = 0;
        if (!src.readU8(code) || code == 1)
            break;
        if (code == 0) {
            if (++line >= lines)
                break;
            nibble = line * lineBytes * 2;
        } else if (code == 2) {
            u8 dx = 0, dy = 0;
            if (!src.readU8(dx) || !src.readU8(dy))
                break;
            line += dy;
            if (line >= lines)
                break;
            const size_t byte = nibble / 2 + dx / 2 + dy * lineBytes;
            nibble = byte * 2 + (dx & 1);
        } else {
            // Literal pixels come in whole bytes, padded to an even count.
            const size_t bytes =
                ((static_cast<size_t>(code) + 1) / 2 + 1) & ~static_cast<size_t>(1);
            // A code of 5 needs 3 bytes and is stored as 4. Taking the padded size at once leaves
            // the cursor on the next count.
            size_t got = 0;
            const u8* literal = src.takeUpTo(bytes, got);
            for (size_t i = 0; i < code && i / 2 < got && nibble < totalNibbles; ++i, ++nibble) {
                const u8 b = literal[i / 2];
                setNibble(out, nibble, i & 1 ? b & 0x0F : b >> 4);
            }
            if (got < bytes)
                break;
        }
    }
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    const CFileBytes bytes(file);
    CByteCursor in(bytes.data(), bytes.size());

    SBMPHeader header;
    if (!in.readU16(header.Id) || header.Id != BitmapId)
        return nullptr;
    if (!readHeader(in, header)) {
        os::Printer::log("Could not read BMP header.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    if (header.Compression > 2) {
        os::Printer::log("Compression mode not supported.", ELL_ERROR);
        return nullptr;
    }
    bool knownDepth = false;
    const ECOLOR_FORMAT format = formatForDepth(header.BPP, knownDepth);
    if (!knownDepth)
        return nullptr;
    // Run-length codes only make sense for the depth they were made for.
    if ((header.Compression == 1 && header.BPP != 8) ||
        (header.Compression == 2 && header.BPP != 4)) {
        os::Printer::log("Compression mode not supported.", ELL_ERROR);
        return nullptr;
    }
    // Negative sizes are passed as 0, because a direct cast to u64 would turn them into huge
    // values.
    if (!isLoadableImageSize(header.Width > 0 ? static_cast<u64>(header.Width) : 0,
                             header.Height > 0 ? static_cast<u64>(header.Height) : 0,
                             getBytesPerPixelFromFormat(format))) {
        os::Printer::log("BMP image size not supported.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }

    // Palette entries lie between the header and the pixel data; indices
    // beyond the stored entries read as black.
    s32 palette[PaletteEntries] = {};
    // The test also keeps the unsigned subtraction from wrapping. An offset of 1078 gives (1078 -
    // 54) / 4 = 256 entries.
    if (header.BitmapDataOffset > HeaderSize) {
        const u32 entries = (header.BitmapDataOffset - HeaderSize) / 4;
        for (u32 i = 0; i < entries && i < PaletteEntries; ++i) {
            u32 entry = 0;
            if (!in.readU32(entry))
                break;
            palette[i] = static_cast<s32>(entry);
        }
    }

    // Rounded up to a multiple of 4, in 64 bits so that sizes near the 32-bit limit cannot wrap to
    // 0. A stored size of 0 means the rest of the file from the data offset.
    u64 dataSize = (static_cast<u64>(header.BitmapDataSize) + 3) & ~static_cast<u64>(3);
    if (dataSize == 0)
        dataSize =
            bytes.size() > header.BitmapDataOffset ? bytes.size() - header.BitmapDataOffset : 0;
    size_t available = 0;
    const u8* data = in.seek(header.BitmapDataOffset) ? in.takeUpTo(dataSize, available) : nullptr;

    const s32 width = header.Width, height = header.Height;
    // Rows are rounded up to whole bytes, then padded to a multiple of 4. Width 5 at 24 bits gives
    // 15 bytes and pad 1; width 10 at 1 bit gives 2 bytes and pad 2.
    const u64 rowBytes = (static_cast<u64>(width) * header.BPP + 7) / 8;
    const s32 pad = static_cast<s32>((4 - rowBytes % 4) % 4);
    const size_t needed = static_cast<size_t>((rowBytes + static_cast<u64>(pad)) * height);

    // Short or compressed data goes through a cleared block of the rows needed.
    u8* expanded = nullptr;
    const u8* pixels = data;
    // Plain data of sufficient length is converted straight from the file's bytes without a copy.
    // Otherwise needed equals the output size the decompress methods work out, and the plain copy
    // below fits because available is smaller than needed.
    if (header.Compression != 0 || available < needed) {
        expanded = new (EMH_DEFAULT) u8[needed]();
        if (!expanded) {
            os::Printer::log("BMP image size not supported.", file->getFileName(), ELL_ERROR);
            return nullptr;
        }
        if (header.Compression == 1)
            decompress8BitRLE(data, available, expanded, width, height, pad);
        else if (header.Compression == 2)
            decompress4BitRLE(data, available, expanded, width, height, pad);
        else if (available)
            std::memcpy(expanded, data, available);
        pixels = expanded;
    }

    void* target = nullptr;
    CImage* image = loader::createLockedImage(format, width, height, target);
    if (!image) {
        delete[] expanded;
        os::Printer::log("BMP image size not supported.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    switch (header.BPP) {
    case 1:
        CColorConverter::convert1BitTo16Bit(pixels, static_cast<s16*>(target), width, height, pad,
                                            true);
        break;
    case 4:
        CColorConverter::convert4BitTo16Bit(pixels, static_cast<s16*>(target), width, height,
                                            palette, pad, true);
        break;
    case 8:
        CColorConverter::convert8BitTo16Bit(pixels, static_cast<s16*>(target), width, height,
                                            palette, pad, true);
        break;
    // Only 16, 24 and 32 bits get here, as formatForDepth has refused the rest.
    default:
        loader::convertTrueColorRows(header.BPP, pixels, target, width, height, pad, true);
        break;
    }
    image->unlock();
    // Must come after the conversion, since pixels may point into this block; it is null when the
    // file's bytes were used directly.
    delete[] expanded;
    return image;
}

IImageLoader* createImageLoaderBMP()
{
    return new (EMH_DEFAULT) CImageLoaderBMP();
}

} // namespace video
} // namespace viz
