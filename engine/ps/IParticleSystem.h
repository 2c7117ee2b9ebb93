#pragma once

#include "engine/ps/IParticleContext.h"

namespace viz
{
namespace ps
{

/*! An assembled particle system: the random source and the world matrix that places its
    births, and the update that runs the models' hooks in their fixed order. */
template <class P> class IParticleSystem : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    IParticleSystem() : WorldMatrix(nullptr) {}

    PSRandom& getPRand() override { return Random; }
    const core::CMatrix4<f32>* getWorldMatrixPtr() const override { return WorldMatrix; }
    //! The matrix births are placed by (not owned); null for none.
    void setWorldMatrixPtr(const core::CMatrix4<f32>* matrix) { WorldMatrix = matrix; }

    //! Starts again from time 0 with the random sequence from its seed; the
    //! models lay themselves out from the parameters as they are now.
    void restart()
    {
        Random.reset();
        this->PreviousTime = 0.f;
        this->CurrentTime = 0.f;
        this->initGenerationModel();
        this->initPSizeModel();
        this->initPColorModel();
        this->initPEmitterModel();
        this->initPMotionModel();
        this->initPForcesModel();
        this->initPSpinModel();
        this->initPLifeModel();
        this->initPRenderDataModel();
    }

    //! One step to time seconds; an earlier time restarts and replays.
    void update(f32 time)
    {
        if (time - this->CurrentTime < 0.f)
            restart();
        this->PreviousTime = this->CurrentTime;
        this->CurrentTime = time;
        this->TimeStep = this->CurrentTime - this->PreviousTime;

        const iterator first = this->generateParticles();
        const iterator begin = this->begin();
        const iterator end = this->end();

        this->initPColor(first, end);
        this->initPSize(first, end);
        this->initPPosition(first, end);
        this->initPForces(first, end);
        this->initPMotion(first, end);
        this->initPSpin(first, end);
        this->initPLife(first, end);
        this->initPRenderData(first, end);

        this->applyPColor(begin, end);
        this->applyPSize(begin, end);
        this->applyPForces(begin, end);
        this->applyPMotion(begin, end);
        this->applyPSpin(begin, end);
        // Removes the dead; what follows only marks the render data stale.
        this->applyPLife(begin, end);
        this->applyPRenderData(begin, end);
    }

    PSRandom Random;
    const core::CMatrix4<f32>* WorldMatrix;
};

} // namespace ps
} // namespace viz
