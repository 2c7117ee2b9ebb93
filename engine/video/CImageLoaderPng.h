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
};

} // namespace video
} // namespace viz
