#pragma once

#include "engine/VizMemory.h"
#include "engine/ps/IParticleSystem.h"
#include "engine/ps/SParticle.h"

namespace viz
{
namespace ps
{

//! Assembles particle systems from behaviour models over one context.
class PSManager
{
public:
    //! The one instance, made on first use; it has no state.
    static PSManager& getInstance();

    //! A new system deriving from the system base and the models in order;
    //! the caller owns it and deletes it through the returned pointer.
    template <class P, class... Models> IParticleSystem<P>* createParticleSystem()
    {
        class Mixin : public IParticleSystem<P>, public Models...
        {
        };
        return VIZ_NEW Mixin();
    }

    //! The system of scene files: the nine models with billboard render
    //! data, over SParticle.
    IParticleSystem<SParticle>* createBillboardParticleSystem();
};

} // namespace ps
} // namespace viz
