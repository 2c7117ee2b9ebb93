#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"

namespace viz
{
namespace video
{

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
