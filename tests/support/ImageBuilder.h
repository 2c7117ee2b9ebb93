#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "engine/video/CImage.h"
#include "engine/video/IImage.h"
#include "engine/video/IImageLoader.h"
#include "tests/support/Ref.h"

namespace test
{

typedef std::vector<uint8_t> Bytes;

//! A copy of an image's pixel bytes (pitch × height).
Bytes pixelBytes(viz::video::IImage* image);

//! An image of the format and size holding exactly the given pixel bytes.
Ref<viz::video::CImage> imageOf(viz::video::ECOLOR_FORMAT format, viz::s32 width, viz::s32 height,
                                const Bytes& pixels);

//! 32-bit words as little-endian bytes, as A8R8G8B8 pixels lie in memory.
Bytes words(std::initializer_list<uint32_t> values);

//! A Windows bitmap laid out byte by byte: the 54-byte header, the palette
//! (4-byte entries blue, green, red, 0 given as 0x00RRGGBB) and the pixel data
//! exactly as given (rows bottom-up, padded, or RLE codes).
struct SBmpSpec
{
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t BitsPerPixel = 24;
    uint32_t Compression = 0;
    std::vector<uint32_t> Palette;
    Bytes Data;
    //! The header's pixel data size; by default the size of Data.
    int64_t DataSize = -1;
};
Bytes makeBmp(const SBmpSpec& spec);

//! A 24-bit uncompressed bitmap of pixels given top row first as red,
//! green, blue bytes; the builder stores them bottom-up with row padding.
Bytes makeBmp24(int32_t width, int32_t height, const Bytes& rgbTopDown);

//! A TGA file: the 18-byte header, identifier, colour map of ColorMapBytes
//! zero bytes, the data exactly as given, and the 2.0 footer when asked for.
struct STgaSpec
{
    uint8_t ImageType = 2;
    uint16_t Width = 1;
    uint16_t Height = 1;
    uint8_t BitsPerPixel = 24;
    uint8_t Descriptor = 0;
    std::string Identifier;
    uint8_t ColorMapType = 0;
    uint16_t ColorMapLength = 0;
    uint8_t ColorMapEntrySize = 0;
    Bytes Data;
    bool Footer = true;
};
Bytes makeTga(const STgaSpec& spec);

//! A PNG made by libpng from rows packed as the colour type and bit depth
//! say (16-bit samples big-endian, as PNG stores them).
struct SPngSpec
{
    uint32_t Width = 1;
    uint32_t Height = 1;
    int ColorType = 2; // PNG_COLOR_TYPE_RGB
    int BitDepth = 8;
    bool Interlaced = false;
    Bytes Rows;
    //! Writes packed row y, when Rows is empty, so that a large picture
    //! costs no more than a row (not interlaced).
    std::function<void(uint32_t y, uint8_t* row)> Row;
    //! This many compressed text chunks before the data, zTXt and iTXt in
    //! turn, each of TextBytes bytes of text once inflated.
    int TextChunks = 0;
    size_t TextBytes = 0;
    //! Palette entries as red, green, blue triples.
    Bytes Palette;
    //! tRNS: one alpha per palette entry.
    Bytes PaletteAlpha;
};
Bytes makePng(const SPngSpec& spec);

//! The PNG with its compressed data going on past its last row: as many
//! zero bytes more in the same stream, which ends only after them. Cheap to
//! make at any size (gigabytes are a few megabytes of file).
Bytes withDataPastRows(const Bytes& png, uint64_t zeros);

//! The PNG with its header claiming another size.
Bytes withPngSize(Bytes png, uint32_t width, uint32_t height);

//! The PNG with that many empty private chunks after its header, each with
//! a wrong check: libpng passes over each with a warning.
Bytes withDamagedChunks(const Bytes& png, size_t count);

//! A baseline JFIF JPEG made by libjpeg from red, green, blue rows.
Bytes makeJpeg(uint32_t width, uint32_t height, const Bytes& rgb, int quality = 90);

//! Pixels in a smooth pattern, so that compressed test images are neither
//! trivial nor noise: red, green, blue bytes, top row first.
Bytes gradientRgb(uint32_t width, uint32_t height);

//! An engine memory file over the bytes, which are not copied and must
//! outlive it.
viz::io::IReadFile* readFileOver(const Bytes& bytes, const char* name);

//! The loader's image of the bytes, read through a memory file of the name.
Ref<viz::video::IImage> loadWith(viz::video::IImageLoader* loader, const Bytes& bytes,
                                 const char* name = "test");

} // namespace test
