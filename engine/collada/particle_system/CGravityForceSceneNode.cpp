/*
 * Builds a gravity force node from its record and attaches the force to particle systems. The
 * constructor fills Block once, and bind passes its address to a new force together with the node
 * itself. The attribute methods let the scene node base handle its own data first, then deal with
 * the gravity parameters.
 */
#include "engine/collada/particle_system/CGravityForceSceneNode.h"

#include "engine/VizMemory.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/io/IAttributes.h"
#include "engine/ps/PForceProxy.h"

namespace viz
{
namespace collada
{
namespace particle_system
{

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database,
                                               const SForce& record)
    : CForceSceneNode(database, record)
{
    // The block refers to the node's matrix by address, so it must not outlive the node.
    Block.Transform = &AbsoluteTransformation;
    Block.Strength = record.getFloat(0);
    Block.Decay = record.getFloat(1);
    // Slot 2 holds an integer, hence getWord and not getFloat.
    Block.Type = static_cast<s32>(record.getWord(2));
}

void CGravityForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    // The outer pointer is tested before it is used to ask for the particle system; if either is
    // null the call does nothing.
    if (system && system->getParticleSystem())
        system->getParticleSystem()->addPForce(
            VIZ_NEW ps::PForceProxy<ps::SParticle, ps::PGravity>(&Block, this));
}

void CGravityForceSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("decay", Block.Decay);
    out->addFloat("strength", Block.Strength);
    out->addInt("type", Block.Type);
}

void CGravityForceSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    Block.Decay = in->getAttributeAsFloat("decay");
    Block.Strength = in->getAttributeAsFloat("strength");
}

} // namespace particle_system
} // namespace collada
} // namespace viz
