#pragma once

#include "engine/scene/IParticleGravityAffector.h"

namespace viz
{
namespace scene
{

//! Blends each particle's velocity from its start velocity into the gravity vector.
class CParticleGravityAffector : public IParticleGravityAffector
{
public:
    CParticleGravityAffector(const core::vector3df& gravity = core::vector3df(0.0f, -0.03f, 0.0f),
                             u32 timeForceLost = 1000);

    //! A time of 0 gives the gravity vector at once.
    void affect(u32 now, SParticle* particlearray, u32 count) override;
    void setTimeForceLost(f32 timeForceLost) override { TimeForceLost = timeForceLost; }
    void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
    f32 getTimeForceLost() const override { return TimeForceLost; }
    const core::vector3df& getGravity() const override { return Gravity; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
                              io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    f32 TimeForceLost;
    core::vector3df Gravity;
};

} // namespace scene
} // namespace viz
