/*
 * Assembles the standard billboard particle system from its behaviour models and provides the
 * shared manager that does so.
 */
#include "engine/ps/PSManager.h"

#include "engine/ps/PColorModel.h"
#include "engine/ps/PEmitterModel.h"
#include "engine/ps/PForcesModel.h"
#include "engine/ps/PGenerationModel.h"
#include "engine/ps/PLifeModel.h"
#include "engine/ps/PMotionModel.h"
#include "engine/ps/PRenderDataBillboardModel.h"
#include "engine/ps/PSizeModel.h"
#include "engine/ps/PSpinModel.h"

namespace viz
{
namespace ps
{

PSManager& PSManager::getInstance()
{
    static PSManager instance;
    return instance;
}

IParticleSystem<SParticle>* PSManager::createBillboardParticleSystem()
{
    // The models share one context through virtual inheritance, which is how the billboard model
    // finds the "MaxParticles" that the generation model registers.
    return createParticleSystem<
        SParticle, PGenerationModel<SParticle>, PSizeModel<SParticle>, PColorModel<SParticle>,
        PEmitterModel<SParticle>, PMotionModel<SParticle>, PForcesModel<SParticle>,
        PSpinModel<SParticle>, PLifeModel<SParticle>, PRenderDataBillboardModel<SParticle>>();
}

} // namespace ps
} // namespace viz
