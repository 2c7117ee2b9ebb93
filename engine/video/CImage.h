#pragma once

#include "engine/video/IImage.h"

namespace viz
{
namespace video
{

//! The engine's image: pixels in one of the six colour formats, rows never
//! padded. A size that is not positive, or whose pixels would not fit in
//! 2 GiB, gives a 0×0 image without pixels, as does a failed allocation.
class CImage : public IImage
{
public:
    //! Pixels allocated and cleared to 0.
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);
    //! With ownForeignMemory the image uses the data as its pixels; otherwise
    //! it copies pitch × height bytes from it. deleteMemory frees the pixels
    //! (with delete[]) when the image goes.
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
           bool ownForeignMemory = true, bool deleteMemory = true);
    //! A copy of the image converted to the format; null gives 0×0.
    CImage(ECOLOR_FORMAT format, IImage* imageToCopy);
    //! A copy of the part of the image that starts at the position; null
    //! gives 0×0.
    CImage(IImage* imageToCopy, const core::position2d<s32>& pos,
           const core::dimension2d<s32>& size);

    ~CImage() override;

    void* lock() override { return Data; }
    void unlock() override {}
    const core::dimension2d<s32>& getDimension() const override { return Size; }
    u32 getBitsPerPixel() const override { return BitsPerPixel; }
    u32 getBytesPerPixel() const override { return BytesPerPixel; }
    u32 getImageDataSizeInBytes() const override { return Pitch * static_cast<u32>(Size.Height); }
    u32 getImageDataSizeInPixels() const override
    {
        return static_cast<u32>(Size.Width) * static_cast<u32>(Size.Height);
    }
    SColor getPixel(u32 x, u32 y) const override;
    void setPixel(u32 x, u32 y, const SColor& color) override;
    ECOLOR_FORMAT getColorFormat() const override { return Format; }
    u32 getRedMask() const override { return RedMask; }
    u32 getGreenMask() const override { return GreenMask; }
    u32 getBlueMask() const override { return BlueMask; }
    u32 getAlphaMask() const override { return AlphaMask; }
    u32 getPitch() const override { return Pitch; }
    void copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
                       u32 pitch = 0) override;
    void copyToScaling(IImage* target) override;
    void copyTo(IImage* target,
                const core::position2d<s32>& pos = core::position2d<s32>(0, 0)) override;
    void copyTo(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
                const core::rect<s32>* clipRect = nullptr) override;
    void copyToWithAlpha(IImage* target, const core::position2d<s32>& pos,
                         const core::rect<s32>& sourceRect, const SColor& color,
                         const core::rect<s32>* clipRect = nullptr) override;
    void fill(const SColor& color) override;

    //! Box-filtered scaled copy into the target's size; each channel is the
    //! box sum shifted down by log2 of the box area (rounded down) plus the
    //! bias, clamped to 0…255.
    void copyToScalingBoxFilter(IImage* target, s32 bias = 0);

    //! Bytes of pixels for a format and size, or 0 when the size is not
    //! positive or the pixels would not fit in 2 GiB.
    static u32 dataSizeFor(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);

private:
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    //! Sets size, format and the per-format values; answers the data size
    //! (0 when the size was refused, which makes the image 0×0).
    u32 initData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);

    u8* Data = nullptr;
    core::dimension2d<s32> Size;
    u32 BitsPerPixel = 0;
    u32 BytesPerPixel = 0;
    u32 Pitch = 0;
    ECOLOR_FORMAT Format = ECF_A1R5G5B5;
    bool DeleteMemory = true;
    u32 RedMask = 0;
    u32 GreenMask = 0;
    u32 BlueMask = 0;
    u32 AlphaMask = 0;
};

} // namespace video
} // namespace viz
