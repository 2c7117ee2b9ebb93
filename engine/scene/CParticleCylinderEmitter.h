/*
 * Declares an emitter whose shape can be changed between emissions. The setters merely store
 * values and emitt reads them for each particle, so a change shows from the next emission and does
 * not move particles already born. Rate, colour, lifetime and angle settings come from the shared
 * base class.
 */
#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleCylinderEmitter.h"

namespace viz
{
namespace scene
{

/*! Emits on or in a circle of the XZ plane about the centre, each particle moved a random
    part of the length along the normal. */
class CParticleCylinderEmitter : public CParticleEmitterCommon<IParticleCylinderEmitter>
{
public:
    CParticleCylinderEmitter(const core::vector3df& center, f32 radius,
                             const core::vector3df& normal, f32 length, bool outlineOnly = false,
                             const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                             u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                             const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                             const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                             u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000,
                             s32 maxAngleDegrees = 0);

    // Returns the number of particles and leaves outArray untouched when that is 0. The array
    // stays owned by the emitter, and its next emission overwrites it.
    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setCenter(const core::vector3df& center) override { Center = center; }
    // Kept as given, not brought to unit length, so a normal of length 2 doubles the shift.
    void setNormal(const core::vector3df& normal) override { Normal = normal; }
    void setRadius(f32 radius) override { Radius = radius; }
    void setLength(f32 length) override { Length = length; }
    // Called without an argument this turns the outline on, whereas the constructor's default
    // leaves it off.
    void setOutlineOnly(bool outlineOnly = true) override { OutlineOnly = outlineOnly; }
    const core::vector3df& getCenter() const override { return Center; }
    const core::vector3df& getNormal() const override { return Normal; }
    f32 getRadius() const override { return Radius; }
    f32 getLength() const override { return Length; }
    bool getOutlineOnly() const override { return OutlineOnly; }

private:
    core::vector3df Center;
    core::vector3df Normal;
    f32 Radius;
    // Zero gives no shift; the sign has no effect, since the remainder takes its sign from the
    // random number.
    f32 Length;
    bool OutlineOnly;
};

} // namespace scene
} // namespace viz
