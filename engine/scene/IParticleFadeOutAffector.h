#pragma once

#include "engine/scene/IParticleAffector.h"

namespace viz
{
namespace scene
{

//! Fades particles towards a colour during the last part of their lives.
class IParticleFadeOutAffector : public IParticleAffector
{
public:
    virtual void setTargetColor(const video::SColor& targetColor) = 0;
    //! Milliseconds; 0 counts as 1.
    virtual void setFadeOutTime(f32 fadeOutTime) = 0;
    virtual const video::SColor& getTargetColor() const = 0;
    virtual f32 getFadeOutTime() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
};

} // namespace scene
} // namespace viz
