/*
 * Writes an image as uncompressed TGA in three steps: an 18-byte header, the converted pixel rows
 * and a 26-byte footer. The colour format picks the row converter, pixel depth and descriptor
 * together, and the three must agree because a reader interprets the rows by the header. Format
 * and size are checked before the first byte, so an image rejected there leaves the file
 * untouched.
 */
#include "engine/video/CImageWriterTGA.h"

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

const u32 HeaderSize = 18;
const u32 FooterSize = 26;

} // namespace

bool CImageWriterTGA::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && (std::strstr(fileName, ".tga") || std::strstr(fileName, ".TGA"));
}

bool CImageWriterTGA::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    if (!file || !image)
        return false;
    writer::RowConverter convert = nullptr;
    u8 bitsPerPixel = 0, descriptor = 0;
    switch (image->getColorFormat()) {
    case ECF_A1R5G5B5:
        convert = CColorConverter::convert_A1R5G5B5toA1R5G5B5;
        bitsPerPixel = 16;
        // The low four bits of the descriptor count the alpha bits of a pixel, 1 here, and 0x20
        // says that the top row comes first.
        descriptor = 0x21;
        break;
    case ECF_R5G6B5:
        // TGA has no 5-6-5 layout, so green drops to five bits.
        convert = CColorConverter::convert_R5G6B5toA1R5G5B5;
        bitsPerPixel = 16;
        descriptor = 0x21;
        break;
    case ECF_R8G8B8:
        convert = writer::convert_R8G8B8toB8G8R8Bytes;
        bitsPerPixel = 24;
        descriptor = 0x20;
        break;
    case ECF_A8R8G8B8:
        convert = CColorConverter::convert_A8R8G8B8toA8R8G8B8;
        bitsPerPixel = 32;
        descriptor = 0x28;
        break;
    default:
        return false;
    }

    // The header holds 16-bit sizes: a larger image cannot be described.
    const core::dimension2d<s32>& size = image->getDimension();
    if (size.Width < 0 || size.Height < 0 || size.Width > 0xFFFF || size.Height > 0xFFFF)
        return false;
    const u32 width = static_cast<u32>(size.Width), height = static_cast<u32>(size.Height);

    u8 header[HeaderSize] = {};
    header[2] = 2;
    // Sizes are stored low byte first: a width of 800 (0x0320) gives 0x20, then 0x03.
    header[12] = static_cast<u8>(width);
    header[13] = static_cast<u8>(width >> 8);
    header[14] = static_cast<u8>(height);
    header[15] = static_cast<u8>(height >> 8);
    header[16] = bitsPerPixel;
    header[17] = descriptor;
    if (file->write(header, HeaderSize) != static_cast<s32>(HeaderSize))
        return false;

    const s32 rows = writer::writeConvertedRows(file, image, convert, size.Width, size.Height,
                                                width * bitsPerPixel / 8, false);
    if (rows < 0)
        return false;

    static const u8 footer[FooterSize] = {0,   0,   0,   0,   0,   0,   0,   0,   'T',
                                          'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N',
                                          '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    if (file->write(footer, FooterSize) != static_cast<s32>(FooterSize))
        return false;
    // If fewer rows than the height were written, the footer still follows them but the call
    // reports failure.
    return rows == size.Height;
}

IImageWriter* createImageWriterTGA()
{
    return new (EMH_DEFAULT) CImageWriterTGA();
}

} // namespace video
} // namespace viz
