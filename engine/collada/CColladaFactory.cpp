/*
 * Allocates the objects a scene file is built into, one per call, and hands each back with a
 * reference the caller has to drop. Apart from createMaterial, which also prepares what it made,
 * the methods only construct. Checking skins and morphs for validity, listing them with the root
 * and setting up nodes is left to the calling database.
 */
#include "engine/collada/CColladaFactory.h"

#include "engine/VizMemory.h"
#include "engine/collada/CBillboardSceneNode.h"
#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CModularSkinnedMeshSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CColladaMesh.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/CColladaModularSkinnedMesh.h"
#include "engine/scene/CColladaSkinnedMesh.h"

namespace viz
{
namespace collada
{

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& database, const SLight& light)
{
    return VIZ_NEW CLightSceneNode(database, light);
}

CMaterial* CColladaFactory::createMaterial(const CColladaDatabase& database,
                                           const SMaterial& material, IRootSceneNode* root)
{
    CMaterial* result = VIZ_NEW CMaterial(database, material);
    // Preparation needs the root, which the constructor is not given, so it follows as a second
    // step and is skipped when there is no object.
    if (result)
        result->prepareMaterial(root);
    return result;
}

// No instance or bindings come in here, so material records have to be bound by the caller
// afterwards.
scene::IColladaMesh* CColladaFactory::createGeometry(const CColladaDatabase& database,
                                                     const SGeometry& geometry)
{
    return VIZ_NEW scene::CColladaMesh(database, geometry);
}

// The result may be a morph that is not valid; constructController asks isValid and drops it in
// that case.
CColladaMorphingMesh* CColladaFactory::createMorph(const CColladaDatabase& database,
                                                   const SController& controller)
{
    return VIZ_NEW CColladaMorphingMesh(database, controller, true, nullptr);
}

CSceneNode* CColladaFactory::createNode(const CColladaDatabase& database, const SNode& node)
{
    return VIZ_NEW CSceneNode(database, node);
}

// Returned as a CSceneNode, so a caller can treat it like the result of createNode.
CSceneNode* CColladaFactory::createBillboard(const CColladaDatabase& database, const SNode& node)
{
    return VIZ_NEW CBillboardSceneNode(database, node);
}

CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& database,
                                                    const SCamera& camera)
{
    return VIZ_NEW CCameraSceneNode(database, camera);
}

// The database and the text parameter are ignored here. The node gets an empty SNode, so the data
// of the scene record does not reach it through this call.
scene::CColladaMeshSceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&,
                                                              scene::IColladaMesh* mesh,
                                                              IRootSceneNode* root, const c8*)
{
    return VIZ_NEW scene::CColladaMeshSceneNode(mesh, root, SNode(), -1);
}

// The new node has to take its own hold on the mesh, because buildSkinInstance drops the mesh
// right after this call.
CSkinnedMeshSceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&,
                                                       scene::IColladaMesh* mesh,
                                                       IRootSceneNode* root, const c8*)
{
    return VIZ_NEW CSkinnedMeshSceneNode(mesh, root, SNode(), -1);
}

// Used for modular-skin entries only; a modular mesh that came from a controller instance gets its
// node from createSkinNode.
CModularSkinnedMeshSceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&,
                                                                     scene::IColladaMesh* mesh,
                                                                     IRootSceneNode* root,
                                                                     const c8*)
{
    return VIZ_NEW CModularSkinnedMeshSceneNode(mesh, root, SNode(), -1);
}

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& database)
{
    return VIZ_NEW CRootSceneNode(database);
}

// constructController passes an empty skeleton list. The root is handed to the constructor, but
// listing the skin with it is still up to constructController, after its validity test.
scene::CColladaSkinnedMesh* CColladaFactory::createSkin(const CColladaDatabase& database,
                                                        const SController& controller,
                                                        const res::vector<res::Word>& skeleton,
                                                        IRootSceneNode* root)
{
    return VIZ_NEW scene::CColladaSkinnedMesh(database, controller, skeleton, root, true, nullptr);
}

// Takes an instance instead of a controller record, and buildSkinInstance calls it directly, so
// this step makes no entry of its own in the stack of controllers being built.
scene::CColladaModularSkinnedMesh*
CColladaFactory::createModularSkin(const CColladaDatabase& database,
                                   const SInstanceModularSkin& instance, IRootSceneNode* root)
{
    return VIZ_NEW scene::CColladaModularSkinnedMesh(database, instance, root, -1, true, nullptr);
}

} // namespace collada
} // namespace viz
