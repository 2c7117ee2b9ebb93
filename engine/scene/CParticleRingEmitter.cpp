/*
 * Places particles around a centre by drawing a signed offset from the radius and then a random
 * angle, while emitPlaced runs the emission itself.
 */
#include "engine/scene/CParticleRingEmitter.h"

namespace viz
{
namespace scene
{

CParticleRingEmitter::CParticleRingEmitter(const core::vector3df& center, f32 radius,
                                           f32 ringThickness, const core::vector3df& direction,
                                           u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                           const video::SColor& minStartColor,
                                           const video::SColor& maxStartColor, u32 lifeTimeMin,
                                           u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleEmitterCommon(direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                             maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
      Center(center), Radius(radius), RingThickness(ringThickness)
{}

s32 CParticleRingEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    return emitPlaced(now, timeSinceLastCall, outArray, [this](core::vector3df& pos) {
        // Drawn in thousandths: a thickness of 2 passes 2 * 0.5 * 1000 = 1000, which the factor
        // 0.001 brings back to 1 unit.
        f32 distance = randomOffset(RingThickness * 0.5f * 1000.0f, 0.001f);
        // A coin toss flips the sign, so offsets fall on both sides of Radius.
        if (os::Randomizer::rand() % 2)
            distance = -distance;
        const f32 r = Radius + distance;
        pos = Center + core::vector3df(r, 0.0f, r);
        // Steps of a tenth of a degree from 0 to 359.9. The turn stays in the XZ plane, so the
        // height remains Center.Y.
        pos.rotateXZBy((os::Randomizer::rand() % 3600) * 0.1, Center);
    });
}

} // namespace scene
} // namespace viz
