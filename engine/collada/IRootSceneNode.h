#pragma once

#include "engine/collada/IObject.h"
#include "engine/core/vizArray.h"

namespace viz
{
namespace scene
{
class CColladaSkinnedMesh;
class ISceneNode;
class IMesh;
} // namespace scene

namespace collada
{

class CCameraSceneNode;
class CImage;
class CLightSceneNode;
class CMaterial;

//! The registries of a built scene: the objects its construction lists
//! for later steps (skins, morphs, cameras, lights; not held), the particle
//! systems whose parameters tracks write (held) and the materials and image
//! objects its nodes share (held).
class IRootSceneNode : public IObject
{
public:
    explicit IRootSceneNode(const CColladaDatabase& database) : IObject(database) {}
    //! Releases the particle systems, shared materials and image objects.
    ~IRootSceneNode() override;

    virtual void addSkinnedMesh(scene::CColladaSkinnedMesh* mesh) { SkinnedMeshes.push_back(mesh); }

    //! Appends a particle-system node, holding a reference of the
    //! registry's own: tracks keep addresses inside it.
    void addParticleSystem(scene::ISceneNode* node);
    //! The first particle-system node whose UID is the name, letter case
    //! aside; null when none.
    scene::ISceneNode* getParticleSystem(const c8* name) const;
    //! The first material of that identifier, or null.
    CMaterial* findMaterial(const c8* name) const;
    //! Appends the material, holding a reference of the registry's own.
    void addMaterial(CMaterial* material);
    //! The first image object of that identifier, or null.
    CImage* findImage(const c8* name) const;
    //! Appends the image object, holding a reference of the registry's own.
    void addImage(CImage* image);

    core::array<scene::ISceneNode*> ParticleSystems;
    core::array<scene::CColladaSkinnedMesh*> SkinnedMeshes;
    core::array<scene::IMesh*> MorphMeshes;
    core::array<CCameraSceneNode*> Cameras;
    core::array<CMaterial*> Materials;
    core::array<CImage*> Images;
    core::array<CLightSceneNode*> Lights;
};

} // namespace collada
} // namespace viz
