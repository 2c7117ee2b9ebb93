/*
 * Builds the emitters and forces that a scene node instantiates and hangs them under that node.
 * buildParticleInstance sends an emitter entry through constructEmitter, which creates the
 * particle system and lists its material records; other entries are looked up as forces and built
 * by the factory method for their kind. Both paths meet at the end, where the node joins its
 * parent and the creation reference is dropped. The factory methods for these nodes are defined
 * here too.
 */
#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/collada/SEmitter.h"
#include "engine/collada/particle_system/CDeflectorForceSceneNode.h"
#include "engine/collada/particle_system/CGravityForceSceneNode.h"
#include "engine/collada/particle_system/CWindForceSceneNode.h"

namespace viz
{
namespace collada
{

scene::ISceneNode* CColladaDatabase::constructEmitter(const SInstanceEmitter& instance,
                                                      IRootSceneNode* root)
{
    const SEmitter emitter = findByUrl(getEmitters(getRoot()), instance.getUrl());
    if (!emitter)
        return nullptr;
    CParticleSystemSceneNode* node =
        getFactory()->createParticleSystem(*this, emitter, instance.getForceList(), root);
    if (!node)
        return nullptr;
    // Records keep the order of the bindings: bindings with indices 2 and 0 append materials[2],
    // then materials[0]. The node is returned without prepareMaterial having been called, so a
    // caller has to do that itself, as buildParticleInstance does.
    const res::vector<SMaterialBinding> bindings = instance.getBindings();
    const res::vector<SMaterial> materials = getRoot().getMaterials();
    for (s32 i = 0; i < bindings.size(); ++i)
        node->MaterialRecords.push_back(materials[bindings[i].getIndex()]);
    return node;
}

void CColladaDatabase::buildParticleInstance(const SInstanceEntry& entry, scene::ISceneNode* parent,
                                             IRootSceneNode* root)
{
    CColladaFactory* factory = getFactory();
    scene::ISceneNode* node = nullptr;
    if (entry.getKind() == EIK_EMITTER) {
        const SInstanceEmitter instance = entry.getInstance<SInstanceEmitter>();
        if (!instance)
            return;
        node = constructEmitter(instance, root);
        if (node) {
            node->setRenderingLayer(instance.getRenderingLayer());
            // The cast holds because constructEmitter returns only what createParticleSystem made.
            // It comes after the material records were appended.
            static_cast<CParticleSystemSceneNode*>(node)->prepareMaterial();
        }
    } else {
        // Only the URL is needed to find the force, so the entry is read as a plain SInstance.
        const SForce force =
            findByUrl(getForces(getRoot()), entry.getInstance<SInstance>().getUrl());
        // A force that was not found is switched on as -1 and ends in the default branch like an
        // unknown kind; node stays null and nothing is attached.
        switch (force ? force.getKind() : -1) {
        case SForce::EF_GRAVITY:
            node = factory->createParticleSystemGravityForce(*this, force);
            break;
        case SForce::EF_WIND:
            node = factory->createParticleSystemWindForce(*this, force);
            break;
        case SForce::EF_DEFLECTOR:
            node = factory->createParticleSystemDeflectorForce(*this, force);
            break;
        default:
            break;
        }
    }
    if (node) {
        parent->addChild(node);
        node->drop();
    }
}

CParticleSystemSceneNode*
CColladaFactory::createParticleSystem(const CColladaDatabase& database, const SEmitter& emitter,
                                      const res::vector<res::String>& forces, IRootSceneNode* root)
{
    CParticleSystemSceneNode* node =
        VIZ_NEW CParticleSystemSceneNode(database, emitter, forces, root);
    // Initialization is a second step after the constructor, done here so that callers receive a
    // node that has been through both.
    if (node)
        node->initParticleSystem();
    return node;
}

// Unlike a particle system, the force nodes get no initialization call after construction. They
// carry the creation reference, which buildParticleInstance drops after attaching them.
scene::ISceneNode*
CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& database,
                                                  const SForce& force)
{
    return VIZ_NEW particle_system::CGravityForceSceneNode(database, force);
}

scene::ISceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& database,
                                                                  const SForce& force)
{
    return VIZ_NEW particle_system::CWindForceSceneNode(database, force);
}

scene::ISceneNode*
CColladaFactory::createParticleSystemDeflectorForce(const CColladaDatabase& database,
                                                    const SForce& force)
{
    return VIZ_NEW particle_system::CDeflectorForceSceneNode(database, force);
}

} // namespace collada
} // namespace viz
