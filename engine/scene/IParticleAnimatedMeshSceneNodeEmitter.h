#pragma once

#include "engine/scene/IParticleEmitter.h"

namespace viz
{
namespace scene
{

class IAnimatedMeshSceneNode;

//! Emits from the vertices of an animated mesh node's current frame.
class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter
{
public:
    //! Holds a reference on the node; null emits nothing.
    virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
    virtual void setUseNormalDirection(bool useNormalDirection = true) = 0;
    virtual void setNormalDirectionModifier(f32 normalDirectionModifier) = 0;
    virtual void setEveryMeshVertex(bool everyMeshVertex = true) = 0;
    virtual IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual f32 getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};

} // namespace scene
} // namespace viz
