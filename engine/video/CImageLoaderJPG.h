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

    //! The width and height the frame header of the JPEG at the file's
    //! position gives, read without decoding a scan; false when libjpeg
    //! finds no JPEG header there.
    static bool readImageSize(io::IReadFile* file, core::dimension2d<u32>& size);
};

} // namespace video
} // namespace viz
