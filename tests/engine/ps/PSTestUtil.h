#pragma once

#include <memory>

#include "engine/ps/PColorModel.h"
#include "engine/ps/PEmitterModel.h"
#include "engine/ps/PForcesModel.h"
#include "engine/ps/PGenerationModel.h"
#include "engine/ps/PLifeModel.h"
#include "engine/ps/PMotionModel.h"
#include "engine/ps/PRenderDataBillboardModel.h"
#include "engine/ps/PSManager.h"
#include "engine/ps/PSizeModel.h"
#include "engine/ps/PSpinModel.h"

namespace test
{

typedef viz::ps::IParticleSystem<viz::ps::SParticle> ParticleSystem;

//! The stock assembly of the nine models, owned by the caller.
inline std::unique_ptr<ParticleSystem> makeParticleSystem()
{
    return std::unique_ptr<ParticleSystem>(
        viz::ps::PSManager::getInstance().createBillboardParticleSystem());
}

//! The parameter's storage as T (the name must be registered).
template <class T> T& parameter(ParticleSystem& system, const char* name)
{
    return *static_cast<T*>(system.getParameter(name));
}

} // namespace test
