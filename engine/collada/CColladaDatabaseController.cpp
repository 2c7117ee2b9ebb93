// Skins, morphs and modular skins of a scene file, and the nodes that draw them.
#include "engine/collada/CColladaDatabase.h"

#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CModularSkinnedMeshSceneNode.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CSkinnedMeshSceneNode.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/os.h"
#include "engine/scene/CColladaModularSkinnedMesh.h"
#include "engine/scene/CColladaSkinnedMesh.h"

namespace viz
{
namespace collada
{

namespace
{

// The controllers being built, innermost last. Skins and morphs build their
// sources through copies of the database, so the record is kept here.
struct SBuilding
{
    // Image and offset together identify a controller, so two record objects for the same one
    // compare equal, while equal offsets in different images do not.
    const u8* Image;
    u32 Offset;
};
// One stack serves all databases and has no lock, so controllers must not be built on two threads
// at once. It has room for exactly the permitted depth.
SBuilding Building[CColladaDatabase::MaxControllerDepth];
u32 BuildingDepth = 0;

// Marks a controller as being built for the guard's lifetime.
class CBuildingGuard
{
public:
    // Pushes without a bounds test; the caller must have made sure that BuildingDepth is below
    // MaxControllerDepth.
    explicit CBuildingGuard(const SController& controller)
    {
        Building[BuildingDepth++] = SBuilding{controller.image(), controller.offset()};
    }
    // Guards end in the reverse order of their creation, so the last entry is the one to remove,
    // whichever return ends the build.
    ~CBuildingGuard() { --BuildingDepth; }
    // A copied guard would lower the depth twice for a single push.
    CBuildingGuard(const CBuildingGuard&) = delete;
    CBuildingGuard& operator=(const CBuildingGuard&) = delete;
};

bool isBeingBuilt(const SController& controller)
{
    for (u32 i = 0; i < BuildingDepth; ++i)
        if (Building[i].Image == controller.image() && Building[i].Offset == controller.offset())
            return true;
    return false;
}

} // namespace

scene::IColladaMesh* CColladaDatabase::constructController(const SController& controller,
                                                           IRootSceneNode* root)
{
    if (!controller)
        return nullptr;
    // This test has to come before the guard is made, or the controller would find its own entry.
    // If A needs B and B needs A, the second request for A stops here.
    if (isBeingBuilt(controller)) {
        os::Printer::log("Controller not built: it is its own source", controller.getName(),
                         ELL_WARNING);
        return nullptr;
    }
    // With a limit of 4, four controllers may be under construction at once and a fifth inside
    // them is refused. The test also keeps the guard's write within the array.
    if (BuildingDepth >= MaxControllerDepth) {
        os::Printer::log("Controller not built: nested too deeply", controller.getName(),
                         ELL_WARNING);
        return nullptr;
    }
    // The guard must stay a named local: it has to last while the factory call below builds the
    // sources, which may come back into this method.
    CBuildingGuard building(controller);
    CColladaFactory* factory = getFactory();
    switch (controller.getKind()) {
    case SController::EK_SKIN: {
        scene::CColladaSkinnedMesh* skin =
            factory->createSkin(*this, controller, res::vector<res::Word>(), root);
        // A skin can be created and still be unusable. It is dropped before the root hears of it,
        // so the root lists only skins that passed the test.
        if (skin && !skin->isValid()) {
            skin->drop();
            return nullptr;
        }
        if (skin && root)
            root->addSkinnedMesh(skin);
        return skin;
    }
    case SController::EK_MORPH: {
        CColladaMorphingMesh* morph = factory->createMorph(*this, controller);
        if (morph && !morph->isValid()) {
            morph->drop();
            return nullptr;
        }
        if (morph && root)
            root->addMorphMesh(morph);
        return morph;
    }
    default:
        return nullptr;
    }
}

scene::IColladaMesh* CColladaDatabase::constructController(const SInstanceController& instance,
                                                           IRootSceneNode* root)
{
    // An empty URL or an unknown name gives a null record, for which the next call returns null.
    const SController controller = findByUrl(getRoot().getControllers(), instance.getUrl());
    scene::IColladaMesh* mesh = constructController(controller, root);
    if (mesh)
        bindMaterials(mesh, instance.getBindings(), false);
    return mesh;
}

scene::IColladaMesh* CColladaDatabase::constructController(const c8* name, IRootSceneNode* root)
{
    return constructController(findByName(getRoot().getControllers(), name), root);
}

void CColladaDatabase::buildSkinInstance(const SInstanceEntry& entry, const SNode& record,
                                         scene::ISceneNode* parent, IRootSceneNode* root)
{
    CColladaFactory* factory = getFactory();
    scene::IColladaMesh* mesh = nullptr;
    s32 layer = 0;
    if (entry.getKind() == EIK_MODULAR_SKIN) {
        const SInstanceModularSkin instance = entry.getInstance<SInstanceModularSkin>();
        if (instance)
            mesh = factory->createModularSkin(*this, instance, root);
        layer = instance.getRenderingLayer();
    } else {
        const SInstanceController instance = entry.getInstance<SInstanceController>();
        mesh = constructController(instance, root);
        layer = instance.getRenderingLayer();
    }
    if (!mesh)
        return;

    const c8* userProperty = record.getUserPropertyStr();
    scene::CColladaMeshSceneNode* node = nullptr;
    // A modular instance has its own node class. For the rest the type of the mesh that was built
    // decides, not the entry: skinned meshes get a skin node and other types the plain mesh node.
    if (entry.getKind() == EIK_MODULAR_SKIN)
        node = factory->createModularSkinNode(*this, mesh, root, userProperty);
    else if (mesh->getType() == scene::ECMT_SKINNED ||
             mesh->getType() == scene::ECMT_MODULAR_SKINNED)
        node = factory->createSkinNode(*this, mesh, root, userProperty);
    else
        node = factory->createMeshNode(*this, mesh, root, userProperty);
    // Dropped before the node is tested, so the mesh is released on both paths. A node that was
    // created must hold its own reference by now.
    mesh->drop();
    if (!node)
        return;
    node->setRenderingLayer(layer);
    node->prepareMaterial();
    node->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    // The parent takes the node before the creation reference is given up.
    parent->addChild(node);
    node->drop();
}

} // namespace collada
} // namespace viz
