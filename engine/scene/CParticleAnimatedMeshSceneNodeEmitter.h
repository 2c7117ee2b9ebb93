#pragma once

#include "engine/scene/CParticleEmitterCommon.h"
#include "engine/scene/IParticleAnimatedMeshSceneNodeEmitter.h"

namespace viz
{
namespace scene
{

class IAnimatedMesh;

/*! Emits as the mesh emitter does from the frame an animated mesh node shows at each
    emission. Holds a reference on its node. */
class CParticleAnimatedMeshSceneNodeEmitter
    : public CParticleVertexEmitterCommon<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
    CParticleAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, bool useNormalDirection = true,
        const core::vector3df& direction = core::vector3df(0.0f, 0.0f, 0.0f),
        f32 normalDirectionModifier = 100.0f, s32 mbNumber = -1, bool everyMeshVertex = false,
        u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
        const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
        const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
        u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0);
    ~CParticleAnimatedMeshSceneNodeEmitter() override;

    s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
    void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override;
    IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node; }

private:
    IAnimatedMeshSceneNode* Node;
    IAnimatedMesh* AnimatedMesh;
};

} // namespace scene
} // namespace viz
