#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! Plain (text) PPM of any colour format, read pixel by pixel.
class CImageWriterPPM : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

} // namespace video
} // namespace viz
