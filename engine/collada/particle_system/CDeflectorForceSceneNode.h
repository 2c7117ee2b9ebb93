#pragma once

#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/ps/PDeflector.h"

namespace viz
{
namespace collada
{
namespace particle_system
{

//! Deflector: a rectangle in its x–y plane off which particles bounce.
class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
    CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce& record);

    void bind(CParticleSystemSceneNode* system) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    const ps::SDeflectorBlock& getBlock() const { return Block; }

private:
    ps::SDeflectorBlock Block;
};

} // namespace particle_system
} // namespace collada
} // namespace viz
