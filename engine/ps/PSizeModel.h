/*
 * Sets each particle's size at birth and recomputes it at every step from its age and remaining
 * life. The size drawn at birth is stored in the particle, so later steps need no random draws and
 * do not accumulate error.
 */
#pragma once

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PSUtil.h"

namespace viz
{
namespace ps
{

//! Sizes: a target size with a random spread, grown in at birth and faded
//! out before death.
template <class P> class PSizeModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PSizeModel() : TargetSize(1.f), SizeVariation(0.f), SizeGrowthTime(0.f), SizeFadeTime(0.f)
    {
        this->registerPParameter(TargetSize, "TargetSize");
        this->registerPParameter(SizeVariation, "SizeVariation");
        this->registerPParameter(SizeGrowthTime, "SizeGrowthTime");
        this->registerPParameter(SizeFadeTime, "SizeFadeTime");
    }

    void initPSizeModel() override {}
    void initPSize(iterator p) override
    {
        // A draw is taken even without variation.
        const f32 size = TargetSize + centred(this->getPRand(), TargetSize * SizeVariation);
        p->TargetSize = size;
        // With growth on, a newborn starts at size 0 until applyPSize runs.
        p->Size = SizeGrowthTime > 0.f ? 0.f : size;
    }
    void applyPSize(iterator p) override
    {
        p->Size = p->TargetSize;
        // Linear growth: target 4, growth time 2 and age 0.5 give size 1.
        if (SizeGrowthTime > 0.f && p->Age < SizeGrowthTime)
            p->Size = p->TargetSize * p->Age / SizeGrowthTime;
        // Starts again from the target, so where growth and fade overlap, the fade wins.
        if (SizeFadeTime > 0.f && p->Life - p->Age < SizeFadeTime)
            p->Size = p->TargetSize * (p->Life - p->Age) / SizeFadeTime;
    }
    void initPSize(iterator first, iterator last) override
    {
        for (iterator p = first; p != last; ++p)
            PSizeModel::initPSize(p);
    }
    void applyPSize(iterator first, iterator last) override
    {
        for (iterator p = first; p != last; ++p)
            PSizeModel::applyPSize(p);
    }

    f32 TargetSize;
    f32 SizeVariation;
    f32 SizeGrowthTime;
    f32 SizeFadeTime;
};

} // namespace ps
} // namespace viz
