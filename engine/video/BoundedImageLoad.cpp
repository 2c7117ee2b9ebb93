#include "engine/video/BoundedImageLoad.h"

#include "engine/video/CImageLoaderJPG.h"
#include "engine/video/CImageLoaderPng.h"

namespace viz
{
namespace video
{

IImage* loadImageWithin(IImageLoader* loader, io::IReadFile* file, u32 maxSide,
                        core::dimension2d<u32>& size)
{
    size = core::dimension2d<u32>(0, 0);
    if (!loader || !file || !file->seek(0))
        return nullptr;
    // A PNG's signature is checked before anything else is read; what is no
    // PNG is asked of libjpeg.
    const bool sized = CImageLoaderPng::readImageSize(file, size) ||
                       (file->seek(0) && CImageLoaderJPG::readImageSize(file, size));
    if (!sized) {
        size = core::dimension2d<u32>(0, 0);
        return nullptr;
    }
    if (size.Width > maxSide || size.Height > maxSide || !file->seek(0))
        return nullptr;
    return loader->loadImage(file);
}

} // namespace video
} // namespace viz
