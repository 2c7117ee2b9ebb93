#pragma once

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IObject.h"
#include "engine/collada/SEmitter.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace collada
{

class CParticleSystemSceneNode;

namespace particle_system
{

/*! A force of a scene file placed in the scene: its absolute transformation gives the force
    its place and axes. Particle systems that name it bind it, each getting a force object
    over the node's parameters that keeps the node alive. */
class CForceSceneNode : public scene::ISceneNode, public IObject
{
public:
    CForceSceneNode(const CColladaDatabase& database, const SForce& record);

    //! Adds a force over this node's parameters to the system; nothing here.
    virtual void bind(CParticleSystemSceneNode* system);

    //! Draws nothing.
    void render(void*) override {}
    const core::aabbox3df& getBoundingBox() const override;
    scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FORCE; }

    const SForce& getRecord() const { return Record; }

protected:
    SForce Record;
};

} // namespace particle_system
} // namespace collada
} // namespace viz
