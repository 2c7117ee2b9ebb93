#pragma once

#include "engine/video/IImageLoader.h"

namespace viz
{
namespace video
{

class CByteCursor;

//! Truevision TGA: uncompressed (type 2) and run-length (type 10) true
//! colour at 16, 24 and 32 bits per pixel.
class CImageLoaderTGA : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8* fileName) override;
    //! True for files with the TGA 2.0 footer.
    bool isALoadableFileFormat(io::IReadFile* file) override;
    IImage* loadImage(io::IReadFile* file) override;

    //! Expands run-length packets into width × height pixels of
    //! bytesPerPixel bytes; stops at the end of the input or of the output.
    static void loadCompressedImage(CByteCursor& in, u8* out, size_t pixels, u32 bytesPerPixel);
};

} // namespace video
} // namespace viz
