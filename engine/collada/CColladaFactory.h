#pragma once

#include "engine/collada/SSkin.h"

namespace viz
{
namespace scene
{
class CColladaMeshSceneNode;
class CColladaModularSkinnedMesh;
class CColladaSkinnedMesh;
class IColladaMesh;
class ISceneNode;
} // namespace scene

namespace collada
{

class CCameraSceneNode;
class CColladaDatabase;
class CColladaMorphingMesh;
class CModularSkinnedMeshSceneNode;
class CParticleSystemSceneNode;
class CSkinnedMeshSceneNode;
class CLightSceneNode;
class CMaterial;
class CRootSceneNode;
class CSceneNode;
class CSceneNodeAnimator;
class SLibraryAnimationClips;
class IRootSceneNode;
class SEmitter;
class SForce;

//! Makes every object of a scene built from a file, so that a game can
//! substitute classes of its own. Each object comes with its creation
//! reference, which the caller owns.
class CColladaFactory
{
public:
    virtual ~CColladaFactory() {}

    virtual CLightSceneNode* createLight(const CColladaDatabase& database, const SLight& light);
    //! The material, derived with the root's registries.
    virtual CMaterial* createMaterial(const CColladaDatabase& database, const SMaterial& material,
                                      IRootSceneNode* root);
    virtual scene::IColladaMesh* createGeometry(const CColladaDatabase& database,
                                                const SGeometry& geometry);
    //! The morph of a controller of kind 1, blending into per-draw storage.
    virtual CColladaMorphingMesh* createMorph(const CColladaDatabase& database,
                                              const SController& controller);
    //! The record may be null.
    virtual CSceneNode* createNode(const CColladaDatabase& database, const SNode& node);
    virtual CSceneNode* createBillboard(const CColladaDatabase& database, const SNode& node);
    virtual CCameraSceneNode* createCameraNode(const CColladaDatabase& database,
                                               const SCamera& camera);
    //! A mesh node over the mesh at the origin; the user property is not used.
    virtual scene::CColladaMeshSceneNode* createMeshNode(const CColladaDatabase& database,
                                                         scene::IColladaMesh* mesh,
                                                         IRootSceneNode* root,
                                                         const c8* userProperty);
    //! A skinned-mesh node over the mesh, placed as a mesh node.
    virtual CSkinnedMeshSceneNode* createSkinNode(const CColladaDatabase& database,
                                                  scene::IColladaMesh* mesh, IRootSceneNode* root,
                                                  const c8* userProperty);
    virtual CModularSkinnedMeshSceneNode* createModularSkinNode(const CColladaDatabase& database,
                                                                scene::IColladaMesh* mesh,
                                                                IRootSceneNode* root,
                                                                const c8* userProperty);
    virtual CRootSceneNode* createScene(const CColladaDatabase& database);
    //! The skin of a controller of kind 0, skinning into per-draw storage;
    //! the skeleton list is kept and not read.
    virtual scene::CColladaSkinnedMesh* createSkin(const CColladaDatabase& database,
                                                   const SController& controller,
                                                   const res::vector<res::Word>& skeleton,
                                                   IRootSceneNode* root);
    virtual scene::CColladaModularSkinnedMesh*
    createModularSkin(const CColladaDatabase& database, const SInstanceModularSkin& instance,
                      IRootSceneNode* root);
    //! The animator of the file's animations, playing its clips.
    virtual CSceneNodeAnimator* createAnimator(const CColladaDatabase& database,
                                               const SLibraryAnimationClips& clips);

    // Particle systems and forces (CColladaDatabaseParticles.cpp).
    //! A particle-system node over the emitter, its system built and started.
    virtual CParticleSystemSceneNode* createParticleSystem(const CColladaDatabase& database,
                                                           const SEmitter& emitter,
                                                           const res::vector<res::String>& forces,
                                                           IRootSceneNode* root);
    virtual scene::ISceneNode* createParticleSystemGravityForce(const CColladaDatabase& database,
                                                                const SForce& force);
    virtual scene::ISceneNode* createParticleSystemWindForce(const CColladaDatabase& database,
                                                             const SForce& force);
    virtual scene::ISceneNode* createParticleSystemDeflectorForce(const CColladaDatabase& database,
                                                                  const SForce& force);
};

} // namespace collada
} // namespace viz
