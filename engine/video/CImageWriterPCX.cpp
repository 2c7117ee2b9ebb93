/*
 * Claims file names that contain the lower-case text .pcx but writes nothing: writeImage logs a
 * warning and returns false, leaving the file and the image untouched.
 */
#include "engine/video/CImageWriterPCX.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"

namespace viz
{
namespace video
{

bool CImageWriterPCX::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && std::strstr(fileName, ".pcx");
}

bool CImageWriterPCX::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    os::Printer::log("PCX writer not yet implemented. Image not written.", ELL_WARNING);
    return false;
}

IImageWriter* createImageWriterPCX()
{
    return new (EMH_DEFAULT) CImageWriterPCX();
}

} // namespace video
} // namespace viz
