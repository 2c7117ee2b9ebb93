/*
 * Declares an emitter without a shape: direction, rates, colours, lifetimes and angle go to the
 * common base, and the class adds no fields.
 */
#pragma once

#include "engine/scene/CParticleEmitterCommon.h"

namespace viz
{
namespace scene
{

//! Emits at most one particle per call, at the emitter's origin.
class CParticlePointEmitter : public CParticleEmitterCommon<IParticleEmitter>
{
public:
    // The direction counts per clock tick, not per second: a particle with a vector of 0.03 in Y
    // rises by 0.6 over a step of 20.
    CParticlePointEmitter(const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                          u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                          const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                          const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                          u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);

    // A result of 0 can leave outArray untouched, so callers should preset it to null.
    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleEmitter::deserializeAttributes;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;
};

} // namespace scene
} // namespace viz
