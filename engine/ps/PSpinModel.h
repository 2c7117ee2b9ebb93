/*
 * Registers the spin parameters by name and answers the system's spin hooks with empty bodies.
 * Particles pass through this model unchanged.
 */
#pragma once

#include "engine/ps/IParticleContext.h"

namespace viz
{
namespace ps
{

//! Spin parameters, which tracks may animate; no behaviour reads them.
template <class P> class PSpinModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PSpinModel()
        : SpinTime(0.f), SpinVariation(0.f), SpinPhase(0.f), SpinPhaseVariation(0.f),
          SpinAxis(0.f, 0.f, 0.f)
    {
        // The name strings are the keys for lookup, so renaming one breaks whoever asks for it.
        this->registerPParameter(SpinTime, "SpinTime");
        this->registerPParameter(SpinVariation, "SpinVariation");
        this->registerPParameter(SpinPhase, "SpinPhase");
        this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
        this->registerPParameter(SpinAxis, "SpinAxis");
    }

    void initPSpinModel() override {}
    // Takes no random draws, so this model leaves the sequence seen by the others untouched.
    void initPSpin(iterator) override {}
    void applyPSpin(iterator) override {}
    void initPSpin(iterator, iterator) override {}
    void applyPSpin(iterator, iterator) override {}

    f32 SpinTime;
    f32 SpinVariation;
    f32 SpinPhase;
    f32 SpinPhaseVariation;
    core::vector3d<f32> SpinAxis;
};

} // namespace ps
} // namespace viz
