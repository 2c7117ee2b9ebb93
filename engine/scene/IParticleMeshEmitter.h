#pragma once

#include "engine/scene/IParticleEmitter.h"

namespace viz
{
namespace scene
{

class IMesh;

//! Emits from the vertices of a static mesh.
class IParticleMeshEmitter : public IParticleEmitter
{
public:
    //! Holds a reference on the mesh; null emits nothing.
    virtual void setMesh(IMesh* mesh) = 0;
    virtual void setUseNormalDirection(bool useNormalDirection = true) = 0;
    virtual void setNormalDirectionModifier(f32 normalDirectionModifier) = 0;
    virtual void setEveryMeshVertex(bool everyMeshVertex = true) = 0;
    virtual IMesh* getMesh() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual f32 getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};

} // namespace scene
} // namespace viz
