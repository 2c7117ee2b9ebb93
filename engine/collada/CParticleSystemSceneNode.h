#pragma once

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IObject.h"
#include "engine/collada/SEmitter.h"
#include "engine/core/vizArray.h"
#include "engine/ps/IParticleSystem.h"
#include "engine/ps/SParticle.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace ps
{
class CPSQuadMeshBuffer;
}

namespace collada
{

class CMaterial;
class IRootSceneNode;

/*! The particle system of an emitter instance: built from the emitter record, advanced with
    the scene time (hidden or not), its forces bound from the nodes the instance names, and
    drawn as camera-facing quads in one call of the transparent pass. */
class CParticleSystemSceneNode : public scene::ISceneNode, public IObject
{
public:
    typedef ps::IParticleSystem<ps::SParticle> ParticleSystem;

    //! Joins the root's particle-system registry.
    CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& record,
                             const res::vector<res::String>& forces, IRootSceneNode* root);
    ~CParticleSystemSceneNode() override;

    //! Builds the system from the record and starts it.
    virtual void initParticleSystem();
    virtual s32 getParticleCount() const;
    //! Binds the materials of MaterialRecords, sharing them through the root.
    virtual void prepareMaterial();
    //! Binds the force nodes among the children of the nodes the force list
    //! names.
    virtual void attach(scene::ISceneNode* root);

    void OnRegisterSceneNode() override;
    //! Advances the system even while the node is hidden.
    void OnAnimate(u32 timeMs) override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override;
    //! The emitter's name.
    const c8* getUID() const override;
    //! Material i's engine material, its first texture brought up to date;
    //! null beyond the bound materials.
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_PARTICLE_SYSTEM; }
    //! A particle system cannot be cloned.
    scene::ISceneNode* clone() override { return nullptr; }

    ParticleSystem* getParticleSystem() const { return System; }
    ps::CPSQuadMeshBuffer* getQuad() const { return Quad; }
    const SEmitter& getRecord() const { return Record; }

    //! The material records bound to the instance, in binding order.
    core::array<SMaterial> MaterialRecords;

private:
    ParticleSystem* System;
    ps::CPSQuadMeshBuffer* Quad;
    u32 LastTime;
    core::CMatrix4<f32>* ViewMatrix;
    SEmitter Record;
    res::vector<res::String> ForceList;
    IRootSceneNode* Root;
    core::array<CMaterial*> Materials;
    core::array<scene::ISceneNode*> ForceSlots;
    bool HasTextureAnimation;
};

} // namespace collada
} // namespace viz
