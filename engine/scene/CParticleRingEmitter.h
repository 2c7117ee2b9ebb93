/*
 * Holds the three values that shape the ring beside the settings kept in the common base; emitt
 * reads them while placing particles, so a setter acts on the next emission and does not move
 * particles already out.
 */
#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleRingEmitter.h"

namespace viz
{
namespace scene
{

//! Emits within half the thickness on either side of a ring of the XZ plane.
class CParticleRingEmitter : public CParticleEmitterCommon<IParticleRingEmitter>
{
public:
    CParticleRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
                         const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                         u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                         const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                         const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                         u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);

    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setCenter(const core::vector3df& center) override { Center = center; }
    void setRadius(f32 radius) override { Radius = radius; }
    void setRingThickness(f32 ringThickness) override { RingThickness = ringThickness; }
    const core::vector3df& getCenter() const override { return Center; }
    f32 getRadius() const override { return Radius; }
    f32 getRingThickness() const override { return RingThickness; }

private:
    // Given in the emitter's space; CParticleSystemSceneNode takes the finished positions to world
    // space when its particles are global.
    core::vector3df Center;
    f32 Radius;
    // Full width of the band, which emitt halves to get the reach to either side of Radius.
    f32 RingThickness;
};

} // namespace scene
} // namespace viz
