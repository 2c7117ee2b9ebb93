#pragma once

#include "engine/scene/IParticleAffector.h"

namespace viz
{
namespace scene
{

//! Spins particle quads about their normal, one turn per spin time.
class IParticleSpinAffector : public IParticleAffector
{
public:
    //! Milliseconds per turn; the whole part is kept, negatives give 0.
    virtual void setSpinTime(f32 spinTime) = 0;
    //! A percentage by which each particle's turn may be shorter; below 0.01 none.
    virtual void setVariation(f32 variation) = 0;
    virtual f32 getSpinTime() const = 0;
    virtual f32 getVariation() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
};

} // namespace scene
} // namespace viz
