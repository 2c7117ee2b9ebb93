#pragma once

#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/ps/PWind.h"

namespace viz
{
namespace collada
{
namespace particle_system
{

//! Wind: pushes positions along its z axis or toward itself, with turbulence.
class CWindForceSceneNode : public CForceSceneNode
{
public:
    CWindForceSceneNode(const CColladaDatabase& database, const SForce& record);

    void bind(CParticleSystemSceneNode* system) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    const ps::SWindBlock& getBlock() const { return Block; }

private:
    ps::SWindBlock Block;
};

} // namespace particle_system
} // namespace collada
} // namespace viz
