#pragma once

#include <cstring>

#include "engine/io/IAttributeExchangingObject.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/SParticle.h"

namespace viz
{
namespace scene
{

//! Changes the live particles of a particle system node once per animation pass.
class IParticleAffector : public virtual io::IAttributeExchangingObject
{
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    IParticleAffector() : Enabled(true) {}

    //! now is the engine time of the pass; the array holds every particle, expired ones too.
    virtual void affect(u32 now, SParticle* particlearray, u32 count) = 0;

    virtual void setEnabled(bool enabled) { Enabled = enabled; }
    virtual bool getEnabled() const { return Enabled; }

    //! Reads the affector's attributes in order from startIndex; the index after them.
    virtual s32 deserializeAttributes(s32 /*startIndex*/, io::IAttributes* /*in*/,
                                      io::SAttributeReadWriteOptions* /*options*/ = nullptr)
    {
        return 0;
    }

    virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
    //! Whether the attribute at index exists and has exactly that name.
    static bool isAttributeAt(const io::IAttributes* in, s32 index, const c8* name)
    {
        if (!in || index < 0 || static_cast<u32>(index) >= in->getAttributeCount())
            return false;
        const c8* found = in->getAttributeName(index);
        return found && std::strcmp(found, name) == 0;
    }

    bool Enabled;
};

} // namespace scene
} // namespace viz
