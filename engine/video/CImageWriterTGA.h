#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! Uncompressed true-colour TGA with the TGA 2.0 footer, top row first.
class CImageWriterTGA : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

} // namespace video
} // namespace viz
