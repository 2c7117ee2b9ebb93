/*
 * Turns a deflector record into a scene node that can add its force to particle systems. The
 * constructor copies the record's seven floats into Block, bind hands that block to a new force,
 * and the attribute methods write and read the same seven values by name. Names and the local
 * value arrays are parallel, so their orders must change together.
 */
#include "engine/collada/particle_system/CDeflectorForceSceneNode.h"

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

namespace
{

// Entry i names element i of the arrays in both attribute methods; swapping two entries here alone
// would store values under the wrong names.
const c8* const Names[7] = {"bounce",          "variation", "chaos", "friction",
                            "inheritVelocity", "width",     "length"};

} // namespace

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database,
                                                   const SForce& record)
    : CForceSceneNode(database, record)
{
    // Block points at this node's own matrix and holds no copy, so it depends on the node staying
    // alive.
    Block.Transform = &AbsoluteTransformation;
    f32* values[7] = {&Block.Bounce,          &Block.Variation, &Block.Chaos, &Block.Friction,
                      &Block.InheritVelocity, &Block.Width,     &Block.Length};
    // Record slot i fills the i-th member listed above: slot 0 goes to Bounce, slot 6 to Length.
    for (u32 i = 0; i < 7; ++i)
        *values[i] = record.getFloat(i);
}

// Without a system, or with one that has no particle system yet, nothing is added or remembered,
// so bind must be called again later. Each successful call adds another force.
void CDeflectorForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    // The force starts from the node's transformation at binding.
    if (system && system->getParticleSystem())
        system->getParticleSystem()->addPForce(
            VIZ_NEW ps::PForceProxy<ps::SParticle, ps::PDeflector>(&Block, this));
}

void CDeflectorForceSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    const f32 values[7] = {Block.Bounce,          Block.Variation, Block.Chaos, Block.Friction,
                           Block.InheritVelocity, Block.Width,     Block.Length};
    for (u32 i = 0; i < 7; ++i)
        out->addFloat(Names[i], values[i]);
}

void CDeflectorForceSceneNode::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    f32* values[7] = {&Block.Bounce,          &Block.Variation, &Block.Chaos, &Block.Friction,
                      &Block.InheritVelocity, &Block.Width,     &Block.Length};
    // The pointers lead straight into Block, so each read replaces the current parameter.
    for (u32 i = 0; i < 7; ++i)
        *values[i] = in->getAttributeAsFloat(Names[i]);
}

} // namespace particle_system
} // namespace collada
} // namespace viz
