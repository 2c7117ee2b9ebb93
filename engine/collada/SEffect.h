#pragma once

#include "engine/res/Record.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace collada
{

//! An image of the file: a still picture or a list of frames. Textures
//! found for images at load are kept beside the image (CResFile).
class SImage : public res::TRecord<20>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    const c8* getFileName() const { return stringAt(8); }
    bool isAnimated() const { return u32At(12) != 0; }
};

//! One texture of an effect parameter. Its first word, a sampler-slot
//! index in the file, is made the address of that slot at load.
class STextureEntry : public res::TRecord<28>
{
public:
    using TRecord::TRecord;
    s32 getSamplerIndex() const { return s32At(0); }
    res::Word getSamplerSlot() const { return recordAt<res::Word>(0); }
    //! Through the sampler slot and the image slot; null when unresolved.
    SImage getImage() const { return getSamplerSlot().recordAt<res::Word>(0).recordAt<SImage>(0); }
    f32 getOffsetU() const { return f32At(8); }
    f32 getOffsetV() const { return f32At(12); }
    f32 getRotation() const { return f32At(16); }
    f32 getScaleU() const { return f32At(20); }
    f32 getScaleV() const { return f32At(24); }
};

class STextureList : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    res::vector<STextureEntry> getEntries() const { return {*this, 0}; }
};

//! A lighting parameter of an effect: a colour or a texture list.
class SEffectParameter : public res::TRecord<8>
{
public:
    enum E_KIND
    {
        EK_COLOR = 0,
        EK_TEXTURE = 1
    };
    using TRecord::TRecord;
    u8 getKind() const { return u8At(0); }
    bool isTexture() const { return getKind() == EK_TEXTURE; }
    //! The colour value when the parameter is a colour and has one.
    bool getColor(video::SColor& color) const
    {
        const u8* bytes = getKind() == EK_COLOR ? bytesAt(4, 4) : nullptr;
        if (!bytes)
            return false;
        color = video::SColor(static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 |
                              static_cast<u32>(bytes[2]) << 16 | static_cast<u32>(bytes[3]) << 24);
        return true;
    }
    STextureList getTextures() const
    {
        return isTexture() ? recordAt<STextureList>(4) : STextureList();
    }
};

class SEffect : public res::TRecord<92>
{
public:
    // Offsets of the parameters.
    enum E_PARAMETER
    {
        EP_AMBIENT = 8,
        EP_DIFFUSE = 16,
        EP_SPECULAR = 24,
        EP_EMISSIVE = 32,
        EP_FURTHER = 44,
        EP_TRANSPARENT = 56
    };
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    SEffectParameter getParameter(E_PARAMETER which) const
    {
        return embeddedAt<SEffectParameter>(which);
    }
    f32 getShininess() const { return f32At(40); }
    f32 getTransparency() const { return f32At(64); }
    bool isDoubleSided() const { return u32At(72) != 0; }
    //! Image-slot indices at first, image-slot addresses after load.
    res::vector<res::Word> getSamplerSlots() const { return {*this, 76}; }
    //! Image indices at first, image addresses after load.
    res::vector<res::Word> getImageSlots() const { return {*this, 84}; }
};

//! The file's material record; its effect and image indices become
//! addresses at load.
class SMaterial : public res::TRecord<64>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    const c8* getAnimationTargetUrl() const { return stringAt(12); }
    s32 getEffectIndex() const { return s32At(24); }
    SEffect getEffect() const { return recordAt<SEffect>(24); }
    bool isAdditive() const { return u32At(28) != 0; }
    video::SColor getColor() const { return video::SColor(u32At(32)); }
    s32 getBaseImageIndex() const { return s32At(36); }
    SImage getBaseImage() const { return recordAt<SImage>(36); }
    s32 getReflectionImageIndex() const { return s32At(40); }
    SImage getReflectionImage() const { return recordAt<SImage>(40); }
    f32 getParameter1() const { return f32At(44); }
    u32 getTransparent() const { return u32At(48); }
    bool hasBackFaceCulling() const { return u32At(56) != 0; }
    bool hasFrontFaceCulling() const { return u32At(60) != 0; }
};

} // namespace collada
} // namespace viz
