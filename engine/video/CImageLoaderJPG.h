#pragma once

#include "engine/video/IImageLoader.h"

namespace viz
{
namespace video
{

//! JPEG through libjpeg, decoded from memory into R8G8B8 images.
class CImageLoaderJPG : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) override;
    //! True for JFIF files (the APP0 identifier at offset 6).
    bool isALoadableFileFormat(io::IReadFile* file) override;
    IImage* loadImage(io::IReadFile* file) override;
};

} // namespace video
} // namespace viz
