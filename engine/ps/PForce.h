#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/ps/IParticleContext.h"

namespace viz
{
namespace ps
{

/*! An outside influence on the particles of one system. It names its parameter block, which
    identifies it for removal, and holds a reference on the owner of that block (when it has
    one) so that the block lives as long as the force. */
template <class P> class PForce
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PForce(const void* parameters, s32 priority, IReferenceCounted* owner)
        : Parameters(parameters), Priority(priority), Owner(owner)
    {
        if (Owner)
            Owner->grab();
    }
    virtual ~PForce()
    {
        if (Owner)
            Owner->drop();
    }
    PForce(const PForce&) = delete;
    PForce& operator=(const PForce&) = delete;

    //! Acts on the particles [first, last).
    virtual void apply(iterator first, iterator last, IParticleContext<P>* context) = 0;

    const void* Parameters;
    //! Lower priorities act first.
    s32 Priority;

private:
    IReferenceCounted* Owner;
};

} // namespace ps
} // namespace viz
