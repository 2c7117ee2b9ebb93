/*
 * Builds scene nodes, meshes, materials and images from the records of a loaded resource file. A
 * database holds one reference on its file and builds through a factory, its own or the shared
 * default. constructScene drives the work: it goes down through visual scenes, nodes and
 * instances, lists cameras and lights in the root as they appear, and links skins, camera targets
 * and particle forces only after the tree is complete. A built node comes back with a reference
 * the caller owns, which adopt trades for the parent's.
 */
#include "engine/collada/CColladaDatabase.h"

#include <utility>

#include "engine/VizMemory.h"
#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/os.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace collada
{

s32 CColladaDatabase::VersionCheckBehavior = 0;
bool CColladaDatabase::OptimizeSceneNodes = false;
CColladaFactory CColladaDatabase::DefaultFactory;

namespace
{

// Adds a built node under the parent, which takes it over.
void adopt(scene::ISceneNode* parent, scene::ISceneNode* child)
{
    // Null is let through so that a failed build can be passed straight in. addChild takes its own
    // reference, which is why the builder's one is dropped here.
    if (!child)
        return;
    parent->addChild(child);
    child->drop();
}

// Lists a built node in the root's registry; the node as it came.
template <class T> T* listed(core::array<T*>* registry, T* node)
{
    // The registry stores the bare pointer without a reference; the tree is what keeps the node
    // alive.
    if (node && registry)
        registry->push_back(node);
    return node;
}

// The one node built under a stand-in parent, taken out with its reference;
// null when none was built. The stand-in is released.
scene::ISceneNode* takeOnlyChild(scene::ISceneNode* holder)
{
    const core::array<scene::ISceneNode*>& children = holder->getChildren();
    scene::ISceneNode* child = children.empty() ? nullptr : children[0];
    // Removal gives up the holder's reference, so the child is grabbed first or it could be
    // destroyed here. Further children, if there were some, would go with the holder.
    if (child) {
        child->grab();
        holder->removeChild(child);
    }
    holder->drop();
    return child;
}

} // namespace

CColladaDatabase::CColladaDatabase() : File(nullptr), Factory(nullptr)
{}

CColladaDatabase::CColladaDatabase(const c8* path, CColladaFactory* factory)
    : File(nullptr), Factory(factory)
{
    CResFileManager* manager = CResFileManager::s_Inst;
    // The pointer from load is only borrowed; hold() takes this database's own reference. With no
    // manager the database stays empty.
    File = manager ? manager->load(path, false) : nullptr;
    hold();
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory)
    : File(file), Factory(factory)
{
    hold();
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : File(other.File), Factory(other.Factory)
{
    hold();
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
    // The copy holds the new file first and lets the old one go last.
    CColladaDatabase copy(other);
    // After the swap, copy carries the old file and its destructor releases it. Assigning a
    // database to itself works too, since a reference is added before one is dropped.
    std::swap(File, copy.File);
    std::swap(Factory, copy.Factory);
    return *this;
}

CColladaDatabase::~CColladaDatabase()
{
    release();
}

// A file in destruction (count 0) is never taken again.
void CColladaDatabase::hold()
{
    if (File && File->getReferenceCount() > 0)
        File->grab();
    else
        File = nullptr;
}

void CColladaDatabase::release()
{
    if (!File || File->getReferenceCount() <= 0)
        return;
    CResFile* file = File;
    // Cleared first, so a second release() finds nothing to drop.
    File = nullptr;
    if (file->drop())
        return;
    CResFileManager* manager = CResFileManager::s_Inst;
    // A count of 1 is taken as the manager's own reference. With two databases on a file the count
    // is 3: the first release leaves 2 and keeps the file, the second leaves 1 and unloads it if
    // auto-unload is on.
    if (manager && manager->isAutoUnload() && file->getReferenceCount() == 1)
        manager->unload(file->getPath().c_str(), false);
}

CColladaFactory* CColladaDatabase::getFactory() const
{
    return Factory ? Factory : &DefaultFactory;
}

SCollada CColladaDatabase::getRoot() const
{
    return File ? File->getRoot() : SCollada();
}

const c8* CColladaDatabase::getVersion() const
{
    return getRoot().getVersion();
}

CImage* CColladaDatabase::constructImage(const c8* name, IRootSceneNode*) const
{
    const SImage record = getImage(name);
    if (!record)
        return nullptr;
    // Frames of animated images come with their animation; a still image
    // shows the texture found at load.
    return VIZ_NEW CImage(*this, record, record.isAnimated() ? nullptr : File->getTexture(record));
}

CMaterial* CColladaDatabase::constructMaterial(const c8* name, IRootSceneNode* root) const
{
    const SMaterial record = getMaterial(name);
    return record ? getFactory()->createMaterial(*this, record, root) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructScene()
{
    if (!File)
        return nullptr;
    CRootSceneNode* root = getFactory()->createScene(*this);
    if (!root)
        return nullptr;

    const SCollada collada = getRoot();
    const res::vector<SSceneInstance> instances = collada.getSceneInstances();
    for (s32 i = 0; i < instances.size(); ++i) {
        if (instances[i].getKind() != ESIK_VISUAL_SCENE)
            continue;
        const SVisualScene scene =
            findByUrl(collada.getVisualScenes(), instances[i].getVisualScene().getUrl());
        if (scene)
            adopt(root, constructVisualScene(scene, root));
    }

    // The passes from here on need the whole tree: bounds use up-to-date absolute transformations,
    // and skins, camera targets and forces may refer to nodes of a visual scene built later than
    // their own.
    root->updateAbsolutePosition(true);
    core::aabbox3df box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    root->computeBoundingBox(box);
    root->setBoundingBox(box);
    for (u32 i = 0; i < root->SkinnedMeshes.size(); ++i)
        root->SkinnedMeshes[i]->attach(root);

    for (u32 i = 0; i < root->Cameras.size(); ++i) {
        CCameraSceneNode* camera = root->Cameras[i];
        // The first character of the url is skipped to get the node's uid, so "#eye" looks up
        // "eye". A target that is refused or not found is set as null, and the camera then looks
        // along its own axis.
        const c8* url = camera->getRecord().getTargetUrl();
        if (!url || !*url)
            continue;
        // A camera holds its target: looking at itself or an ancestor would
        // hold its own tree.
        scene::ISceneNode* target = root->getSceneNodeFromUID(url + 1);
        camera->setTargetNode(target && !camera->isSelfOrAncestor(target) ? target : nullptr);
    }
    root->SkinsAttached = true;
    // Forces bind once every node they may name exists.
    for (u32 i = 0; i < root->ParticleSystems.size(); ++i)
        if (root->ParticleSystems[i]->getType() == ESNT_COLLADA_PARTICLE_SYSTEM)
            static_cast<CParticleSystemSceneNode*>(root->ParticleSystems[i])->attach(root);
    return root;
}

scene::ISceneNode* CColladaDatabase::constructScene(bool withAnimator)
{
    scene::ISceneNode* root = constructScene();
    if (root && withAnimator) {
        if (scene::ISceneNodeAnimator* animator = constructAnimator()) {
            root->addAnimator(animator);
            animator->drop();
        }
    }
    return root;
}

scene::ISceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator,
                                                    CColladaFactory* factory)
{
    CResFileManager* manager = CResFileManager::s_Inst;
    CResFile* res = manager ? manager->load(file, false) : nullptr;
    if (!res)
        return nullptr;
    // Declared before database, so it is destroyed after it: the file release in the database's
    // destructor still runs with auto-unload off.
    CResFileManager::CAutoUnloadOff off;
    CColladaDatabase database(res, factory);
    return database.constructScene(withAnimator);
}

scene::ISceneNode* CColladaDatabase::constructVisualScene(const SVisualScene& scene,
                                                          IRootSceneNode* root)
{
    if (!scene)
        return nullptr;
    // An empty record gives a plain container that takes only the scene's name; the nodes of the
    // file hang below it.
    scene::ISceneNode* node = getFactory()->createNode(*this, SNode());
    if (!node)
        return nullptr;
    node->setName(scene.getDisplayName());
    std::vector<u32> building;
    const res::vector<SNode> nodes = scene.getNodes();
    for (s32 i = 0; i < nodes.size(); ++i)
        adopt(node, constructNode(nodes[i], root, building));
    return node;
}

scene::ISceneNode* CColladaDatabase::constructNode(const SNode& record, IRootSceneNode* root)
{
    std::vector<u32> building;
    return constructNode(record, root, building);
}

scene::ISceneNode* CColladaDatabase::constructNode(const SNode& record, IRootSceneNode* root,
                                                   std::vector<u32>& building)
{
    // Two checks stop endless recursion: the path length is capped, and the loop below refuses a
    // record already on the path. With A holding B and B holding A, the path is A, B when A comes
    // up again, and null is returned. The same record on two separate branches is still built
    // twice.
    if (!record || building.size() >= MaxNodeDepth)
        return nullptr;
    for (u32 offset : building)
        if (offset == record.offset())
            return nullptr;

    CColladaFactory* factory = getFactory();
    const res::vector<SInstanceEntry> instances = record.getInstances();
    // Optimised, a one-instance record is the node its instance builds; an
    // instance that builds nothing leaves no node.
    const bool optimise = OptimizeSceneNodes && instances.size() == 1;
    scene::ISceneNode* node = optimise                ? factory->createNode(*this, SNode())
                              : record.getBillboard() ? factory->createBillboard(*this, record)
                                                      : factory->createNode(*this, record);
    if (!node)
        return nullptr;
    for (s32 i = 0; i < instances.size(); ++i)
        buildInstance(instances[i], record, node, root);
    if (optimise) {
        node = takeOnlyChild(node);
        if (!node)
            return nullptr;
    }
    // Pushed after the last early return, so the pop below matches it.
    building.push_back(record.offset());

    // Name and placement go on whichever node is left, so in the optimised case the camera, light
    // or mesh node itself takes the record's transform and becomes the parent of its children.
    node->setName(record.getName());
    node->setPosition(
        core::vector3df(record.getPosition(0), record.getPosition(1), record.getPosition(2)));
    node->setRotation(core::quaternion(record.getRotation(0), record.getRotation(1),
                                       record.getRotation(2), record.getRotation(3)));
    node->setScale(core::vector3df(record.getScale(0), record.getScale(1), record.getScale(2)));

    const res::vector<SNode> children = record.getChildren();
    for (s32 i = 0; i < children.size(); ++i)
        adopt(node, constructNode(children[i], root, building));
    building.pop_back();
    return node;
}

void CColladaDatabase::buildInstance(const SInstanceEntry& entry, const SNode& record,
                                     scene::ISceneNode* parent, IRootSceneNode* root)
{
    CColladaFactory* factory = getFactory();
    const SCollada collada = getRoot();
    const c8* url = entry.getInstance<SInstance>().getUrl();
    switch (entry.getKind()) {
    case EIK_CAMERA:
        if (const SCamera camera = findByUrl(collada.getCameras(), url))
            adopt(parent, listed(root ? &root->Cameras : nullptr,
                                 factory->createCameraNode(*this, camera)));
        return;
    case EIK_GEOMETRY: {
        const SInstanceGeometry instance = entry.getInstance<SInstanceGeometry>();
        scene::IColladaMesh* mesh = constructGeometry(instance, root);
        if (!mesh)
            return;
        scene::CColladaMeshSceneNode* node =
            factory->createMeshNode(*this, mesh, root, record.getUserPropertyStr());
        // The local reference ends here whether or not a node was made, so a mesh that no node
        // took is not leaked.
        mesh->drop();
        if (!node)
            return;
        node->setRenderingLayer(instance.getRenderingLayer());
        node->prepareMaterial();
        adopt(parent, node);
        return;
    }
    case EIK_LIGHT:
        if (const SLight light = findByUrl(collada.getLights(), url))
            adopt(parent,
                  listed(root ? &root->Lights : nullptr, factory->createLight(*this, light)));
        return;
    case EIK_CONTROLLER:
    case EIK_MODULAR_SKIN:
        buildSkinInstance(entry, record, parent, root);
        return;
    case EIK_EMITTER:
    case EIK_FORCE:
        buildParticleInstance(entry, parent, root);
        return;
    default:
        // Other kinds are not built.
        return;
    }
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const SInstanceGeometry& instance,
                                                         IRootSceneNode* root)
{
    if (!instance)
        return nullptr;
    const c8* fileName = instance.getFileName();
    const c8* url = instance.getUrl();
    scene::IColladaMesh* mesh = nullptr;
    // A file name sends the lookup to another file, with the first character of the url dropped to
    // give the bare name; otherwise the url is resolved in this file.
    if (fileName && *fileName)
        mesh = constructGeometry(fileName, url && *url ? url + 1 : nullptr, root);
    else
        mesh = constructGeometry(findByUrl(getRoot().getGeometries(), url), root);
    if (!mesh)
        return nullptr;

    // Index bindings are resolved against this database's file even when the mesh came from
    // another, because the instance belongs here.
    bindMaterials(mesh, instance.getBindings(), true);
    return mesh;
}

void CColladaDatabase::bindMaterials(scene::IColladaMesh* mesh,
                                     const res::vector<SMaterialBinding>& bindings,
                                     bool otherFiles) const
{
    // Bindings beyond the mesh's buffers have nowhere to go.
    CResFileManager* manager = CResFileManager::s_Inst;
    // Binding i belongs to record i, so the shorter list sets the end. With 3 bindings and 2
    // records the third is ignored.
    for (s32 i = 0; i < bindings.size() && static_cast<u32>(i) < mesh->MaterialRecords.size();
         ++i) {
        const SMaterialBinding binding = bindings[i];
        const c8* other = otherFiles ? binding.getFileName() : nullptr;
        SMaterial material;
        if (other && *other) {
            CResFileManager::CAutoUnloadOff off;
            CResFile* file = manager ? manager->get(File, other, true) : nullptr;
            if (file)
                material = findByUrl(file->getRoot().getMaterials(), binding.getUrl());
        } else {
            material = getRoot().getMaterials()[binding.getIndex()];
        }
        // Stored even when empty, so a binding whose file was not found clears the record at its
        // position.
        mesh->MaterialRecords[static_cast<u32>(i)] = material;
    }
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* fileName, const c8* name,
                                                         IRootSceneNode* root)
{
    CResFileManager* manager = CResFileManager::s_Inst;
    // The guard comes before the local database, so it is still in force when that database lets
    // go of the other file.
    CResFileManager::CAutoUnloadOff off;
    CResFile* other = manager && fileName ? manager->get(File, fileName, true) : nullptr;
    if (!other) {
        os::Printer::log("File not found", ELL_ERROR);
        os::Printer::log(fileName ? fileName : "", ELL_ERROR);
        return nullptr;
    }
    // Meshes from another file are made by the default factory, not by the one this database was
    // given.
    CColladaDatabase database(other, &DefaultFactory);
    scene::IColladaMesh* mesh = database.constructGeometry(name, root);
    // Null also comes back for a geometry marked as skipped, so the message covers that case too.
    // fileName is not null here, since a null one gave no file above.
    if (!mesh) {
        os::Printer::log("Geometry not found", ELL_ERROR);
        os::Printer::log(fileName, ELL_ERROR);
        os::Printer::log(name ? name : "", ELL_ERROR);
    }
    return mesh;
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* name, IRootSceneNode* root)
{
    return constructGeometry(getGeometry(name), root);
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const SGeometry& geometry, IRootSceneNode*)
{
    if (!geometry || geometry.isSkipped())
        return nullptr;
    return getFactory()->createGeometry(*this, geometry);
}

} // namespace collada
} // namespace viz
