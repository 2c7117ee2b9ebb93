#pragma once

#include "engine/scene/IParticleAffector.h"

namespace viz
{
namespace scene
{

//! Grows particles to a size and shrinks them before they die.
class IParticleSizeAffector : public IParticleAffector
{
public:
    virtual void setTargetSize(f32 targetSize) = 0;
    //! A percentage by which each particle may be smaller; below 0.01 none.
    virtual void setVariation(f32 variation) = 0;
    virtual void setGrowForTime(f32 growTime) = 0;
    virtual void setFadeForTime(f32 fadeTime) = 0;
    virtual f32 getTargetSize() const = 0;
    virtual f32 getVariation() const = 0;
    virtual f32 getGrowForTime() const = 0;
    virtual f32 getFadeForTime() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
};

} // namespace scene
} // namespace viz
