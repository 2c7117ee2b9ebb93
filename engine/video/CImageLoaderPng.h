#pragma once

#include "engine/video/IImageLoader.h"

namespace viz
{
namespace video
{

//! PNG through libpng: images with alpha become A8R8G8B8, the others R8G8B8.
class CImageLoaderPng : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) override;
    bool isALoadableFileFormat(io::IReadFile* file) override;
    IImage* loadImage(io::IReadFile* file) override;

    //! The width and height the header of the PNG at the file's position
    //! gives, read without decoding anything; false when no PNG header is
    //! there.
    static bool readImageSize(io::IReadFile* file, core::dimension2d<u32>& size);
};

} // namespace video
} // namespace viz
