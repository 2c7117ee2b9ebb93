#pragma once

#include "engine/VizMemory.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImage.h"

// Pieces shared by the BMP and TGA loaders: the locked target image and the
// copy of true-colour rows into it.
namespace viz
{
namespace video
{
namespace loader
{

//! A new image of the format and size with its pixels locked into target;
//! null, with nothing held, when it cannot be made.
inline CImage* createLockedImage(ECOLOR_FORMAT format, s32 width, s32 height, void*& target)
{
    CImage* image = new (EMH_DEFAULT) CImage(format, core::dimension2d<s32>(width, height));
    target = image ? image->lock() : nullptr;
    if (image && !target) {
        image->drop();
        image = nullptr;
    }
    return image;
}

//! Copies rows of 16-, 24- (stored blue first) or 32-bit pixels into target;
//! other depths copy nothing.
inline void convertTrueColorRows(u32 bits, const u8* in, void* target, s32 width, s32 height,
                                 s32 pad, bool flip)
{
    switch (bits) {
    case 16:
        CColorConverter::convert16BitTo16Bit(reinterpret_cast<const s16*>(in),
                                             static_cast<s16*>(target), width, height, pad, flip);
        break;
    case 24:
        CColorConverter::convert24BitTo24Bit(in, static_cast<u8*>(target), width, height, pad, flip,
                                             true);
        break;
    case 32:
        CColorConverter::convert32BitTo32Bit(reinterpret_cast<const s32*>(in),
                                             static_cast<s32*>(target), width, height, pad, flip);
        break;
    }
}

} // namespace loader
} // namespace video
} // namespace viz
