/*
 * Holds a block of pixels in one colour format and copies, blends, fills and scales it. Rectangle
 * copies and blends go through blit, which picks a kernel for the operation and formats, clips
 * both rectangles, locks the images and gives the kernel a job with ready pointers. The
 * constructors that allocate let initData set size, pitch and masks first and use the byte count
 * it returns. Scaling to a different size bypasses blit: copyToScaling picks single source pixels
 * through CColorConverter, while copyToScalingBoxFilter sums boxes of them through getPixel and
 * setPixel.
 */
#include "engine/video/CImage.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/PixelAccess.h"

namespace viz
{
namespace video
{

namespace
{

// The channels are not masked, so each must lie in 0 to 255 or it would spill into its neighbour.
inline u32 toARGB(const SColor& c)
{
    return c.getAlpha() << 24 | c.getRed() << 16 | c.getGreen() << 8 | c.getBlue();
}

// Stretches 0 to 255 onto 0 to 256, so that a multiply followed by a shift of 8 gives full weight
// at full alpha: 255 becomes 256, 128 becomes 129 and 127 stays.
inline u32 extendAlpha(u32 a)
{
    return a + (a >= 128 ? 1 : 0);
}

// Blends s over d by a (0 to 256); the result's alpha byte is 0.
inline u32 blend32(u32 d, u32 s, u32 a)
{
    // Red and blue share one multiply, with the empty byte between them taking the carry. A
    // difference below zero wraps, and the final mask removes what the wrap leaves above: blue 100
    // over blue 200 at 128 gives 150.
    const u32 rb = ((((s & 0x00FF00FF) - (d & 0x00FF00FF)) * a) >> 8) + (d & 0x00FF00FF);
    const u32 g = ((((s & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00);
    return (rb & 0x00FF00FF) | (g & 0xFF00);
}

// The first two types fill with a colour and need no source image; the other three read one.
enum EBlitType
{
    EBT_COLOR = 1,
    EBT_COLOR_ALPHA = 2,
    EBT_TEXTURE = 3,
    EBT_TEXTURE_ALPHA_BLEND = 4,
    EBT_TEXTURE_ALPHA_COLOR_BLEND = 5
};

// Everything a kernel needs for one operation. blit fills it after clipping, so src and dst
// already point at the first pixel to handle, and the kernels loop over width and height without
// any bounds checks. Pitches are in bytes.
struct SBlitJob
{
    // Stays null for the colour fills, whose kernels do not read it.
    const u8* src = nullptr;
    u8* dst = nullptr;
    u32 width = 0;
    u32 height = 0;
    u32 srcPitch = 0;
    u32 dstPitch = 0;
    u32 argb = 0;
    ECOLOR_FORMAT srcFormat = ECF_A1R5G5B5;
    ECOLOR_FORMAT dstFormat = ECF_A1R5G5B5;
    u32 srcPixelSize = 0;
    u32 dstPixelSize = 0;

    const u8* srcRow(u32 y) const { return src + static_cast<size_t>(y) * srcPitch; }
    u8* dstRow(u32 y) const { return dst + static_cast<size_t>(y) * dstPitch; }
};

typedef void (*BlitKernel)(const SBlitJob& job);

void executeBlit_Color_16_to_16(const SBlitJob& job)
{
    const u16 c = argbTo16(job.argb);
    for (u32 y = 0; y < job.height; ++y) {
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x)
            store16(d + 2 * x, c);
    }
}

void executeBlit_Color_32_to_32(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x)
            store32(d + 4 * x, job.argb);
    }
}

void executeBlit_ColorAlpha_16_to_16(const SBlitJob& job)
{
    // Scales alpha to 0 to 32 to match the shift by 5 below: 255 gives 32 and 128 gives 16.
    const u32 a = extendAlpha(job.argb >> 24) >> 3;
    const u32 c = argbTo16(job.argb);
    for (u32 y = 0; y < job.height; ++y) {
        u8* row = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            const u32 d = load16(row + 2 * x);
            // The mask 0x7C1F holds red and blue with green's five bits empty between them, so
            // both are blended in one multiply. Red 31 over 0 at weight 16 gives 15.
            const u32 rb = ((d & 0x7C1F) + ((((c & 0x7C1F) - (d & 0x7C1F)) * a) >> 5)) & 0x7C1F;
            const u32 g = ((d & 0x3E0) + ((((c & 0x3E0) - (d & 0x3E0)) * a) >> 5)) & 0x3E0;
            // Neither mask covers 0x8000, so the written pixel has its alpha bit clear.
            store16(row + 2 * x, static_cast<u16>(rb | g));
        }
    }
}

void executeBlit_ColorAlpha_32_to_32(const SBlitJob& job)
{
    // Every pixel is rewritten even at alpha 0: the colour then stays as it was, but its alpha
    // byte becomes 0.
    const u32 a = extendAlpha(job.argb >> 24);
    for (u32 y = 0; y < job.height; ++y) {
        u8* row = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x)
            store32(row + 4 * x, blend32(load32(row + 4 * x), job.argb, a));
    }
}

void executeBlit_TextureCopy_x_to_x(const SBlitJob& job)
{
    const size_t rowBytes = static_cast<size_t>(job.width) * job.dstPixelSize;
    // memmove allows source and target to be the same image with overlapping bytes inside a row.
    // The rows themselves are still copied from top to bottom.
    for (u32 y = 0; y < job.height; ++y)
        std::memmove(job.dstRow(y), job.srcRow(y), rowBytes);
}

void executeBlit_TextureCopy_32_to_16(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            // The colour is darkened by its own alpha before it is packed. p has its alpha forced
            // to 255, so the scaled alpha stays close to the source's: 0x80FF0000 has weight 129
            // and becomes 0x80800000, while an opaque pixel is unchanged.
            const u32 p = load32(s + 4 * x) | 0xFF000000u;
            const u32 a = extendAlpha(load32(s + 4 * x) >> 24);
            const u32 m = (((p >> 24) * a) >> 8) << 24 | ((((p >> 16) & 0xFF) * a) >> 8) << 16 |
                          ((((p >> 8) & 0xFF) * a) >> 8) << 8 | (((p & 0xFF) * a) >> 8);
            store16(d + 2 * x, argbTo16(m));
        }
    }
}

void executeBlit_TextureCopy_24_to_16(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x, s += 3)
            store16(d + 2 * x,
                    static_cast<u16>(0x8000 | (s[0] >> 3) << 10 | (s[1] >> 3) << 5 | s[2] >> 3));
    }
}

void executeBlit_TextureCopy_16_to_32(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y)
        CColorConverter::convert_A1R5G5B5toA8R8G8B8(job.srcRow(y), static_cast<s32>(job.width),
                                                    job.dstRow(y));
}

void executeBlit_TextureCopy_16_to_32_RGBA(const SBlitJob& job)
{
    // Works in two passes with the target as its own scratch space: the first writes ARGB words,
    // the second rotates each in place so that red comes first, as in 0xFF102030 to 0x102030FF.
    executeBlit_TextureCopy_16_to_32(job);
    for (u32 y = 0; y < job.height; ++y) {
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            const u32 v = load32(d + 4 * x);
            store32(d + 4 * x, v << 8 | v >> 24);
        }
    }
}

void executeBlit_TextureCopy_24_to_32(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y)
        CColorConverter::convert_R8G8B8toA8R8G8B8(job.srcRow(y), static_cast<s32>(job.width),
                                                  job.dstRow(y));
}

void executeBlit_TextureCopy_32_to_32_RGBA(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            // The same rotation as in the 16-bit case, done while copying, since the source
            // already holds ARGB words.
            const u32 v = load32(s + 4 * x);
            store32(d + 4 * x, v << 8 | v >> 24);
        }
    }
}

// Every other pair of formats goes through the row converter.
void executeBlit_TextureCopy_viaFormat(const SBlitJob& job)
{
    // The converter's answer is not looked at; chooseKernel sends a pair here only when both
    // formats are at most ECF_R8G8B8A8.
    for (u32 y = 0; y < job.height; ++y)
        CColorConverter::convert_viaFormat(job.srcRow(y), job.srcFormat,
                                           static_cast<s32>(job.width), job.dstRow(y),
                                           job.dstFormat);
}

// With a single alpha bit there is nothing to mix: a pixel with the bit set replaces the target,
// and one without leaves it alone.
inline void blendPixel16(u8* d, u16 s)
{
    if (s & 0x8000)
        store16(d, s);
}

inline void blendPixel32(u8* d, u32 s)
{
    const u32 alpha = s >> 24;
    if (alpha == 0)
        return;
    // The opaque case is more than a shortcut: it stores the source word with its alpha of 255,
    // where blend32 would leave an alpha byte of 0.
    if (alpha == 255)
        store32(d, s);
    else
        store32(d, blend32(load32(d), s, extendAlpha(alpha)));
}

void executeBlit_TextureBlend_16_to_16(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x)
            blendPixel16(d + 2 * x, load16(s + 2 * x));
    }
}

void executeBlit_TextureBlend_32_to_32(const SBlitJob& job)
{
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x)
            blendPixel32(d + 4 * x, load32(s + 4 * x));
    }
}

void executeBlit_TextureBlendColor_16_to_16(const SBlitJob& job)
{
    const u32 c = argbTo16(job.argb);
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            const u32 p = load16(s + 2 * x);
            // The alpha bit survives only if both pixel and colour have it, and blendPixel16 then
            // skips the pixels without it. Each colour product is shifted by 5, so 31 times 31
            // gives 30: even a white tint darkens a little.
            const u32 m = (p & c & 0x8000) |
                          ((((p >> 10) & 0x1F) * ((c >> 10) & 0x1F)) >> 5) << 10 |
                          ((((p >> 5) & 0x1F) * ((c >> 5) & 0x1F)) >> 5) << 5 |
                          (((p & 0x1F) * (c & 0x1F)) >> 5);
            blendPixel16(d + 2 * x, static_cast<u16>(m));
        }
    }
}

void executeBlit_TextureBlendColor_32_to_32(const SBlitJob& job)
{
    const u32 c = job.argb;
    for (u32 y = 0; y < job.height; ++y) {
        const u8* s = job.srcRow(y);
        u8* d = job.dstRow(y);
        for (u32 x = 0; x < job.width; ++x) {
            const u32 p = load32(s + 4 * x);
            // All four bytes, alpha included, are multiplied by the colour's matching byte and
            // shifted by 8, so 255 times 255 gives 254. An opaque pixel therefore takes the mixing
            // path of blendPixel32 even with a white tint.
            u32 m = 0;
            for (u32 shift = 0; shift < 32; shift += 8)
                m |= ((((p >> shift) & 0xFF) * ((c >> shift) & 0xFF)) >> 8) << shift;
            blendPixel32(d + 4 * x, m);
        }
    }
}

// Finds the kernel for an operation and its formats, or null when there is none. Colour fills are
// settled before the source is looked at, so they work with a null source.
BlitKernel chooseKernel(EBlitType type, const IImage* source, const IImage* dest)
{
    if (!dest)
        return nullptr;
    const ECOLOR_FORMAT df = dest->getColorFormat();
    switch (type) {
    case EBT_COLOR:
        if (df == ECF_A1R5G5B5)
            return executeBlit_Color_16_to_16;
        if (df == ECF_A8R8G8B8)
            return executeBlit_Color_32_to_32;
        return nullptr;
    case EBT_COLOR_ALPHA:
        if (df == ECF_A1R5G5B5)
            return executeBlit_ColorAlpha_16_to_16;
        if (df == ECF_A8R8G8B8)
            return executeBlit_ColorAlpha_32_to_32;
        return nullptr;
    // The texture types continue below, where a source is required.
    default:
        break;
    }
    if (!source)
        return nullptr;
    const ECOLOR_FORMAT sf = source->getColorFormat();
    if (type == EBT_TEXTURE) {
        // Equal formats need no conversion, so rows are copied as bytes, provided the format has a
        // whole pixel size to count with.
        if (sf == df)
            return getBytesPerPixelFromFormat(sf) ? executeBlit_TextureCopy_x_to_x : nullptr;
        // The special pairs must stay ahead of the general test further down, which would accept
        // them too. For this pair the result would differ, since the general converter does not
        // darken the colour by alpha.
        if (sf == ECF_A8R8G8B8 && df == ECF_A1R5G5B5)
            return executeBlit_TextureCopy_32_to_16;
        if (sf == ECF_R8G8B8 && df == ECF_A1R5G5B5)
            return executeBlit_TextureCopy_24_to_16;
        if (sf == ECF_A1R5G5B5 && df == ECF_A8R8G8B8)
            return executeBlit_TextureCopy_16_to_32;
        if (sf == ECF_A1R5G5B5 && df == ECF_R8G8B8A8)
            return executeBlit_TextureCopy_16_to_32_RGBA;
        if (sf == ECF_R8G8B8 && df == ECF_A8R8G8B8)
            return executeBlit_TextureCopy_24_to_32;
        if (sf == ECF_A8R8G8B8 && df == ECF_R8G8B8A8)
            return executeBlit_TextureCopy_32_to_32_RGBA;
        // The casts make negative format values large, so they fail the test as well.
        if (static_cast<u32>(sf) <= ECF_R8G8B8A8 && static_cast<u32>(df) <= ECF_R8G8B8A8)
            return executeBlit_TextureCopy_viaFormat;
        return nullptr;
    }
    // Blending is offered only between images of the same format.
    if (sf != df)
        return nullptr;
    if (type == EBT_TEXTURE_ALPHA_BLEND) {
        if (sf == ECF_A1R5G5B5)
            return executeBlit_TextureBlend_16_to_16;
        if (sf == ECF_A8R8G8B8)
            return executeBlit_TextureBlend_32_to_32;
    } else if (type == EBT_TEXTURE_ALPHA_COLOR_BLEND) {
        if (sf == ECF_A1R5G5B5)
            return executeBlit_TextureBlendColor_16_to_16;
        if (sf == ECF_A8R8G8B8)
            return executeBlit_TextureBlendColor_32_to_32;
    }
    return nullptr;
}

// The one routine behind every copy and blend between images. The source
// rectangle is cut to the source image and the clip to the target image, so
// no pixel outside either is touched.
bool blit(EBlitType type, IImage* dest, const core::rect<s32>* destClip,
          const core::position2d<s32>* destPos, IImage* source, const core::rect<s32>* sourceClip,
          u32 argb)
{
    // With no kernel the call fails here, before either image is locked.
    const BlitKernel kernel = chooseKernel(type, source, dest);
    if (!kernel)
        return false;

    // 64-bit arithmetic keeps sums of position and size from overflowing, even with extreme 32-bit
    // coordinates.
    s64 srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;
    if (source) {
        const core::dimension2d<s32>& size = source->getDimension();
        if (sourceClip) {
            srcLeft = sourceClip->UpperLeftCorner.X;
            srcTop = sourceClip->UpperLeftCorner.Y;
            srcRight = sourceClip->LowerRightCorner.X;
            srcBottom = sourceClip->LowerRightCorner.Y;
        } else {
            srcRight = size.Width;
            srcBottom = size.Height;
        }
    }
    s64 posX = destPos ? destPos->X : 0;
    s64 posY = destPos ? destPos->Y : 0;
    if (source) {
        // Pixels of the rectangle left of or above the image are skipped at
        // the matching target position.
        const core::dimension2d<s32>& size = source->getDimension();
        // Cutting the left side moves the target position by the same amount, so the remaining
        // pixels land where they would have: a rectangle starting at -3 and placed at 10 starts at
        // 0 and is placed at 13.
        if (srcLeft < 0) {
            posX -= srcLeft;
            srcLeft = 0;
        }
        if (srcTop < 0) {
            posY -= srcTop;
            srcTop = 0;
        }
        // The right or bottom edge may now lie before the left or top one, when the rectangle
        // misses the image; the negative size is caught by the empty test below.
        srcRight = srcRight < size.Width ? srcRight : size.Width;
        srcBottom = srcBottom < size.Height ? srcBottom : size.Height;
    } else if (type == EBT_COLOR || type == EBT_COLOR_ALPHA) {
        // A fill has no source rectangle, so the target's own size stands in for it and the clip
        // decides what is covered.
        srcRight = dest->getDimension().Width;
        srcBottom = dest->getDimension().Height;
    }

    const core::dimension2d<s32>& destSize = dest->getDimension();
    s64 clipLeft = 0, clipTop = 0, clipRight = destSize.Width, clipBottom = destSize.Height;
    if (destClip) {
        clipLeft = destClip->UpperLeftCorner.X > 0 ? destClip->UpperLeftCorner.X : 0;
        clipTop = destClip->UpperLeftCorner.Y > 0 ? destClip->UpperLeftCorner.Y : 0;
        if (destClip->LowerRightCorner.X < clipRight)
            clipRight = destClip->LowerRightCorner.X;
        if (destClip->LowerRightCorner.Y < clipBottom)
            clipBottom = destClip->LowerRightCorner.Y;
    }

    const s64 srcWidth = srcRight - srcLeft;
    const s64 srcHeight = srcBottom - srcTop;
    // Intersects the clip with the placed source rectangle. In a target 100 wide, a source 20 wide
    // placed at 90 gives left 90 and right 100, so 10 columns are handled.
    const s64 left = clipLeft > posX ? clipLeft : posX;
    const s64 top = clipTop > posY ? clipTop : posY;
    const s64 right = clipRight < posX + srcWidth ? clipRight : posX + srcWidth;
    const s64 bottom = clipBottom < posY + srcHeight ? clipBottom : posY + srcHeight;
    // Nothing is locked yet, so an empty result can return directly.
    if (left >= right || top >= bottom)
        return false;

    SBlitJob job;
    job.width = static_cast<u32>(right - left);
    job.height = static_cast<u32>(bottom - top);
    job.argb = argb;
    job.dstFormat = dest->getColorFormat();
    job.dstPixelSize = dest->getBytesPerPixel();
    job.dstPitch = dest->getPitch();
    u8* destData = static_cast<u8*>(dest->lock());
    if (!destData)
        return false;
    job.dst = destData + static_cast<size_t>(top) * job.dstPitch +
              static_cast<size_t>(left) * job.dstPixelSize;
    if (source) {
        const u8* srcData = static_cast<const u8*>(source->lock());
        if (!srcData) {
            // The target is already locked, so this path must release it before leaving.
            dest->unlock();
            return false;
        }
        job.srcFormat = source->getColorFormat();
        job.srcPixelSize = source->getBytesPerPixel();
        job.srcPitch = source->getPitch();
        // Columns clipped away on the target's left are skipped in the source too: a source placed
        // at -5 has left 0, so reading starts at source column 5.
        const s64 sx = srcLeft + left - posX;
        const s64 sy = srcTop + top - posY;
        job.src = srcData + static_cast<size_t>(sy) * job.srcPitch +
                  static_cast<size_t>(sx) * job.srcPixelSize;
    }

    kernel(job);

    // Every path past the locks must come through here, as the kernels do not unlock anything.
    if (source)
        source->unlock();
    dest->unlock();
    return true;
}

} // namespace

// Answers 0 for a size that cannot be used: a side that is not positive, a format without whole
// bytes per pixel, or more than INT32_MAX bytes. The product is formed in 64 bits so that it can
// be compared before narrowing: 30000 by 30000 at 4 bytes is 3,600,000,000 and is refused.
u32 CImage::dataSizeFor(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    const u64 bytesPerPixel = getBytesPerPixelFromFormat(format);
    if (size.Width <= 0 || size.Height <= 0 || bytesPerPixel == 0)
        return 0;
    const u64 bytes = bytesPerPixel * static_cast<u64>(size.Width) * static_cast<u64>(size.Height);
    return bytes <= static_cast<u64>(INT32_MAX) ? static_cast<u32>(bytes) : 0;
}

// Sets every field that depends on format and size, and returns the bytes to allocate. A refused
// size is stored as 0 by 0 with a pitch of 0, while the format's masks and pixel sizes are still
// set. Constructors call it again with an empty size when the allocation fails.
u32 CImage::initData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    Format = format;
    const u32 bytes = dataSizeFor(format, size);
    Size = bytes ? size : core::dimension2d<s32>(0, 0);
    BitsPerPixel = getBitsPerPixelFromFormat(format);
    BytesPerPixel = getBytesPerPixelFromFormat(format);
    // Uses the stored Size rather than the argument, so a refused size gives a pitch of 0.
    Pitch = BytesPerPixel * static_cast<u32>(Size.Width);
    RedMask = getRedMaskFromFormat(format);
    GreenMask = getGreenMaskFromFormat(format);
    BlueMask = getBlueMaskFromFormat(format);
    AlphaMask = getAlphaMaskFromFormat(format);
    return bytes;
}

// Pixels start cleared, so a conversion the blitter cannot make leaves a
// defined image. Cleared by memset: a value-initialised array is cleared a
// byte at a time where the compiler does not turn the loop into one call.
static u8* allocatePixels(u32 bytes)
{
    u8* pixels = bytes ? new (EMH_DEFAULT) u8[bytes] : nullptr;
    if (pixels)
        std::memset(pixels, 0, bytes);
    return pixels;
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    Data = allocatePixels(initData(format, size));
    // Without this reset a failed allocation would leave a Size that promises pixels while Data is
    // null.
    if (!Data)
        initData(format, core::dimension2d<s32>(0, 0));
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
               bool ownForeignMemory, bool deleteMemory)
{
    DeleteMemory = deleteMemory;
    const u32 bytes = initData(format, size);
    // The caller's block is used in place, without a copy. It must hold the rows back to back at
    // Pitch bytes each, and if deleteMemory is set it must come from an array new, since the
    // destructor uses delete[].
    if (ownForeignMemory) {
        // A refused size keeps the block only so that it is freed as promised.
        Data = static_cast<u8*>(data);
        return;
    }
    // Otherwise the image gets a block of its own and data is copied into it; with null data the
    // pixels stay cleared.
    Data = allocatePixels(bytes);
    if (!Data)
        initData(format, core::dimension2d<s32>(0, 0));
    else if (data)
        std::memcpy(Data, data, bytes);
}

CImage::CImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
    Data = allocatePixels(
        initData(format, imageToCopy ? imageToCopy->getDimension() : core::dimension2d<s32>()));
    if (!Data) {
        initData(format, core::dimension2d<s32>(0, 0));
        return;
    }
    // blit works on this image through its public interface, so Data, Size and Pitch must be
    // complete before the call.
    blit(EBT_TEXTURE, this, nullptr, nullptr, imageToCopy, nullptr, 0);
}

CImage::CImage(IImage* imageToCopy, const core::position2d<s32>& pos,
               const core::dimension2d<s32>& size)
{
    if (!imageToCopy) {
        initData(ECF_A1R5G5B5, core::dimension2d<s32>(0, 0));
        return;
    }
    Data = allocatePixels(initData(imageToCopy->getColorFormat(), size));
    if (!Data) {
        initData(imageToCopy->getColorFormat(), core::dimension2d<s32>(0, 0));
        return;
    }
    // The rectangle may reach outside the source. blit cuts it, and the uncovered pixels keep
    // their cleared value: with pos.X at -2 the first two columns stay zero.
    const core::rect<s32> sourceRect(pos.X, pos.Y, pos.X + size.Width, pos.Y + size.Height);
    blit(EBT_TEXTURE, this, nullptr, nullptr, imageToCopy, &sourceRect, 0);
}

CImage::~CImage()
{
    if (DeleteMemory && Data)
        delete[] Data;
}

// Coordinates outside the image give transparent black. They are unsigned, so a negative value
// cast by a caller becomes large and is refused as well.
SColor CImage::getPixel(u32 x, u32 y) const
{
    if (!Data || x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
        return SColor(0, 0, 0, 0);
    const u8* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
    switch (Format) {
    case ECF_A1R5G5B5: {
        const u32 v = load16(p);
        // Each five-bit channel is moved to the top of its byte and its top three bits are
        // repeated below, so 31 reads as 255.
        return SColor(v & 0x8000 ? 255 : 0, ((v & 0x7C00) >> 7) | ((v & 0x7000) >> 12),
                      ((v & 0x3E0) >> 2) | ((v & 0x380) >> 7),
                      ((v & 0x1F) << 3) | ((v & 0x1C) >> 2));
    }
    case ECF_R5G6B5: {
        const u32 v = load16(p);
        // The low bits are left zero here, so a white pixel reads as 248, 252, 248.
        return SColor(255, (v & 0xF800) >> 8, (v & 0x7E0) >> 3, (v & 0x1F) << 3);
    }
    case ECF_R8G8B8:
        return SColor(255, p[0], p[1], p[2]);
    case ECF_A8R8G8B8: {
        const u32 v = load32(p);
        return SColor(v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    case ECF_A8:
        return SColor(p[0], 0, 0, 0);
    // Formats without a case read as transparent black, and setPixel leaves their pixels
    // unchanged.
    default:
        return SColor(0, 0, 0, 0);
    }
}

void CImage::setPixel(u32 x, u32 y, const SColor& color)
{
    if (!Data || x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
        return;
    u8* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
    switch (Format) {
    case ECF_A1R5G5B5:
        store16(p, argbTo16(toARGB(color)));
        break;
    case ECF_R5G6B5:
        // The low bits are cut off, not rounded, so a red of 7 is stored as 0.
        store16(p, static_cast<u16>((color.getRed() >> 3) << 11 | (color.getGreen() >> 2) << 5 |
                                    color.getBlue() >> 3));
        break;
    case ECF_R8G8B8:
        p[0] = static_cast<u8>(color.getRed());
        p[1] = static_cast<u8>(color.getGreen());
        p[2] = static_cast<u8>(color.getBlue());
        break;
    case ECF_A8R8G8B8:
        store32(p, toARGB(color));
        break;
    case ECF_A8:
        p[0] = static_cast<u8>(color.getAlpha());
        break;
    default:
        break;
    }
}

void CImage::fill(const SColor& color)
{
    if (!Data)
        return;
    u32 word;
    switch (Format) {
    case ECF_A1R5G5B5: {
        const u32 c = argbTo16(toARGB(color));
        // Two 16-bit pixels fill one word, so the loop below can write four bytes at a time:
        // 0xFC00 becomes 0xFC00FC00.
        word = c | c << 16;
        break;
    }
    case ECF_R5G6B5: {
        const u32 c =
            (color.getRed() >> 3) << 11 | (color.getGreen() >> 2) << 5 | color.getBlue() >> 3;
        word = c | c << 16;
        break;
    }
    case ECF_A8R8G8B8:
        word = toARGB(color);
        break;
    // Formats without a case above, ECF_R8G8B8 among them, return with the image unchanged.
    default:
        return;
    }
    const size_t bytes = getImageDataSizeInBytes();
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4)
        store32(Data + i, word);
    // A 16-bit image with an odd pixel count ends with a single pixel.
    if (i < bytes)
        store16(Data + i, static_cast<u16>(word));
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& pos)
{
    // The result of blit is dropped, so an unsupported pair of formats or an empty overlap leaves
    // the target as it was without notice.
    blit(EBT_TEXTURE, target, nullptr, &pos, this, nullptr, 0);
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& pos,
                    const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect)
{
    blit(EBT_TEXTURE, target, clipRect, &pos, this, &sourceRect, 0);
}

void CImage::copyToWithAlpha(IImage* target, const core::position2d<s32>& pos,
                             const core::rect<s32>& sourceRect, const SColor& color,
                             const core::rect<s32>* clipRect)
{
    const u32 argb = toARGB(color);
    // Opaque white takes the plain blend, because the tinting kernels would turn 255 into 254 and
    // slightly change every pixel. Any other colour is multiplied in first.
    blit(argb == 0xFFFFFFFFu ? EBT_TEXTURE_ALPHA_BLEND : EBT_TEXTURE_ALPHA_COLOR_BLEND, target,
         clipRect, &pos, this, &sourceRect, argb);
}

void CImage::copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format, u32 pitch)
{
    if (!target || width <= 0 || height <= 0 || !Data)
        return;
    const u32 bpp = getBytesPerPixelFromFormat(format);
    if (bpp == 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    // A pitch of 0 stands for rows packed without padding.
    if (pitch == 0)
        pitch = static_cast<u32>(rowBytes);
    u8* out = static_cast<u8*>(target);

    if (format == Format && width == Size.Width && height == Size.Height) {
        if (pitch == Pitch) {
            std::memcpy(out, Data, static_cast<size_t>(height) * Pitch);
            return;
        }
        // Copies no more than the pitch allows and clears the rest of each target row: 3 pixels of
        // 2 bytes with a pitch of 8 copy 6 bytes and zero 2.
        const size_t copy = rowBytes < pitch ? rowBytes : pitch;
        for (s32 y = 0; y < height; ++y) {
            u8* row = out + static_cast<size_t>(y) * pitch;
            std::memcpy(row, Data + static_cast<size_t>(y) * Pitch, copy);
            std::memset(row + copy, 0, pitch - copy);
        }
        return;
    }

    // Source pixels per target pixel. Positions start at 0 and are cut down to whole numbers, so
    // shrinking 4 columns to 2 takes columns 0 and 2, and doubling takes each column twice.
    const f32 sourceXStep = static_cast<f32>(Size.Width) / static_cast<f32>(width);
    const f32 sourceYStep = static_cast<f32>(Size.Height) / static_cast<f32>(height);
    const s32 lastX = Size.Width - 1, lastY = Size.Height - 1;
    f32 sy = 0.0f;
    for (s32 y = 0; y < height; ++y) {
        s32 iy = static_cast<s32>(sy);
        // The position is a running float sum, so rounding may carry it past the last row; the
        // limit keeps the read inside the image. Columns are limited the same way.
        iy = iy < lastY ? iy : lastY;
        const u8* srcRow = Data + static_cast<size_t>(iy) * Pitch;
        u8* row = out + static_cast<size_t>(y) * pitch;
        f32 sx = 0.0f;
        for (s32 x = 0; x < width; ++x) {
            s32 ix = static_cast<s32>(sx);
            ix = ix < lastX ? ix : lastX;
            // A refusal here depends on the two formats alone, so it comes at the first pixel,
            // before anything is written.
            if (!CColorConverter::convert_viaFormat(
                    srcRow + static_cast<size_t>(ix) * BytesPerPixel, Format, 1,
                    row + static_cast<size_t>(x) * bpp, format))
                return;
            sx += sourceXStep;
        }
        sy += sourceYStep;
    }
}

void CImage::copyToScaling(IImage* target)
{
    if (!target)
        return;
    const core::dimension2d<s32>& targetSize = target->getDimension();
    // Equal sizes go through blit, whose kernels can convert differently from the scaling path:
    // A8R8G8B8 to A1R5G5B5 is darkened by alpha there but not here.
    if (targetSize == Size) {
        copyTo(target);
        return;
    }
    void* data = target->lock();
    // A lock that returned null is caught by the other overload's first test. No pitch is passed,
    // so the target's rows are written back to back.
    copyToScaling(data, targetSize.Width, targetSize.Height, target->getColorFormat());
    target->unlock();
}

void CImage::copyToScalingBoxFilter(IImage* target, s32 bias)
{
    if (!target)
        return;
    const core::dimension2d<s32> destSize = target->getDimension();
    if (destSize.Width <= 0 || destSize.Height <= 0 || Size.Width <= 0 || Size.Height <= 0)
        return;

    const f32 sourceXStep = static_cast<f32>(Size.Width) / static_cast<f32>(destSize.Width);
    const f32 sourceYStep = static_cast<f32>(Size.Height) / static_cast<f32>(destSize.Height);
    // The box is rounded up to whole pixels, so neighbouring boxes overlap when the ratio is not
    // whole: 5 columns to 2 use boxes 3 wide that start at columns 0 and 2.
    const s32 fx = static_cast<s32>(std::ceil(sourceXStep));
    const s32 fy = static_cast<s32>(std::ceil(sourceYStep));
    // The sum is divided by the largest power of two not above the box's pixel count. A 2 by 2 box
    // shifts by 2, an exact average; a 3 by 3 box shifts by 3, so nine samples of 100 give 112.
    const s32 shift = std::ilogb(static_cast<f32>(fx) * static_cast<f32>(fy));

    target->lock();
    f32 sy = 0.0f;
    for (s32 y = 0; y < destSize.Height; ++y) {
        const s32 sy0 = static_cast<s32>(std::floor(sy));
        f32 sx = 0.0f;
        for (s32 x = 0; x < destSize.Width; ++x) {
            const s32 sx0 = static_cast<s32>(std::floor(sx));
            s64 a = 0, r = 0, g = 0, b = 0;
            for (s32 dy = 0; dy < fy; ++dy) {
                for (s32 dx = 0; dx < fx; ++dx) {
                    const SColor c =
                        getPixel(static_cast<u32>(sx0 + dx), static_cast<u32>(sy0 + dy));
                    a += c.getAlpha();
                    r += c.getRed();
                    g += c.getGreen();
                    b += c.getBlue();
                }
            }
            auto channel = [&](s64 sum) {
                // The bias is added after the division, to alpha as well as the colours, and the
                // limits keep the result in a byte: an average of 250 with a bias of 10 is stored
                // as 255.
                const s64 v = bias + (sum >> shift);
                return static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v));
            };
            target->setPixel(static_cast<u32>(x), static_cast<u32>(y),
                             SColor(channel(a), channel(r), channel(g), channel(b)));
            sx += sourceXStep;
        }
        sy += sourceYStep;
    }
    target->unlock();
}

} // namespace video
} // namespace viz
