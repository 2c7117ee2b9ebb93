/*
 * Hands a reference-counted mesh to the shared vertex emission in emitFrom, with setMesh keeping
 * the mesh pointer and its buffer count in step.
 */
#include "engine/scene/CParticleMeshEmitter.h"

namespace viz
{
namespace scene
{

CParticleMeshEmitter::CParticleMeshEmitter(
    IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
    f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
    : CParticleVertexEmitterCommon(useNormalDirection, direction, normalDirectionModifier, mbNumber,
                                   everyMeshVertex, minParticlesPerSecond, maxParticlesPerSecond,
                                   minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
                                   maxAngleDegrees),
      Mesh(nullptr)
{
    // Mesh must already be null here, because setMesh exchanges it for the new mesh and would
    // otherwise work on an uninitialized pointer.
    setMesh(mesh);
}

CParticleMeshEmitter::~CParticleMeshEmitter()
{
    if (Mesh)
        Mesh->drop();
}

void CParticleMeshEmitter::setMesh(IMesh* mesh)
{
    exchangeReference(Mesh, mesh);
    // Counted at the moment of the call, so buffers added to the mesh afterwards go unnoticed
    // until it is set again.
    MBCount = Mesh ? Mesh->getMeshBufferCount() : 0;
}

s32 CParticleMeshEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
    return emitFrom(Mesh, now, timeSinceLastCall, outArray);
}

} // namespace scene
} // namespace viz
