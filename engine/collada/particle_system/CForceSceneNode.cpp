/*
 * Supplies the common base of force nodes, which keeps the record and has a fixed box.
 */
#include "engine/collada/particle_system/CForceSceneNode.h"

namespace viz
{
namespace collada
{
namespace particle_system
{

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const SForce& record)
    : ISceneNode(-1), IObject(database), Record(record)
{}

void CForceSceneNode::bind(CParticleSystemSceneNode*)
{}

const core::aabbox3df& CForceSceneNode::getBoundingBox() const
{
    // One static box serves all force nodes, so the returned reference stays valid after a node is
    // gone.
    static const core::aabbox3df box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    return box;
}

} // namespace particle_system
} // namespace collada
} // namespace viz
