#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/dimension2d.h"
#include "engine/core/rect.h"
#include "engine/core/vizString.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/IImage.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class CTextureManager;

//! Bits of a texture's state word.
enum E_TEXTURE_STATE
{
    ETSW_MIN_FILTER_DIRTY = 0x01,
    ETSW_MAG_FILTER_DIRTY = 0x02,
    ETSW_WRAP_U_DIRTY = 0x04,
    ETSW_WRAP_V_DIRTY = 0x08,
    ETSW_ANISOTROPY_DIRTY = 0x10,
    ETSW_LOD_BIAS_DIRTY = 0x20,
    //! The mip-maps are made from level 0 before the texture is next drawn.
    ETSW_MIPMAPS_DIRTY = 0x40,
    //! Every sampler setting: what a new texture must send at its first bind.
    ETSW_SAMPLER_DIRTY = 0x3F,
    //! Everything the driver sends when it next binds the texture.
    ETSW_BIND_DIRTY = 0xFF,
    ETSW_MIPMAPS = 0x100,
    ETSW_RENDER_TARGET = 0x200
};

//! A named, reference-counted picture held by the GPU. Sampler settings are
//! stored here and reach GL when the driver next binds the texture.
class ITexture : public virtual IReferenceCounted
{
public:
    //! The name is copied with 'A' to 'Z' lowered; null gives the empty name.
    explicit ITexture(const c8* name)
        : MinFilter(1), MagFilter(1), WrapU(0), WrapV(0), Anisotropy(1.f), LODBias(0.f),
          TextureState(ETSW_SAMPLER_DIRTY), Identity(nextIdentity())
    {
        Name = name;
        lowerAsciiCapitals();
    }

    //! Pixel memory, or null when the texture cannot be locked.
    virtual void* lock(bool readOnly = false) = 0;
    virtual void unlock() = 0;
    //! The size the texture was made for.
    virtual const core::dimension2d<s32>& getOriginalSize() const = 0;
    virtual const core::dimension2d<s32>& getSize() const = 0;
    virtual E_VIDEO_DRIVER_KIND getDriverType() const = 0;
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    //! Bytes per row of the locked pixels.
    virtual u32 getPitch() const = 0;
    virtual void regenerateMipMapLevels() = 0;
    virtual void copyPixelsFromColorBuffer(const core::rect<s32>& area) {}

    virtual ~ITexture() {}

    const core::string<c8>& getName() const { return Name; }

    //! A 32-bit identity from a process-wide counter: fixed for the life of
    //! the texture, never 0, and distinct until 2^32 textures have been made.
    //! Material sort hashes read it.
    u32 getIdentity() const { return Identity; }

    void setMinFilter(u8 filter) { setSampler(MinFilter, filter, ETSW_MIN_FILTER_DIRTY); }
    void setMagFilter(u8 filter) { setSampler(MagFilter, filter, ETSW_MAG_FILTER_DIRTY); }
    void setWrapU(u8 mode) { setSampler(WrapU, mode, ETSW_WRAP_U_DIRTY); }
    void setWrapV(u8 mode) { setSampler(WrapV, mode, ETSW_WRAP_V_DIRTY); }
    void setAnisotropy(f32 anisotropy)
    {
        setSampler(Anisotropy, anisotropy, ETSW_ANISOTROPY_DIRTY);
    }
    void setLODBias(f32 bias) { setSampler(LODBias, bias, ETSW_LOD_BIAS_DIRTY); }

    u8 getMinFilter() const { return MinFilter; }
    u8 getMagFilter() const { return MagFilter; }
    u8 getWrapU() const { return WrapU; }
    u8 getWrapV() const { return WrapV; }
    f32 getAnisotropy() const { return Anisotropy; }
    f32 getLODBias() const { return LODBias; }
    u32 getTextureState() const { return TextureState; }

protected:
    // The texture manager renames textures in place.
    friend class CTextureManager;

    template <typename T> void setSampler(T& field, T value, u32 dirtyBit)
    {
        if (field == value)
            return;
        field = value;
        TextureState |= dirtyBit;
    }

    void lowerAsciiCapitals()
    {
        for (u32 i = 0; i < Name.size(); ++i)
            if (Name[i] >= 'A' && Name[i] <= 'Z')
                Name[i] = static_cast<c8>(Name[i] - 'A' + 'a');
    }

    core::string<c8> Name;
    //! Indices into the driver's filter table (0 nearest, 1 linear, 2 to 5
    //! mip-mapped).
    u8 MinFilter;
    u8 MagFilter;
    //! Indices into the driver's wrap table (0 repeat, 1 to 3 clamp to the
    //! edge, 4 mirrored repeat).
    u8 WrapU;
    u8 WrapV;
    f32 Anisotropy;
    f32 LODBias;
    //! E_TEXTURE_STATE bits.
    u32 TextureState;
    //! Pointers are wider than 32 bits here, so the hash takes this instead.
    u32 Identity;

private:
    static u32 nextIdentity()
    {
        static u32 next = 0;
        if (++next == 0)
            ++next;
        return next;
    }
};

} // namespace video
} // namespace viz
