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
class CColladaMorphingMesh;
class CImage;
class CLightSceneNode;
class CMaterial;

//! The registries of a built scene: the objects its construction lists
//! for later steps (cameras, lights; not held), and the skins, morphs,
//! particle systems, materials and image objects (held). Holding the morphs
//! and particle systems keeps every address an animation binds alive as
//! long as the scene.
class IRootSceneNode : public IObject
{
public:
    explicit IRootSceneNode(const CColladaDatabase& database) : IObject(database) {}
    //! Releases the held registries.
    ~IRootSceneNode() override;

    //! Appends the skin, holding a reference of the registry's own.
    virtual void addSkinnedMesh(scene::CColladaSkinnedMesh* mesh);
    //! Takes the skin out of the registry and releases its reference.
    void removeSkinnedMesh(scene::CColladaSkinnedMesh* mesh);
    //! Appends the morph, holding a reference of the registry's own.
    void addMorphMesh(CColladaMorphingMesh* mesh);
    //! Takes the mesh out of the morph registry and releases its reference.
    void removeMorphMesh(const scene::IMesh* mesh);
    //! The first morph of that identifier, or null.
    CColladaMorphingMesh* findMorphMesh(const c8* name) const;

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
    core::array<CColladaMorphingMesh*> MorphMeshes;
    core::array<CCameraSceneNode*> Cameras;
    core::array<CMaterial*> Materials;
    core::array<CImage*> Images;
    core::array<CLightSceneNode*> Lights;
};

} // namespace collada
} // namespace viz
