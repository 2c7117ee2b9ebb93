#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! 24-bit uncompressed Windows bitmaps, stored bottom-up.
class CImageWriterBMP : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

} // namespace video
} // namespace viz
