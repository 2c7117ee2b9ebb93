/*
 * Declares a scene node that pairs a place in the scene with a block of gravity parameters for
 * particle forces to use.
 */
#pragma once

#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/ps/PGravity.h"

namespace viz
{
namespace collada
{
namespace particle_system
{

//! Gravity: pulls velocities along its z axis or toward itself.
class CGravityForceSceneNode : public CForceSceneNode
{
public:
    CGravityForceSceneNode(const CColladaDatabase& database, const SForce& record);

    void bind(CParticleSystemSceneNode* system) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    const ps::SGravityBlock& getBlock() const { return Block; }

private:
    // Its Transform points into this node, so a copy of the block still depends on the node it
    // came from.
    ps::SGravityBlock Block;
};

} // namespace particle_system
} // namespace collada
} // namespace viz
