#pragma once

#include "engine/io/IAttributeExchangingObject.h"
#include "engine/scene/SParticle.h"

namespace viz
{
namespace scene
{

//! Creates the new particles of a particle system node, pass by pass.
class IParticleEmitter : public virtual io::IAttributeExchangingObject
{
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    /*! The particles born since the last call: their count, with outArray pointing at them
        (the emitter's own array, valid until its next call); 0 and outArray untouched when
        none is due. */
    virtual s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) = 0;

    virtual void setDirection(const core::vector3df& newDirection) = 0;
    virtual void setMinParticlesPerSecond(u32 minPPS) = 0;
    virtual void setMaxParticlesPerSecond(u32 maxPPS) = 0;
    virtual void setMinStartColor(const video::SColor& color) = 0;
    virtual void setMaxStartColor(const video::SColor& color) = 0;
    virtual const core::vector3df& getDirection() const = 0;
    virtual u32 getMinParticlesPerSecond() const = 0;
    virtual u32 getMaxParticlesPerSecond() const = 0;
    virtual const video::SColor& getMinStartColor() const = 0;
    virtual const video::SColor& getMaxStartColor() const = 0;

    //! Reads the emitter's attributes by name; the index of its last one, or 0.
    virtual s32 deserializeAttributes(s32 /*startIndex*/, io::IAttributes* /*in*/,
                                      io::SAttributeReadWriteOptions* /*options*/ = nullptr)
    {
        return 0;
    }

    virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }
};

} // namespace scene
} // namespace viz
