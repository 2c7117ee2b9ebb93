#pragma once

#include <cstddef>

#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! Decodes PVRTC (version 1) texture levels to 8-bit red, green, blue, alpha
//! pixels, for GL implementations without the PVRTC extension.
//!
//! A level is a grid of 64-bit blocks of 4×4 pixels (4 bits per pixel) or
//! 8×4 pixels (2 bits per pixel), at least 2×2 blocks, stored in Morton
//! order. Each block holds a modulation word and a colour word with two
//! colours; the colours of neighbouring blocks are blended bilinearly over
//! the pixels and each pixel mixes the two blends by its modulation weight.
class CPVRTCDecoder
{
public:
    //! Bytes of block data a level of that size occupies.
    static u64 getDataSize(s32 width, s32 height, bool twoBitsPerPixel);

    //! Decodes a level of width × height pixels into out (width × height ×
    //! 4 bytes, rows top to bottom). Without alpha every pixel is opaque.
    //! False, writing nothing, when the size is not positive or the data is
    //! shorter than getDataSize.
    static bool decode(const u8* data, size_t size, s32 width, s32 height, bool twoBitsPerPixel,
                       bool hasAlpha, u8* out);
};

} // namespace video
} // namespace viz
