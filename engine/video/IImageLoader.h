#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"

namespace viz
{
namespace video
{

//! Loaders refuse images wider or higher than this, or whose pixels would
//! take more than MaxLoadedImageBytes: a few header bytes must never make
//! them allocate gigabytes.
const u32 MaxLoadedImageSide = 16384;
const u32 MaxLoadedImageBytes = 64u << 20;

//! True when an image of that size and pixel size is within the limits.
inline bool isLoadableImageSize(u64 width, u64 height, u32 bytesPerPixel)
{
    return width > 0 && height > 0 && width <= MaxLoadedImageSide && height <= MaxLoadedImageSide &&
           width * height * bytesPerPixel <= MaxLoadedImageBytes;
}

//! Turns one image file format into images.
class IImageLoader : public virtual IReferenceCounted
{
public:
    //! True when the file name looks like this loader's format.
    virtual bool isALoadableFileExtension(const c8* fileName) = 0;
    //! True when the content from the current position is this loader's
    //! format; the position is left where the test stopped reading.
    virtual bool isALoadableFileFormat(io::IReadFile* file) = 0;
    //! A new image (one reference, for the caller) read from a file at its
    //! start, or null.
    virtual IImage* loadImage(io::IReadFile* file) = 0;

    virtual ~IImageLoader() {}
};

//! The built-in loaders, each with one reference for the caller.
IImageLoader* createImageLoaderBMP();
IImageLoader* createImageLoaderJPG();
IImageLoader* createImageLoaderTGA();
IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace viz
