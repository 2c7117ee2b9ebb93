#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/io/IReadFile.h"
#include "engine/video/IImageLoader.h"

namespace test
{

//! One fuzz input through a loader: the content test, then a load from the
//! start, then the answer's first and last pixels are read. Drops the loader.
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
        // The corners reach the first and last bytes of the pixels.
        const viz::core::dimension2d<viz::s32> dim = image->getDimension();
        const viz::u32 right = dim.Width > 0 ? static_cast<viz::u32>(dim.Width - 1) : 0;
        const viz::u32 bottom = dim.Height > 0 ? static_cast<viz::u32>(dim.Height - 1) : 0;
        volatile viz::u32 sink = image->getPixel(0, 0).color + image->getPixel(right, bottom).color;
        (void)sink;
        image->drop();
    }
    file->drop();
    loader->drop();
    return 0;
}

} // namespace test
