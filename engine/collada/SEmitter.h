#pragma once

#include "engine/collada/SCollada.h"

namespace viz
{
namespace collada
{

//! An emitter of the file's emitter library: the particle system's shape,
//! births, lives, sizes, motion and animation mapping.
class SEmitter : public res::TRecord<144>
{
public:
    //! Shapes and direction kinds.
    enum
    {
        ES_BOX = 0,
        ES_SPHERE = 1,
        ES_CYLINDER = 2,
        ED_RANDOM = 0,
        ED_GIVEN = 1,
        ED_VARIATION_ONLY = 2
    };

    using TRecord::TRecord;
    //! Also the particle node's UID.
    const c8* getName() const { return stringAt(0); }
    s32 getShape() const { return s32At(8); }
    //! Value i of the shape block, or false when it lies outside the image.
    bool getShapeValue(u32 i, f32& value) const { return blockValue(12, i, value); }
    s32 getMaxParticles() const { return s32At(24); }
    f32 getBirthRate() const { return f32At(32); }
    f32 getLife() const { return f32At(40); }
    f32 getLifeVariation() const { return f32At(44); }
    f32 getTargetSize() const { return f32At(48); }
    f32 getSizeVariation() const { return f32At(52); }
    f32 getSizeGrowthTime() const { return f32At(56); }
    f32 getSizeFadeTime() const { return f32At(60); }
    f32 getSpeed() const { return f32At(64); }
    f32 getSpeedVariation() const { return f32At(68); }
    s32 getDirectionKind() const { return s32At(72); }
    bool getDirectionValue(u32 i, f32& value) const { return blockValue(76, i, value); }
    f32 getAnimOffset() const { return f32At(92); }
    f32 getAnimOffsetVariation() const { return f32At(96); }
    s32 getAnimKeyMappingType() const { return s32At(100); }
    f32 getAnimLength() const { return f32At(104); }
    f32 getAnimLengthVariation() const { return f32At(108); }
    f32 getAnimScaleMultiplier() const { return f32At(112); }
    f32 getAnimScaleMultiplierVariation() const { return f32At(116); }

private:
    bool blockValue(u32 slot, u32 i, f32& value) const
    {
        const u8* block = bytesAt(slot, (static_cast<u64>(i) + 1) * 4);
        if (!block)
            return false;
        std::memcpy(&value, block + 4 * i, 4);
        return true;
    }
};

//! A force of the file's force library: its kind and parameter block.
class SForce : public res::TRecord<16>
{
public:
    enum
    {
        EF_GRAVITY = 0,
        EF_WIND = 1,
        EF_DEFLECTOR = 2
    };

    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    s32 getKind() const { return s32At(8); }
    //! Word i of the parameter block; 0 when it lies outside the image.
    u32 getWord(u32 i) const
    {
        const u8* block = bytesAt(12, (static_cast<u64>(i) + 1) * 4);
        return block ? res::readU32(block + 4 * i) : 0;
    }
    f32 getFloat(u32 i) const
    {
        const u32 bits = getWord(i);
        f32 value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
};

//! An emitter instance: material bindings, rendering layer and the names
//! of the nodes that carry its forces ("#" and a node UID each).
class SInstanceEmitter : public res::TRecord<32>
{
public:
    using TRecord::TRecord;
    const c8* getUrl() const { return stringAt(4); }
    res::vector<SMaterialBinding> getBindings() const { return {*this, 12}; }
    s32 getRenderingLayer() const { return s32At(20); }
    res::vector<res::String> getForceList() const { return {*this, 24}; }
};

// The particle libraries of the root record.
inline res::vector<SEmitter> getEmitters(const SCollada& root)
{
    return {root, 92};
}
inline res::vector<SForce> getForces(const SCollada& root)
{
    return {root, 100};
}

} // namespace collada
} // namespace viz
