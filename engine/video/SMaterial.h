#pragma once

#include <cstddef>
#include <cstring>

#include "engine/video/EMaterialFlags.h"
#include "engine/video/EMaterialTypes.h"
#include "engine/video/SColor.h"
#include "engine/video/SMaterialLayer.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class ITexture;

const u32 MATERIAL_MAX_TEXTURES = 4;

//! Bits of SMaterial::DirtyFlags. Whoever writes a material field directly
//! ORs the matching bit.
enum E_MATERIAL_DIRTY
{
    //! Type or flag-word bits 1 to 4 changed (hash bits 24 to 31).
    EMD_TYPE_AND_FLAGS = 0x1,
    //! A layer texture changed (hash bits 12 to 23).
    EMD_TEXTURES = 0x2,
    //! Another hashed field changed (hash bits 1 to 11).
    EMD_OTHER = 0x4,
    EMD_DIFFUSE = 0x8,
    EMD_TEXTURE_MATRIX = 0x10
};

//! How a mesh buffer is drawn. Carries a 32-bit sort hash, recomputed lazily
//! part by part from the dirty bits, that orders materials by type and main
//! flags first, then by textures, then by everything else.
class SMaterial
{
public:
    SMaterial();
    SMaterial(const SMaterial& other);
    //! Copies every field, the layers through their own assignment.
    SMaterial& operator=(const SMaterial& other) = default;

    //! Holds one reference to the layer's texture; layers from
    //! MATERIAL_MAX_TEXTURES on are ignored.
    void setTexture(u32 layer, ITexture* texture);

    void setFlag(E_MATERIAL_FLAG flag, bool value);

    // Setters that store only a changed value and mark the hash part it
    // belongs to; the ambient and diffuse colours also decide whether the
    // colour material is in use.
    void setMaterialType(s32 type);
    void setAmbientColor(SColor color);
    void setDiffuseColor(SColor color);
    void setEmissiveColor(SColor color);
    void setSpecularColor(SColor color);
    void setShininess(f32 shininess);
    void setParam1(f32 param);

    //! Recomputes the hash parts the dirty bits mark and clears those bits.
    void updateHashValue() const;

    //! Equal when the hashes, then the type, flags, depth function, colours,
    //! parameters and texture layers are equal. Brings both hashes up to date.
    bool operator==(const SMaterial& other) const;
    bool operator!=(const SMaterial& other) const { return !(*this == other); }

    //! Every stored setting equals other's bit for bit and both have plain
    //! layers (same texture, no matrix): copying other onto this would change
    //! nothing but the lazily kept hash. Far cheaper than operator==, which
    //! a batch would otherwise make for every quad.
    bool sameSettings(const SMaterial& other) const;

    //! Hash in bits 1 to 31; bit 0 is the colour-material request.
    mutable u32 HashValue;
    //! Index into the driver's material renderers (E_MATERIAL_TYPE or later).
    s32 MaterialType;
    SMaterialLayer TextureLayer[MATERIAL_MAX_TEXTURES];
    //! E_MATERIAL_FLAG masks, bit 0x4 being EMF_COLOR_MATERIAL_IN_USE.
    u32 Flags;
    //! Bits 0 to 2: the depth comparison, 0 never to 7 always (3 less or
    //! equal). The other bits are kept, copied and hashed.
    u32 ZBufferFunc;
    SColor AmbientColor;
    SColor EmissiveColor;
    SColor SpecularColor;
    //! A specular colour applies only while the shininess is not 0.
    f32 Shininess;
    //! Point size and line width.
    f32 Thickness;
    //! Parameters whose meaning belongs to the material renderer.
    f32 Param1;
    f32 Param2;
    u32 Spare1;
    u32 Spare2;
    //! The only setting outside the hash.
    SColor DiffuseColor;
    //! E_MATERIAL_DIRTY bits.
    mutable u32 DirtyFlags;

private:
    void updateColorMaterialInUse();
    //! Stores a changed value and marks its dirty bit; false when unchanged.
    template <class T> bool store(T& field, const T& value, E_MATERIAL_DIRTY dirty)
    {
        if (field == value)
            return false;
        field = value;
        DirtyFlags |= dirty;
        return true;
    }
};

// The settings from Flags to DiffuseColor lie in a row of 4-byte fields
// without padding, so one byte comparison covers them bit for bit.
static_assert(offsetof(SMaterial, DiffuseColor) + sizeof(SColor) - offsetof(SMaterial, Flags) ==
                  12 * 4,
              "material settings are no longer one row of words");

inline bool SMaterial::sameSettings(const SMaterial& other) const
{
    const size_t first = offsetof(SMaterial, Flags);
    const size_t size = offsetof(SMaterial, DiffuseColor) + sizeof(SColor) - first;
    // Of the hash only bit 0, the colour-material request, is a setting.
    if (MaterialType != other.MaterialType || ((HashValue ^ other.HashValue) & 1) ||
        std::memcmp(reinterpret_cast<const unsigned char*>(this) + first,
                    reinterpret_cast<const unsigned char*>(&other) + first, size))
        return false;
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i) {
        const SMaterialLayer& a = TextureLayer[i];
        const SMaterialLayer& b = other.TextureLayer[i];
        if (a.Texture != b.Texture || a.TextureMatrix || b.TextureMatrix)
            return false;
    }
    return true;
}

} // namespace video
} // namespace viz
