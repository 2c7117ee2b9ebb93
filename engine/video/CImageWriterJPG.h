#pragma once

#include "engine/video/IImageWriter.h"

namespace viz
{
namespace video
{

//! Baseline JPEG through libjpeg; the parameter is the quality, 0 meaning 75.
class CImageWriterJPG : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const c8* fileName) const override;
    bool writeImage(io::IWriteFile* file, IImage* image, u32 quality = 0) const override;
};

} // namespace video
} // namespace viz
