/*
 * Emits particles from the vertices of an animated mesh in the pose its scene node is showing.
 * Setting the node also fetches its mesh and buffer count, and emitt then picks the current frame
 * and leaves the spawning to the shared vertex emitter code. The emitter holds a reference to the
 * node until it is replaced or the emitter is destroyed.
 */
#include "engine/scene/CParticleAnimatedMeshSceneNodeEmitter.h"

#include <cmath>

#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"

namespace viz
{
namespace scene
{

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleVertexEmitterCommon(useNormalDirection, direction, normalDirectionModifier, mbNumber,
                                   everyMeshVertex, minParticlesPerSecond, maxParticlesPerSecond,
                                   minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
                                   maxAngleDegrees),
      Node(nullptr), AnimatedMesh(nullptr)
{
    // Node must already be null here, because the setter exchanges it for the new one.
    setAnimatedMeshSceneNode(node);
}

CParticleAnimatedMeshSceneNodeEmitter::~CParticleAnimatedMeshSceneNodeEmitter()
{
    if (Node)
        Node->drop();
}

void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
    exchangeReference(Node, node);
    AnimatedMesh = Node ? Node->getMesh() : nullptr;
    const IMesh* first = AnimatedMesh ? AnimatedMesh->getMesh(0, 255, -1, -1) : nullptr;
    // Counted on frame 0, and emitt uses this count for every frame; it is 0 without a mesh.
    MBCount = first ? first->getMeshBufferCount() : 0;
}

s32 CParticleAnimatedMeshSceneNodeEmitter::emitt(u32 now, u32 timeSinceLastCall,
                                                 SParticle*& outArray)
{
    if (!Node || !AnimatedMesh)
        return 0;
    // No particle may be due yet after a short interval; the frame is then not fetched at all.
    const u32 amount = dueAmount(timeSinceLastCall);
    if (!amount)
        return 0;
    // The node's frame number is fractional, so frame 12.7 emits from mesh frame 12.
    const IMesh* frame = AnimatedMesh->getMesh(static_cast<s32>(std::floor(Node->getFrameNr())),
                                               255, Node->getStartFrame(), Node->getEndFrame());
    // Emission is bracketed: startEmission comes before the particles are made, and finishEmission
    // hands them out through outArray and gives the return value.
    startEmission();
    emitFromMesh(frame, MBCount, now, amount, MBNumber, EveryMeshVertex, UseNormalDirection,
                 NormalDirectionModifier);
    return finishEmission(outArray);
}

} // namespace scene
} // namespace viz
