#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleMeshEmitter.h"

namespace viz
{
namespace scene
{

/*! Emits at vertices of a static mesh, moving along the direction or the vertex normal
    divided by the modifier. Holds a reference on its mesh. */
class CParticleMeshEmitter : public CParticleVertexEmitterCommon<IParticleMeshEmitter>
{
public:
    CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection = true,
                         const core::vector3df& direction = core::vector3df(0.0f, 0.0f, 0.0f),
                         f32 normalDirectionModifier = 100.0f, s32 mbNumber = -1,
                         bool everyMeshVertex = false, u32 minParticlesPerSecond = 5,
                         u32 maxParticlesPerSecond = 10,
                         const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                         const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                         u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);
    ~CParticleMeshEmitter() override;

    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setMesh(IMesh* mesh) override;
    IMesh* getMesh() const override { return Mesh; }

private:
    IMesh* Mesh;
};

} // namespace scene
} // namespace viz
