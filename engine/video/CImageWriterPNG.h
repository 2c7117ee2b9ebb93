#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! 8-bit PNG through libpng: RGB with alpha for A1R5G5B5 and A8R8G8B8, RGB
//! for R5G6B5 and R8G8B8.
class CImageWriterPNG : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

} // namespace video
} // namespace viz
