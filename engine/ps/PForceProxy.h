#pragma once

#include "engine/ps/PForce.h"

namespace viz
{
namespace ps
{

//! A force of kind F over a force block, entered in a system's forces.
template <class P, class F> class PForceProxy : public PForce<P>, public F
{
public:
    typedef typename PForce<P>::iterator iterator;

    //! Holds owner (the keeper of the block) while the force lives.
    PForceProxy(const typename F::Block* block, IReferenceCounted* owner)
        : PForce<P>(block, F::Priority, owner), F(block)
    {}

    void apply(iterator first, iterator last, IParticleContext<P>* context) override
    {
        F::apply(first, last, context);
    }
};

} // namespace ps
} // namespace viz
