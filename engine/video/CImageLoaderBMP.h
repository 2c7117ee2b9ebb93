#pragma once

#include "engine/video/IImageLoader.h"

namespace viz
{
namespace video
{

//! Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, stored bottom-up,
//! uncompressed or run-length encoded (RLE8, RLE4).
class CImageLoaderBMP : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) override;
    bool isALoadableFileFormat(io::IReadFile* file) override;
    IImage* loadImage(io::IReadFile* file) override;

    //! Expands RLE8 data into height rows of width + pad bytes; reading stops
    //! at the end of the input, of the output or at an end-of-bitmap code.
    static void decompress8BitRLE(const u8* in, size_t inSize, u8* out, s32 width, s32 height,
                                  s32 pad);
    //! The same for RLE4, into rows of (width + 1) / 2 + pad bytes.
    static void decompress4BitRLE(const u8* in, size_t inSize, u8* out, s32 width, s32 height,
                                  s32 pad);
};

} // namespace video
} // namespace viz
