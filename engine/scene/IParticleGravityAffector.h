#pragma once

#include "engine/scene/IParticleAffector.h"

namespace viz
{
namespace scene
{

//! Turns particle velocities from their start into a gravity vector over a time.
class IParticleGravityAffector : public IParticleAffector
{
public:
    //! Milliseconds after which the gravity alone drives a particle.
    virtual void setTimeForceLost(f32 timeForceLost) = 0;
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual f32 getTimeForceLost() const = 0;
    virtual const core::vector3df& getGravity() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
};

} // namespace scene
} // namespace viz
