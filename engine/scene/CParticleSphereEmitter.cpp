/*
 * Places particles around a centre by offsetting them equally on the three axes and turning that
 * offset through three planes, while emitPlaced runs the emission itself.
 */
#include "engine/scene/CParticleSphereEmitter.h"

namespace viz
{
namespace scene
{

CParticleSphereEmitter::CParticleSphereEmitter(const core::vector3df& center, f32 radius,
                                               const core::vector3df& direction,
                                               u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                               const video::SColor& minStartColor,
                                               const video::SColor& maxStartColor, u32 lifeTimeMin,
                                               u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleEmitterCommon(direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                             maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
      Center(center), Radius(radius)
{}

s32 CParticleSphereEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    return emitPlaced(now, timeSinceLastCall, outArray, [this](core::vector3df& pos) {
        // Drawn in thousandths: a radius of 2 passes 2000, which the factor 0.001 brings back to 2
        // units.
        const f32 distance = randomOffset(Radius * 1000.0f, 0.001f);
        pos = Center + core::vector3df(distance, distance, distance);
        // Whole degrees from 0 to 359, drawn separately for each plane. With Center as the pivot
        // the turns change the direction of the offset but not its length; without it the point
        // would swing about the origin.
        pos.rotateXYBy(os::Randomizer::rand() % 360, Center);
        pos.rotateYZBy(os::Randomizer::rand() % 360, Center);
        pos.rotateXZBy(os::Randomizer::rand() % 360, Center);
    });
}

} // namespace scene
} // namespace viz
