/*
 * Loads true-colour TGA files of 16, 24 or 32 bits per pixel, raw or run-length encoded. loadImage
 * walks a cursor over the file's bytes: header, identifier, colour map, then pixels. Raw data that
 * is complete is converted straight from the file's bytes; run-length or truncated data first goes
 * through a zeroed buffer, so missing pixels are zero instead of an error. The rows are then
 * converted into a locked image and flipped when the file stores them bottom-up.
 */
#include "engine/video/CImageLoaderTGA.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CByteCursor.h"
#include "engine/video/CFileBytes.h"
#include "engine/video/CImage.h"
#include "engine/video/imageLoaderUtil.h"

namespace viz
{
namespace video
{

namespace
{

const c8 FooterSignature[] = "TRUEVISION-XFILE."; // and its terminating zero
// 8 bytes, then the signature's 17 characters and its zero: 8 + 18 = 26.
const s32 FooterSize = 26;

// The fields stand in file order and take 18 bytes there. They are read one by one, because the
// compiler may pad the struct in memory.
struct STGAHeader
{
    u8 IdLength = 0;
    u8 ColorMapType = 0;
    u8 ImageType = 0;
    u16 FirstEntryIndex = 0;
    u16 ColorMapLength = 0;
    u8 ColorMapEntrySize = 0;
    u16 XOrigin = 0;
    u16 YOrigin = 0;
    u16 ImageWidth = 0;
    u16 ImageHeight = 0;
    u8 PixelDepth = 0;
    u8 ImageDescriptor = 0;
};

// Stops at the first field that cannot be read, so the order of the calls is the file's layout and
// false means the header is cut short.
bool readHeader(CByteCursor& in, STGAHeader& h)
{
    return in.readU8(h.IdLength) && in.readU8(h.ColorMapType) && in.readU8(h.ImageType) &&
           in.readU16(h.FirstEntryIndex) && in.readU16(h.ColorMapLength) &&
           in.readU8(h.ColorMapEntrySize) && in.readU16(h.XOrigin) && in.readU16(h.YOrigin) &&
           in.readU16(h.ImageWidth) && in.readU16(h.ImageHeight) && in.readU8(h.PixelDepth) &&
           in.readU8(h.ImageDescriptor);
}

} // namespace

bool CImageLoaderTGA::isALoadableFileExtension(const c8* fileName)
{
    return fileName && (std::strstr(fileName, ".tga") || std::strstr(fileName, ".TGA"));
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file)
{
    // Fewer than 26 bytes cannot hold a footer and would make the seek offset below negative.
    if (!file || file->getSize() <= FooterSize - 1)
        return false;
    u8 footer[FooterSize];
    if (!file->seek(file->getSize() - FooterSize) || file->read(footer, FooterSize) != FooterSize)
        return false;
    return std::memcmp(footer + 8, FooterSignature, sizeof(FooterSignature)) == 0;
}

// Each packet starts with a byte that gives its kind and length. Below 128 it is followed by that
// many plus one different pixels: 2 means 3 pixels. From 128 on, one pixel follows and is repeated
// the value minus 127 times: 130 means 3 copies, 255 means 128.
void CImageLoaderTGA::loadCompressedImage(CByteCursor& in, u8* out, size_t pixels,
                                          u32 bytesPerPixel)
{
    size_t current = 0;
    u8 packet = 0;
    while (current < pixels && in.readU8(packet)) {
        if (packet < 128) {
            const size_t count = static_cast<size_t>(packet) + 1;
            // A packet may claim more pixels than remain. With 5 left and a count of 8, 5 are
            // copied and 3 skipped.
            const size_t fit = count < pixels - current ? count : pixels - current;
            size_t got = 0;
            const u8* raw = in.takeUpTo(fit * bytesPerPixel, got);
            std::memcpy(out + current * bytesPerPixel, raw, got);
            // The input ended inside the packet: the bytes present are kept and the rest of out
            // stays as the caller filled it.
            if (got < fit * bytesPerPixel)
                break;
            current += fit;
            in.skip((count - fit) * bytesPerPixel);
        } else {
            const u8* pixel = in.take(bytesPerPixel);
            if (!pixel)
                break;
            for (size_t i = packet - 127; i > 0 && current < pixels; --i, ++current)
                std::memcpy(out + current * bytesPerPixel, pixel, bytesPerPixel);
        }
    }
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    // Must outlive the conversion at the end, since complete raw data is used in place.
    const CFileBytes bytes(file);
    CByteCursor in(bytes.data(), bytes.size());

    STGAHeader header;
    if (!readHeader(in, header)) {
        os::Printer::log("Could not read TGA header.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    // A short identifier or colour map leaves no pixel data: the image stays black.
    in.skip(header.IdLength);
    // The map is passed over, not used: 256 entries of 24 bits are 768 bytes.
    if (header.ColorMapType != 0)
        in.skip(static_cast<u64>(header.ColorMapLength) * header.ColorMapEntrySize / 8);

    if (header.ImageType != 2 && header.ImageType != 10) {
        os::Printer::log("Unsupported TGA file type", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    ECOLOR_FORMAT format;
    switch (header.PixelDepth) {
    case 16:
        format = ECF_A1R5G5B5;
        break;
    case 24:
        format = ECF_R8G8B8;
        break;
    case 32:
        format = ECF_A8R8G8B8;
        break;
    default:
        os::Printer::log("Unsupported TGA format", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    const u32 bytesPerPixel = header.PixelDepth / 8u;
    if (!isLoadableImageSize(header.ImageWidth, header.ImageHeight, bytesPerPixel)) {
        os::Printer::log("TGA image size not supported.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    const s32 width = header.ImageWidth, height = header.ImageHeight;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t needed = pixels * bytesPerPixel;

    u8* expanded = nullptr;
    const u8* data = nullptr;
    size_t available = 0;
    if (header.ImageType == 2)
        data = in.takeUpTo(needed, available);
    // Run-length images always come here when they need any bytes, since available is still 0. A
    // raw image of 10 by 10 pixels at 24 bits needs 300 bytes; if the file holds 200, those are
    // copied and the last 100 stay zero.
    if (available < needed) {
        expanded = new (EMH_DEFAULT) u8[needed]();
        if (!expanded) {
            os::Printer::log("TGA image size not supported.", file->getFileName(), ELL_ERROR);
            return nullptr;
        }
        if (header.ImageType == 10)
            loadCompressedImage(in, expanded, pixels, bytesPerPixel);
        else if (available)
            std::memcpy(expanded, data, available);
        data = expanded;
    }

    // Receives the address of the locked pixels; the unlock below ends the access.
    void* target = nullptr;
    CImage* image = loader::createLockedImage(format, width, height, target);
    if (!image) {
        delete[] expanded;
        os::Printer::log("TGA image size not supported.", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    // Bit 0x20 marks rows stored top-down: a descriptor of 0x28 is taken as it is, 0x08 is
    // flipped.
    const bool flip = (header.ImageDescriptor & 0x20) == 0;
    loader::convertTrueColorRows(header.PixelDepth, data, target, width, height, 0, flip);
    image->unlock();
    // Freed only after the conversion, as data may point into it; null for complete raw images.
    delete[] expanded;
    return image;
}

IImageLoader* createImageLoaderTGA()
{
    return new (EMH_DEFAULT) CImageLoaderTGA();
}

} // namespace video
} // namespace viz
