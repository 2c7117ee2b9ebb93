#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleBoxEmitter.h"

namespace viz
{
namespace scene
{

//! Emits from random points inside a box, whole-number offsets from its minimum corner.
class CParticleBoxEmitter : public CParticleEmitterCommon<IParticleBoxEmitter>
{
public:
    CParticleBoxEmitter(const core::aabbox3df& box,
                        const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                        u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                        const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                        const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                        u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);

    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setBox(const core::aabbox3df& box) override { Box = box; }
    const core::aabbox3df& getBox() const override { return Box; }

    //! "Box" holds the half extent; reading it back centres the box on the origin.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleEmitter::deserializeAttributes;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
