#pragma once

#include "engine/video/IImage.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! Row and pixel converters between file layouts and the colour formats.
//! The file-row converters skip linepad bytes after each source row and, with
//! flip, write the rows bottom-up (the first source row becomes the last).
class CColorConverter
{
public:
    //! 1 bit per pixel, most significant first: 1 → 0xFFFF, 0 → 0x8000.
    static void convert1BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, s32 linepad = 0,
                                   bool flip = false);
    //! 4-bit palette indices, high nibble first, into A1R5G5B5 (alpha set).
    static void convert4BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
                                   const s32* palette, s32 linepad = 0, bool flip = false);
    //! 8-bit palette indices into A1R5G5B5 (alpha set).
    static void convert8BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
                                   const s32* palette, s32 linepad = 0, bool flip = false);
    //! 16-bit rows copied; the line pad is taken down to an even byte count.
    static void convert16BitTo16Bit(const s16* in, s16* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false);
    //! 24-bit rows copied; with bgr the first and third byte of each pixel swap.
    static void convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false, bool bgr = false);
    //! 32-bit rows copied; the line pad counts 4-byte pixels.
    static void convert32BitTo32Bit(const s32* in, s32* out, s32 width, s32 height, s32 linepad = 0,
                                    bool flip = false);

    // Runs of n pixels; the names give the source and target formats.
    static void convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP);
    static void convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP);
    static void convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP);
    static void convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP);
    static void convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
    static void convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);
    static void convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
    static void convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);
    static void convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP);
    static void convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
    static void convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP);

    //! Converts a run of n pixels between any two of the formats A1R5G5B5,
    //! R5G6B5, R8G8B8, A8R8G8B8 and R8G8B8A8 (and A8 to itself). Answers
    //! false, writing nothing, for any other pair.
    static bool convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP,
                                  ECOLOR_FORMAT dF);
};

} // namespace video
} // namespace viz
