#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! Accepts the PSD extension but writes nothing.
class CImageWriterPSD : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

} // namespace video
} // namespace viz
