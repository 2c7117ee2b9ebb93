/*
 * Checks a PVR texture held in memory and describes it for upload to GL: formats, size and one
 * entry per mip level. parse expects its data to begin at the header-size field, not at the BTEX
 * magic that hasPVRPrefix tests. It checks the header first, then walks the levels from largest to
 * smallest, taking from the cursor as many bytes as getLevelSize gives. No pixels are copied here:
 * each level keeps the pointer the cursor returned, so the input has to stay alive while the
 * levels are used.
 */
#include "engine/video/CBTEXLoader.h"

#include <cstring>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "engine/video/CByteCursor.h"

namespace viz
{
namespace video
{

namespace
{

// GL_BGRA of the BGRA8888 texture-format extension.
constexpr u32 GLBgra = 0x80E1;

struct SPixelTypeInfo
{
    u32 Code;
    u32 InternalFormat; // for PVRTC: the format without alpha
    u32 PixelFormat;
    u32 PixelType;
    u32 BlockWidth;
    u32 BlockHeight;
    // Applies to each axis, so even a 1×1 level of a compressed type takes 2×2 blocks.
    u32 MinBlocks;
    //! The bits per pixel the type itself stores; the header may not claim
    //! fewer, or GL would read past a level.
    u32 OwnBitsPerPixel;
};

const SPixelTypeInfo PixelTypes[] = {
    {0x01, GL_RGBA, GLBgra, GL_UNSIGNED_SHORT_5_5_5_1, 1, 1, 1, 16},
    {0x10, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 1, 1, 1, 16},
    {0x11, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 1, 1, 1, 16},
    {0x12, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, 1, 32},
    {0x13, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 1, 1, 1, 16},
    {0x15, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 1, 1, 1, 24},
    {0x16, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, 1, 1, 8},
    {0x17, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 1, 1, 1, 16},
    {0x18, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE,
     8, 4, 2, 2},
    {0x19, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_UNSIGNED_BYTE,
     4, 4, 2, 4},
};

const SPixelTypeInfo* findPixelType(u32 code)
{
    for (const SPixelTypeInfo& info : PixelTypes)
        if (info.Code == code)
            return &info;
    return nullptr;
}

// An overflowed product stays at the largest u64 through later factors of 1 or more, so a chain of
// calls needs one test at its end.
u64 mulSaturated(u64 a, u64 b)
{
    u64 r;
    return __builtin_mul_overflow(a, b, &r) ? ~u64(0) : r;
}

constexpr u32 AlphaFlag = 0x8000;
constexpr s32 MaxSide = 0x7FFFFFFF;

} // namespace

bool CBTEXLoader::hasMagic(const u8* data, size_t size)
{
    return data && size >= 4 && std::memcmp(data, "BTEX", 4) == 0;
}

bool CBTEXLoader::hasPVRPrefix(const u8* data, size_t size)
{
    return hasMagic(data, size) && size >= PrefixSize && std::memcmp(data + 4, "pvr\0", 4) == 0;
}

// Bytes of one level, 0 for an unknown type. For type 0x18 at 2 bits, 8×8 gives 1×2 blocks, raised
// to 2×2; 4 blocks of 32 pixels make 256 bits, so 32 bytes.
u64 CBTEXLoader::getLevelSize(u32 pixelTypeCode, u32 bitsPerPixel, u32 width, u32 height)
{
    const SPixelTypeInfo* info = findPixelType(pixelTypeCode);
    if (!info)
        return 0;
    u64 blocksX = width / info->BlockWidth;
    u64 blocksY = height / info->BlockHeight;
    if (blocksX < info->MinBlocks)
        blocksX = info->MinBlocks;
    if (blocksY < info->MinBlocks)
        blocksY = info->MinBlocks;
    const u64 pixels =
        mulSaturated(mulSaturated(blocksX, blocksY), info->BlockWidth * info->BlockHeight);
    const u64 bits = mulSaturated(pixels, bitsPerPixel);
    // The overflow value is returned undivided, so it can't pass for a real size.
    return bits == ~u64(0) ? bits : bits / 8;
}

bool CBTEXLoader::parse(const u8* data, size_t size, SBTEXTexture& texture)
{
    texture = SBTEXTexture();
    CByteCursor cursor(data, size);
    u32 headerSize, height, width, mipMapCount, flags, dataSize, bitsPerPixel;
    if (!cursor.readU32(headerSize) || !cursor.readU32(height) || !cursor.readU32(width) ||
        !cursor.readU32(mipMapCount) || !cursor.readU32(flags) || !cursor.readU32(dataSize) ||
        !cursor.readU32(bitsPerPixel) || !cursor.skip(16))
        return false;
    const u8* tag = cursor.take(4);
    if (!tag || !cursor.skip(4))
        return false;
    // The data size has to match what follows the 52 header bytes: seven u32 fields, 16 skipped
    // bytes, the tag and 4 more skipped.
    if (headerSize != HeaderSize || std::memcmp(tag, "PVR!", 4) != 0 ||
        dataSize != cursor.remaining())
        return false;

    // The low byte of flags picks the type; the alpha bit is read separately below.
    const SPixelTypeInfo* info = findPixelType(flags & 0xFF);
    if (!info || bitsPerPixel < info->OwnBitsPerPixel)
        return false;
    if (width == 0 || height == 0 || width > static_cast<u32>(MaxSide) ||
        height > static_cast<u32>(MaxSide))
        return false;
    // Levels stop at 1×1: a longest side of 2^k allows k levels after the first.
    u32 possibleMipMaps = 0;
    // 256×64 halves 8 times, so up to 8 extra levels pass. The side limit caps this at 30, which
    // bounds the index into Levels to 0 … 30.
    for (u32 side = width > height ? width : height; side > 1; side /= 2)
        ++possibleMipMaps;
    if (mipMapCount > possibleMipMaps)
        return false;

    texture.PixelTypeCode = info->Code;
    texture.HasAlpha = (flags & AlphaFlag) != 0;
    texture.Compressed = info->BlockWidth > 1;
    texture.TwoBitsPerPixel = info->Code == 0x18;
    texture.InternalFormat = info->InternalFormat;
    if (texture.Compressed && texture.HasAlpha)
        texture.InternalFormat = texture.TwoBitsPerPixel ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG
                                                         : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
    // Has to follow the alpha choice above, since compressed types repeat the final internal
    // format here.
    texture.PixelFormat = texture.Compressed ? texture.InternalFormat : info->PixelFormat;
    texture.PixelType = info->PixelType;
    texture.BitsPerPixel = bitsPerPixel;
    texture.Size = core::dimension2d<s32>(static_cast<s32>(width), static_cast<s32>(height));

    u32 w = width, h = height;
    for (u32 level = 0; level <= mipMapCount; ++level) {
        const u64 levelSize = getLevelSize(info->Code, bitsPerPixel, w, h);
        const u8* bytes = cursor.take(levelSize);
        if (!bytes) {
            // Clears the levels already filled in, so a failed parse leaves an empty texture.
            texture = SBTEXTexture();
            return false;
        }
        texture.Levels[level] = {static_cast<s32>(w), static_cast<s32>(h), bytes,
                                 static_cast<u32>(levelSize)};
        // Each side stops at 1 on its own: 8×2 goes to 4×1, 2×1, then 1×1.
        w = w / 2 > 0 ? w / 2 : 1;
        h = h / 2 > 0 ? h / 2 : 1;
    }
    // Bytes left after the last level mean the header and the data disagree.
    if (cursor.remaining() != 0) {
        texture = SBTEXTexture();
        return false;
    }
    texture.LevelCount = mipMapCount + 1;
    return true;
}

} // namespace video
} // namespace viz
