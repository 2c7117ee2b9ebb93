/*
 * Makes a wind force node out of a record and adds its force to the particle systems it is bound
 * to. The constructor loads Block from the record, bind gives the block's address to a new force,
 * and the attribute methods pass the five float parameters through the shared Names table.
 */
#include "engine/collada/particle_system/CWindForceSceneNode.h"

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

// The order is that of the arrays in the two attribute methods, not that of the record slots:
// turbulence is entry 2 here but slot 3 in the record.
const c8* const Names[5] = {"strength", "decay", "turbulence", "frequency", "scale"};

} // namespace

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, const SForce& record)
    : CForceSceneNode(database, record)
{
    // Stored as an address, so Block is tied to this node's lifetime.
    Block.Transform = &AbsoluteTransformation;
    Block.Strength = record.getFloat(0);
    Block.Decay = record.getFloat(1);
    // The float slots jump from 1 to 3 because slot 2 is the integer read into Shape below.
    Block.Turbulence = record.getFloat(3);
    Block.Frequency = record.getFloat(4);
    Block.Scale = record.getFloat(5);
    Block.Shape = static_cast<s32>(record.getWord(2));
}

void CWindForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    // Does nothing unless the particle system already exists, so binding has to come after its
    // creation.
    if (system && system->getParticleSystem())
        system->getParticleSystem()->addPForce(
            VIZ_NEW ps::PForceProxy<ps::SParticle, ps::PWind>(&Block, this));
}

void CWindForceSceneNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    const f32 values[5] = {Block.Strength, Block.Decay, Block.Turbulence, Block.Frequency,
                           Block.Scale};
    for (u32 i = 0; i < 5; ++i)
        out->addFloat(Names[i], values[i]);
}

void CWindForceSceneNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    f32* values[5] = {&Block.Strength, &Block.Decay, &Block.Turbulence, &Block.Frequency,
                      &Block.Scale};
    for (u32 i = 0; i < 5; ++i)
        *values[i] = in->getAttributeAsFloat(Names[i]);
}

} // namespace particle_system
} // namespace collada
} // namespace viz
