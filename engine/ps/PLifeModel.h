#pragma once

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PSUtil.h"

namespace viz
{
namespace ps
{

//! Lifetimes with a random spread; ageing removes the dead in one stable
//! pass.
template <class P> class PLifeModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PLifeModel() : Life(1.f), LifeVariation(0.f)
    {
        this->registerPParameter(Life, "Life");
        this->registerPParameter(LifeVariation, "LifeVariation");
    }

    void initPLifeModel() override {}
    void initPLife(iterator p) override
    {
        p->Age = 0.f;
        p->Life = centred(this->getPRand(), LifeVariation) + Life;
    }
    void initPLife(iterator first, iterator last) override
    {
        for (iterator p = first; p != last; ++p)
            PLifeModel::initPLife(p);
    }
    //! Ages only; a single particle is never removed.
    void applyPLife(iterator p) override { p->Age += this->TimeStep; }
    void applyPLife(iterator first, iterator last) override
    {
        const f32 dt = this->TimeStep;
        iterator out = first;
        for (iterator p = first; p != last; ++p) {
            p->Age += dt;
            if (p->Life <= p->Age || p->Age < 0.f)
                continue;
            if (out != p)
                *out = *p;
            ++out;
        }
        const size_t removed = static_cast<size_t>(last - out);
        if (removed == 0)
            return;
        // Particles after the range slide down too.
        const iterator end = this->end();
        for (iterator p = last; p != end; ++p)
            *out++ = *p;
        this->Particles.resize(this->Particles.size() - removed);
    }

    f32 Life;
    f32 LifeVariation;
};

} // namespace ps
} // namespace viz
