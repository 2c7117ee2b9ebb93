#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"

namespace test
{

//! One fuzz input through a loader: the content test, then a load from the
//! start, then every pixel of the answer is read. Drops the loader.
inline int fuzzImageLoader(viz::video::IImageLoader* loader, const char* name, const uint8_t* data,
                           size_t size)
{
    if (size > 0x7FFFFFFF || !loader)
        return 0;
    viz::io::IReadFile* file = viz::io::createMemoryReadFile(
        const_cast<uint8_t*>(data), static_cast<viz::s32>(size), name, false);
    loader->isALoadableFileFormat(file);
    file->seek(0);
    viz::video::IImage* image = loader->loadImage(file);
    if (image) {
        const viz::core::dimension2d<viz::s32> size2 = image->getDimension();
        const uint8_t* pixels = static_cast<const uint8_t*>(image->lock());
        volatile uint32_t sink = 0;
        for (viz::u32 i = 0; pixels && i < image->getImageDataSizeInBytes(); ++i)
            sink = sink + pixels[i];
        sink = sink + image
                          ->getPixel(static_cast<viz::u32>(size2.Width - 1),
                                     static_cast<viz::u32>(size2.Height - 1))
                          .color;
        image->unlock();
        image->drop();
    }
    file->drop();
    loader->drop();
    return 0;
}

} // namespace test
