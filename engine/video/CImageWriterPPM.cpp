/*
 * Writes an image as plain-text PPM: the P3 header with the size and the maximum value 255, then
 * one decimal triple for each pixel, row by row from row 0. writeText sends each piece, and the
 * first short write ends the export with false, leaving what was already written in the file.
 */
#include "engine/video/CImageWriterPPM.h"

#include <cstdio>
#include <cstring>

#include "engine/VizMemory.h"

namespace viz
{
namespace video
{

namespace
{

bool writeText(io::IWriteFile* file, const c8* text)
{
    const size_t length = std::strlen(text);
    return file->write(text, static_cast<u32>(length)) == static_cast<s32>(length);
}

} // namespace

bool CImageWriterPPM::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && std::strstr(fileName, ".ppm");
}

bool CImageWriterPPM::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    if (!file || !image)
        return false;
    c8 text[70];
    const core::dimension2d<s32>& size = image->getDimension();
    if (!writeText(file, "P3\n"))
        return false;
    std::snprintf(text, sizeof(text), "%d %d\n", size.Width, size.Height);
    if (!writeText(file, text) || !writeText(file, "255\n"))
        return false;

    // A line break follows every fifth pixel of the image, not of the row.
    u32 written = 0;
    for (s32 y = 0; y < size.Height; ++y) {
        for (s32 x = 0; x < size.Width; ++x) {
            const SColor c = image->getPixel(static_cast<u32>(x), static_cast<u32>(y));
            ++written;
            // Three digits a channel keep the columns even: 7 becomes 007. Five pixels of 11
            // characters and four double blanks make 63 characters before the break.
            std::snprintf(text, sizeof(text), "%.3u %.3u %.3u%s", c.getRed(), c.getGreen(),
                          c.getBlue(), written % 5 == 0 ? "\n" : "  ");
            if (!writeText(file, text))
                return false;
        }
    }
    return true;
}

IImageWriter* createImageWriterPPM()
{
    return new (EMH_DEFAULT) CImageWriterPPM();
}

} // namespace video
} // namespace viz
