/*
 * Emits single particles and moves its settings to and from an attribute list through helpers of
 * the common emitter base.
 */
#include "engine/scene/CParticlePointEmitter.h"

namespace viz
{
namespace scene
{

CParticlePointEmitter::CParticlePointEmitter(const core::vector3df& direction,
                                             u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                             const video::SColor& minStartColor,
                                             const video::SColor& maxStartColor, u32 lifeTimeMin,
                                             u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleEmitterCommon(direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                             maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees)
{}

s32 CParticlePointEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    // On this early exit outArray stays as the caller set it. However many intervals are due, one
    // call makes one particle.
    if (dueIntervals(timeSinceLastCall) == 0.0f)
        return 0;
    startEmission();
    SParticle p;
    // The particle is completed before push_back, because the array stores a copy.
    finishParticle(p, now, Direction);
    Particles.push_back(p);
    return finishEmission(outArray);
}

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    if (out)
        writeCommonAttributes(out);
}

s32 CParticlePointEmitter::deserializeAttributes(s32, io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions*)
{
    // startIndex plays no part. CParticleSystemSceneNode goes on reading at the result plus 1, so
    // a result of -1 stands for nothing read.
    return in ? readCommonAttributes(in) : -1;
}

} // namespace scene
} // namespace viz
