/*
 * Picks a spot around the centre, then slides it along the normal; the base class settles the
 * count and completes each particle.
 */
#include "engine/scene/CParticleCylinderEmitter.h"

namespace viz
{
namespace scene
{

CParticleCylinderEmitter::CParticleCylinderEmitter(
    const core::vector3df& center, f32 radius, const core::vector3df& normal, f32 length,
    bool outlineOnly, const core::vector3df& direction, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleEmitterCommon(direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                             maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
      Center(center), Normal(normal), Radius(radius), Length(length), OutlineOnly(outlineOnly)
{}

s32 CParticleCylinderEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    return emitPlaced(now, timeSinceLastCall, outArray, [this](core::vector3df& pos) {
        // Scaling up by 1000 and back gives steps of a thousandth: for radius 2, a random 4500
        // leaves 500 of 2000, so 0.5.
        const f32 distance = OutlineOnly ? Radius : randomOffset(Radius * 1000.0f, 0.001f);
        pos = Center + core::vector3df(distance, 0.0f, distance);
        // The turn, in whole degrees, has to precede the shift, or it would swing the shift away
        // from the normal too.
        pos.rotateXZBy(os::Randomizer::rand() % 360, Center);
        pos += Normal * randomOffset(Length * 1000.0f, 0.001f);
    });
}

} // namespace scene
} // namespace viz
