#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace viz
{
namespace video
{
class IImage;
} // namespace video
} // namespace viz

//! Why a chosen picture does not become the avatar.
enum E_PICTURE_REFUSAL
{
    EPR_NONE = 0,
    //! Neither a PNG nor a JPEG by its first bytes, or damaged or cut short.
    EPR_NOT_A_PICTURE,
    //! Past a limit of the reader: the file's size, a side, the pixels, or
    //! the memory a progressive JPEG needs.
    EPR_TOO_LARGE,
    //! A file or folder that cannot be opened or read, or a reading told
    //! to stop.
    EPR_UNREADABLE
};

//! Reads a PNG or a JPEG, told by its first bytes, into the avatar's cells
//! (AvatarCells): upright by the orientation of the JPEG's first Exif
//! segment, the centred square box-filtered to at most side × side, the
//! picture passing row by row. JPEGs decode at the largest of libjpeg's
//! reductions (1/2, 1/4, 1/8) that keeps the square at least side pixels.
//! What is not pixels (a PNG's text, profiles and unknown chunks, a JPEG's
//! segments but that Exif one) is passed over unread, and so is what a PNG's
//! compressed data hold past the last row. Memory follows the avatar and a
//! row of the picture, save for a progressive (or otherwise multi-scan)
//! JPEG, whose coefficients libjpeg holds whole: those are bounded by
//! kMaxCoefficientBytes, and its scans by the engine's MaxJpegScans.
//! Warnings are told up to a few, then counted. A reading whose stop flag
//! is set ends at its next row, scan or piece of file, refused as
//! EPR_UNREADABLE.
class AvatarReader
{
public:
    //! Files above this many bytes are too large.
    static constexpr uint64_t kMaxFileBytes = uint64_t(256) << 20;
    //! Either side above this, or more pixels than kMaxPixels, is too large.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t(16384) * 12288;
    //! The coefficients of an 8192 × 6144 colour JPEG without subsampling.
    static constexpr uint64_t kMaxCoefficientBytes = uint64_t(288) << 20;

    //! The cells of the picture file at the path; null with the refusal
    //! (never EPR_NONE) when there are none.
    static viz::video::IImage* readFile(const char* path, int side, E_PICTURE_REFUSAL& refusal,
                                        const std::atomic<bool>* stop = nullptr);
    //! The same for picture bytes in memory, which stay the caller's.
    static viz::video::IImage* readMemory(const void* data, size_t size, int side,
                                          E_PICTURE_REFUSAL& refusal,
                                          const std::atomic<bool>* stop = nullptr);

    //! The orientation (1 to 8) of an APP1 segment's payload: "Exif", two
    //! zero bytes, then a TIFF header of either byte order whose first IFD
    //! holds tag 0x0112; 1 when it holds none that reads.
    static int exifOrientation(const uint8_t* payload, size_t size);
};
