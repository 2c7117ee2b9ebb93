#pragma once

#include "engine/scene/IParticleEmitter.h"

namespace viz
{
namespace scene
{

//! Emits from a cylinder whose circle lies in the XZ plane, offset along a normal.
class IParticleCylinderEmitter : public IParticleEmitter
{
public:
    virtual void setCenter(const core::vector3df& center) = 0;
    virtual void setNormal(const core::vector3df& normal) = 0;
    virtual void setRadius(f32 radius) = 0;
    virtual void setLength(f32 length) = 0;
    virtual void setOutlineOnly(bool outlineOnly = true) = 0;
    virtual const core::vector3df& getCenter() const = 0;
    virtual const core::vector3df& getNormal() const = 0;
    virtual f32 getRadius() const = 0;
    virtual f32 getLength() const = 0;
    virtual bool getOutlineOnly() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};

} // namespace scene
} // namespace viz
