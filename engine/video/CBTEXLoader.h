#pragma once

#include <cstddef>

#include "engine/core/dimension2d.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! One mip level of a "BTEX" file: its size and its bytes inside the file.
struct SBTEXLevel
{
    s32 Width;
    s32 Height;
    const u8* Data;
    u32 Size;
};

//! What a "BTEX" file holds once checked: the GL formats of its pixel type
//! and every level. The levels point into the bytes that were read.
struct SBTEXTexture
{
    //! Levels run from the full size down to 1×1 at most: 32 for sides that
    //! fit in 31 bits.
    static constexpr u32 MaxLevels = 32;

    //! Low byte of the header's pixel type field.
    u32 PixelTypeCode = 0;
    //! The header's alpha flag (0x8000); it matters for PVRTC only.
    bool HasAlpha = false;
    //! PVRTC: uploaded with glCompressedTexImage2D.
    bool Compressed = false;
    //! PVRTC at 2 bits per pixel (8×4 blocks) rather than 4 (4×4).
    bool TwoBitsPerPixel = false;
    u32 InternalFormat = 0;
    u32 PixelFormat = 0;
    u32 PixelType = 0;
    u32 BitsPerPixel = 0;
    core::dimension2d<s32> Size;
    u32 LevelCount = 0;
    SBTEXLevel Levels[MaxLevels] = {};
};

//! Reads the engine's "BTEX" texture files: an 8-byte prefix ("BTEX", then
//! "pvr" and a zero byte), the 52-byte legacy PVR header and every mip level
//! directly after it. Nothing here touches GL; files come from outside, so
//! every field is checked before any level is handed on.
class CBTEXLoader
{
public:
    static constexpr u32 PrefixSize = 8;
    static constexpr u32 HeaderSize = 52;

    //! Whether the first four bytes are "BTEX" (at least four bytes given).
    static bool hasMagic(const u8* data, size_t size);
    //! Whether the eight bytes are the full prefix of a PVR texture.
    static bool hasPVRPrefix(const u8* data, size_t size);

    //! Checks the bytes after the prefix (header and level data) and fills
    //! the texture; false for a file the texture cannot be made from. The
    //! level sizes must add up to the header's data size exactly, and the
    //! data size must equal the bytes after the header.
    static bool parse(const u8* data, size_t size, SBTEXTexture& texture);

    //! Bytes of one level of that size for a pixel type, at the header's
    //! bits per pixel; 0 for an unknown type. Saturates instead of
    //! overflowing.
    static u64 getLevelSize(u32 pixelTypeCode, u32 bitsPerPixel, u32 width, u32 height);
};

} // namespace video
} // namespace viz
