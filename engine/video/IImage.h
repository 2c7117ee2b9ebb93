#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/dimension2d.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! Pixel layouts of images, in memory order; multi-byte pixels are
//! little-endian words. Textures whose GL format has no such layout answer
//! 10, so the type holds any int.
enum ECOLOR_FORMAT : int
{
    //! 16-bit word: alpha bit 15, red 10-14, green 5-9, blue 0-4.
    ECF_A1R5G5B5 = 0,
    //! 16-bit word: red 11-15, green 5-10, blue 0-4.
    ECF_R5G6B5 = 1,
    //! Three bytes: red, green, blue.
    ECF_R8G8B8 = 2,
    //! 32-bit word: alpha 24-31, red 16-23, green 8-15, blue 0-7.
    ECF_A8R8G8B8 = 3,
    //! 32-bit word: red 24-31, green 16-23, blue 8-15, alpha 0-7.
    ECF_R8G8B8A8 = 4,
    //! One alpha byte.
    ECF_A8 = 5
};

//! Bits per pixel of a format; 0 for values outside the enumeration.
inline u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        return 16;
    case ECF_R8G8B8:
        return 24;
    case ECF_A8R8G8B8:
    case ECF_R8G8B8A8:
        return 32;
    case ECF_A8:
        return 8;
    }
    return 0;
}

//! Bytes per pixel of a format; 0 for values outside the enumeration.
inline u32 getBytesPerPixelFromFormat(ECOLOR_FORMAT format)
{
    return getBitsPerPixelFromFormat(format) / 8;
}

//! Channel masks of a format, in the order red, green, blue, alpha.
inline u32 getRedMaskFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
        return 0x7C00;
    case ECF_R5G6B5:
        return 0xF800;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        return 0xFF0000;
    case ECF_R8G8B8A8:
        return 0xFF000000;
    case ECF_A8:
        return 0;
    }
    return 0;
}

inline u32 getGreenMaskFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
        return 0x3E0;
    case ECF_R5G6B5:
        return 0x7E0;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        return 0xFF00;
    case ECF_R8G8B8A8:
        return 0xFF0000;
    case ECF_A8:
        return 0;
    }
    return 0;
}

inline u32 getBlueMaskFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        return 0x1F;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        return 0xFF;
    case ECF_R8G8B8A8:
        return 0xFF00;
    case ECF_A8:
        return 0;
    }
    return 0;
}

inline u32 getAlphaMaskFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
        return 0x8000;
    case ECF_R5G6B5:
    case ECF_R8G8B8:
        return 0;
    case ECF_A8R8G8B8:
        return 0xFF000000;
    case ECF_R8G8B8A8:
    case ECF_A8:
        return 0xFF;
    }
    return 0;
}

//! A picture in main memory: rows top to bottom, each getPitch() bytes.
class IImage : public virtual IReferenceCounted
{
public:
    //! The pixel memory; null for an image without pixels.
    virtual void* lock() = 0;
    virtual void unlock() = 0;
    virtual const core::dimension2d<s32>& getDimension() const = 0;
    virtual u32 getBitsPerPixel() const = 0;
    virtual u32 getBytesPerPixel() const = 0;
    //! Pitch × height.
    virtual u32 getImageDataSizeInBytes() const = 0;
    //! Width × height.
    virtual u32 getImageDataSizeInPixels() const = 0;
    //! Outside the image: the all-zero colour.
    virtual SColor getPixel(u32 x, u32 y) const = 0;
    //! Outside the image: nothing.
    virtual void setPixel(u32 x, u32 y, const SColor& color) = 0;
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual u32 getRedMask() const = 0;
    virtual u32 getGreenMask() const = 0;
    virtual u32 getBlueMask() const = 0;
    virtual u32 getAlphaMask() const = 0;
    //! Bytes per row.
    virtual u32 getPitch() const = 0;
    //! Nearest-pixel scaled copy into memory of the given size and format;
    //! a pitch of 0 means rows packed without padding.
    virtual void copyToScaling(void* target, s32 width, s32 height,
                               ECOLOR_FORMAT format = ECF_A8R8G8B8, u32 pitch = 0) = 0;
    //! Scaled copy into another image of any size.
    virtual void copyToScaling(IImage* target) = 0;
    //! Copies the whole image to the position in the target, converting formats.
    virtual void copyTo(IImage* target,
                        const core::position2d<s32>& pos = core::position2d<s32>(0, 0)) = 0;
    //! Copies the source rectangle to the position, inside the optional clip.
    virtual void copyTo(IImage* target, const core::position2d<s32>& pos,
                        const core::rect<s32>& sourceRect,
                        const core::rect<s32>* clipRect = nullptr) = 0;
    //! Blends the source rectangle over the target by its alpha, modulated
    //! by the colour unless that is opaque white.
    virtual void copyToWithAlpha(IImage* target, const core::position2d<s32>& pos,
                                 const core::rect<s32>& sourceRect, const SColor& color,
                                 const core::rect<s32>* clipRect = nullptr) = 0;
    //! Sets every pixel; formats A1R5G5B5, R5G6B5 and A8R8G8B8 only.
    virtual void fill(const SColor& color) = 0;

    virtual ~IImage() {}
};

} // namespace video
} // namespace viz
