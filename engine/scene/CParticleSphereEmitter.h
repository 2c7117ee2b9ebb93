/*
 * Adds a centre and a radius to the settings of the common base; both are read while particles are
 * placed, so a setter acts on the next emission and does not move particles already out.
 */
#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleSphereEmitter.h"

namespace viz
{
namespace scene
{

//! Emits at a random distance within the radius, turned about the centre on three planes.
class CParticleSphereEmitter : public CParticleEmitterCommon<IParticleSphereEmitter>
{
public:
    CParticleSphereEmitter(const core::vector3df& center, f32 radius,
                           const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                           u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                           const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                           const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                           u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);

    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setCenter(const core::vector3df& center) override { Center = center; }
    void setRadius(f32 radius) override { Radius = radius; }
    const core::vector3df& getCenter() const override { return Center; }
    f32 getRadius() const override { return Radius; }

private:
    // Given in the emitter's space; CParticleSystemSceneNode takes the finished positions to world
    // space when its particles are global.
    core::vector3df Center;
    // Limit of the random offset that emitt applies alike to X, Y and Z before turning it.
    f32 Radius;
};

} // namespace scene
} // namespace viz
