/*
 * Claims file names that contain .psd or .PSD, though not mixed case, but writes nothing:
 * writeImage logs a warning and returns false, leaving the file and the image untouched.
 */
#include "engine/video/CImageWriterPSD.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"

namespace viz
{
namespace video
{

bool CImageWriterPSD::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && (std::strstr(fileName, ".psd") || std::strstr(fileName, ".PSD"));
}

bool CImageWriterPSD::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    os::Printer::log("PSD writer not yet implemented. Image not written.", ELL_WARNING);
    return false;
}

IImageWriter* createImageWriterPSD()
{
    return new (EMH_DEFAULT) CImageWriterPSD();
}

} // namespace video
} // namespace viz
