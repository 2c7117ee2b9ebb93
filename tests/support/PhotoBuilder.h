#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Contrast.h"
#include "tests/support/ImageBuilder.h"

namespace test
{

//! A JPEG as cameras and phones write it, made by libjpeg: an Exif segment
//! (APP1) first, a JFIF one, or straight the tables; baseline or
//! progressive; grey, RGB or CMYK. Its rows come from a function, so a large
//! picture costs no more than a row.
struct SPhotoSpec
{
    uint32_t Width = 1;
    uint32_t Height = 1;
    //! 1 grey, 3 RGB, 4 CMYK (stored inverted with Adobe's marker, as
    //! Photoshop writes it).
    int Components = 3;
    //! Writes the samples of row y (Width × Components bytes).
    std::function<void(uint32_t y, uint8_t* row)> Row;
    bool Jfif = false;
    //! An Exif segment with this orientation (1 to 8); 0 writes none.
    int Orientation = 0;
    bool BigEndianExif = false;
    //! This many more APP1 segments after the Exif one, each as large as a
    //! segment may be, as an editor's XMP packets fill them.
    int FillerSegments = 0;
    bool Progressive = false;
    //! Colour without subsampling (4:4:4), as against libjpeg's 4:2:0.
    bool FullChroma = false;
    //! Progressive in 190 scans: DC, then each AC coefficient of each
    //! component alone (RGB only).
    bool ScanEachCoefficient = false;
    int Quality = 90;
};
Bytes makePhoto(const SPhotoSpec& spec);

//! The payload of an Exif APP1 segment: "Exif", two zero bytes, a TIFF
//! header and a first IFD holding the camera's make and the orientation.
Bytes exifPayload(int orientation, bool bigEndian);

//! The JPEG with its frame header (SOF) claiming another size.
Bytes withFrameSize(Bytes jpeg, uint16_t width, uint16_t height);

//! The JPEG with its last scan repeated that many times more before its
//! end: each repetition of a progressive picture's last refinement passes
//! over all of its coefficients again, with a warning for each of them.
Bytes withLastScanRepeated(const Bytes& jpeg, int times);

//! A flat grey progressive JFIF JPEG of side × side pixels whose last scan
//! is repeated that many times more.
Bytes repeatedScansJpeg(uint32_t side, int repeats);

//! The JPEG with that many empty comments after its first segment, each
//! behind a junk byte: a warning each.
Bytes withJunkComments(const Bytes& jpeg, size_t count);

//! A picture that costs a reader far more than its pixels are worth.
struct SCostlyPicture
{
    std::string Name;
    Bytes Data;
    //! Its width when it is to decode (read up to its last row), else 0.
    int Width;
};

//! Costly pictures for a reader that takes at most side pixels a side:
//! headers claiming a side over it, a PNG whose rows pass it, a JPEG of
//! 1024 x 1024 repeating its last scan 20,000 times, and a 64 x 64 PNG
//! carrying 256 MiB of data past its rows (the one that decodes).
std::vector<SCostlyPicture> costlyPictures(uint16_t side);

//! Rows of an RGB picture whose left half is one colour and right half
//! another.
std::function<void(uint32_t, uint8_t*)> halvesRows(uint32_t width, SRgb8 left, SRgb8 right);

} // namespace test
