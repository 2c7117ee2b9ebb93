#pragma once

#include <vector>

#include "engine/video/ITexture.h"

namespace test
{

//! A texture kept in main memory, for tests of code that locks, names or
//! hashes textures. Counts its locks, unlocks and mip-map regenerations.
class TestTexture : public viz::video::ITexture
{
public:
    //! Pixels are zero; a pitch of 0 means rows without padding.
    TestTexture(const char* name, viz::video::ECOLOR_FORMAT format = viz::video::ECF_A8R8G8B8,
                viz::core::dimension2d<viz::s32> size = viz::core::dimension2d<viz::s32>(0, 0),
                viz::u32 pitch = 0);

    void* lock(bool readOnly = false) override;
    void unlock() override { ++Unlocks; }
    const viz::core::dimension2d<viz::s32>& getOriginalSize() const override { return Size; }
    const viz::core::dimension2d<viz::s32>& getSize() const override { return Size; }
    viz::video::E_VIDEO_DRIVER_KIND getDriverType() const override { return viz::video::EDT_NULL; }
    viz::video::ECOLOR_FORMAT getColorFormat() const override { return Format; }
    viz::u32 getPitch() const override { return Pitch; }
    void regenerateMipMapLevels() override { ++MipMapRegenerations; }

    //! The 32-bit identity that material hashes read.
    void setIdentity(viz::u32 identity) { Identity = identity; }

    //! Pixel x, y of a 32-bit or 16-bit texture.
    viz::u32 pixel(viz::u32 x, viz::u32 y) const;
    void setPixel(viz::u32 x, viz::u32 y, viz::u32 value);
    void fill(viz::u32 value);

    std::vector<viz::u8> Pixels;
    bool LockFails = false;
    int Locks = 0;
    int Unlocks = 0;
    int MipMapRegenerations = 0;

private:
    viz::video::ECOLOR_FORMAT Format;
    viz::core::dimension2d<viz::s32> Size;
    viz::u32 Pitch;
};

} // namespace test
