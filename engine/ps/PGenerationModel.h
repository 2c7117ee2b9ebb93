#pragma once

#include <cmath>

#include "engine/ps/IParticleContext.h"
#include "engine/ps/SParticle.h"

namespace viz
{
namespace ps
{

/*! How many particles are born: "BirthRate" a second, the fraction owed carried to the next
    step, never more live particles than "MaxParticles" (0: no limit) nor than one draw can
    index. */
template <class P> class PGenerationModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PGenerationModel() : BirthRate(1.f), MaxParticles(1), LastStep(0.f), Carry(0.f)
    {
        this->registerPParameter(BirthRate, "BirthRate");
        this->registerPParameter(MaxParticles, "MaxParticles");
    }

    //! The live count "MaxParticles" allows: none for a negative value,
    //! the system's limit for 0 (open) and above it.
    s32 liveLimit() const
    {
        if (MaxParticles < 0)
            return 0;
        if (MaxParticles == 0 || MaxParticles > IParticleContext<P>::MaxLiveParticles)
            return IParticleContext<P>::MaxLiveParticles;
        return MaxParticles;
    }

    void initGenerationModel() override
    {
        Carry = 0.f;
        this->Particles.clear();
        this->Particles.reserve(static_cast<size_t>(MaxParticles == 0 ? 0 : liveLimit()));
    }

    iterator generateParticles() override
    {
        LastStep = this->CurrentTime - this->PreviousTime;
        const f32 owed = Carry + LastStep * BirthRate;
        // Counts are settled in float: NaN and infinities are never converted.
        s64 births = 0;
        if (!std::isfinite(owed)) {
            Carry = 0.f;
            births = owed > 0.f ? IParticleContext<P>::MaxLiveParticles : 0;
        } else {
            const f32 whole = std::trunc(owed);
            Carry = owed - whole;
            if (whole >= 1.f)
                births = whole >= static_cast<f32>(IParticleContext<P>::MaxLiveParticles)
                             ? IParticleContext<P>::MaxLiveParticles
                             : static_cast<s64>(whole);
        }
        const size_t live = this->Particles.size();
        if (births < 1)
            return this->end();
        s64 target = static_cast<s64>(live) + births;
        if (target > liveLimit())
            target = liveLimit();
        if (target < static_cast<s64>(live)) {
            this->Particles.resize(static_cast<size_t>(target));
            return this->end();
        }
        this->Particles.resize(static_cast<size_t>(target), P());
        return this->begin() + live;
    }

    f32 BirthRate;
    s32 MaxParticles;
    f32 LastStep;
    f32 Carry;
};

} // namespace ps
} // namespace viz
