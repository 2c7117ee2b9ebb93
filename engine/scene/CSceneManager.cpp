/*
 * Runs the life of a scene: it connects the manager to its services, loads meshes and scenes,
 * advances time and releases everything in a fixed order. A mesh request goes to the cache first
 * and, on a miss, to the loaders, whose result is put in the cache under its name. An update adds
 * to the scene time, turns it into an integer clock and sends that down the node tree. Ownership
 * is by reference count: the manager takes a reference on what it keeps and drops it when it lets
 * go.
 */
#include "engine/scene/CSceneManager.h"

#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/gui/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/scene/CColladaBinaryFileLoader.h"
#include "engine/scene/CDefaultSceneNodeAnimatorFactory.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// Services are optional, so null is passed over here and in dropIf alike, which keeps grabs and
// drops paired.
void grabIf(const IReferenceCounted* object)
{
    if (object)
        object->grab();
}

void dropIf(const IReferenceCounted* object)
{
    if (object)
        object->drop();
}

} // namespace

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                             gui::ICursorControl* cursorControl, IMeshCache* cache,
                             gui::IGUIEnvironment* gui)
    : ISceneNode(nullptr, nullptr, -1), Driver(driver), FileSystem(fs), GUIEnvironment(gui),
      CursorControl(cursorControl), CurrentRendered{nullptr, nullptr, 0}, NextRendered{nullptr,
                                                                                       nullptr, 0},
      ActiveCamera(nullptr), CamWorldPos(0, 0, 0), ShadowColor(150, 0, 0, 0),
      AmbientLight(0.0f, 0.0f, 0.0f, 0.0f), Parameters(new io::CAttributes(nullptr)),
      MeshCache(cache), CollisionManager(nullptr), CurrentRenderPass(ESNRP_NONE),
      CullingEnabled(true), SceneTime(0.0f), TransparentAsSolid(false),
      Box(core::vector3df(0, 0, 0))
{
    // The node base was built with a null manager because this object is its own; the link is set
    // before the loader and factories are handed this.
    ISceneNode::SceneManager = this;
    grabIf(Driver);
    grabIf(FileSystem);
    grabIf(CursorControl);
    grabIf(GUIEnvironment);
    // getMesh and loadMesh call through MeshCache without a null check, so one has to exist. A
    // cache made here already carries its creation reference, which stands in for the grab.
    if (MeshCache)
        MeshCache->grab();
    else
        MeshCache = new CMeshCache;
    CollisionManager = VIZ_NEW CSceneCollisionManager(this, Driver);
    // Being first in the list makes this the last loader asked, since loadMesh walks from the end.
    // The list keeps the creation reference, which the destructor drops.
    MeshLoaderList.push_back(VIZ_NEW CColladaBinaryFileLoader(this, FileSystem));

    // getDefaultSceneNodeFactory returns index 0, so this factory has to be registered before
    // others. The drop gives up the creation reference and leaves the list's.
    ISceneNodeFactory* nodeFactory = new CDefaultSceneNodeFactory(this);
    registerSceneNodeFactory(nodeFactory);
    nodeFactory->drop();
    ISceneNodeAnimatorFactory* animatorFactory =
        new CDefaultSceneNodeAnimatorFactory(this, CursorControl);
    registerSceneNodeAnimatorFactory(animatorFactory);
    animatorFactory->drop();
}

CSceneManager::~CSceneManager()
{
    // Queued nodes go first, while the tree they are removed from still stands.
    clearDeletionList();
    dropIf(FileSystem);
    dropIf(CursorControl);
    dropIf(CollisionManager);
    dropIf(GUIEnvironment);
    dropIf(ActiveCamera);
    // Without this null, the setActiveCamera call further down would drop the same camera a second
    // time.
    ActiveCamera = nullptr;
    for (u32 i = 0; i < MeshLoaderList.size(); ++i)
        MeshLoaderList[i]->drop();
    for (u32 i = 0; i < SceneNodeFactoryList.size(); ++i)
        SceneNodeFactoryList[i]->drop();
    for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
        SceneNodeAnimatorFactoryList[i]->drop();
    dropIf(MeshCache);
    ISceneNode::removeAll();
    setActiveCamera(nullptr);
    removeAnimators();
    removeBindedAnimators();
    // The driver goes last, after every node that might still use it.
    dropIf(Driver);
    Parameters->drop();
}

// Meshes ---------------------------------------------------------------------

IAnimatedMesh* CSceneManager::getMesh(const c8* filename)
{
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(filename))
        return cached;
    // A missing file system ends the same way as a file that cannot be opened: an error is logged
    // and null returned.
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Could not load mesh, because file could not be opened.", filename,
                         ELL_ERROR);
        return nullptr;
    }
    IAnimatedMesh* mesh = loadMesh(file, filename);
    file->drop();
    return mesh;
}

// The caller keeps the file, which is not dropped here. Its own name serves as the cache key.
IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(file->getFileName()))
        return cached;
    return loadMesh(file, file->getFileName());
}

IAnimatedMesh* CSceneManager::loadMesh(io::IReadFile* file, const c8* name)
{
    core::stringc lowered(name ? name : "");
    lowered.make_lower();
    IAnimatedMesh* mesh = nullptr;
    // The index is lowered before use, so with three loaders the order is 2, 1, 0, and an empty
    // list ends at once. A loader that returns null leaves the search running.
    for (u32 i = MeshLoaderList.size(); i-- > 0 && !mesh;) {
        if (!MeshLoaderList[i]->isALoadableFileExtension(lowered.c_str()))
            continue;
        // A loader that failed earlier may have moved the read position, so each attempt starts
        // from the beginning.
        file->seek(0);
        mesh = MeshLoaderList[i]->createMesh(file);
        if (mesh) {
            MeshCache->addMesh(name, mesh);
            // The mesh is still returned after this drop, so the cache's reference is what keeps
            // it alive; callers receive a borrowed pointer.
            mesh->drop();
        }
    }
    if (mesh)
        os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
    else
        os::Printer::log("Could not load mesh, file format seems to be unsupported", name,
                         ELL_ERROR);
    return mesh;
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* externalLoader)
{
    if (!externalLoader)
        return;
    externalLoader->grab();
    MeshLoaderList.push_back(externalLoader);
}

IMeshManipulator* CSceneManager::getMeshManipulator()
{
    return Driver ? Driver->getMeshManipulator() : nullptr;
}

ISceneNode* CSceneManager::loadColladaScene(const c8* filename)
{
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Could not load mesh, because file could not be opened.", filename,
                         ELL_ERROR);
        return nullptr;
    }
    ISceneNode* root = loadColladaScene(file);
    file->drop();
    return root;
}

ISceneNode* CSceneManager::loadColladaScene(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    // The flag is forced on during construction and put back at the end, so the earlier setting
    // survives a failed load too. A return in between would leave it on.
    const bool createInstances = Parameters->getAttributeAsBool("COLLADA_CreateSceneInstances");
    Parameters->setAttribute("COLLADA_CreateSceneInstances", true);

    core::stringc name = file->getFileName();
    name.make_lower();
    ISceneNode* root = nullptr;
    // The name is already lower case, so Level.BDAE matches at position 5. A name without the
    // extension leaves root null and is logged as unsupported.
    if (name.find(".bdae") >= 0)
        root = collada::CColladaDatabase::constructScene(
            file, true, &collada::CColladaDatabase::DefaultFactory);
    if (root)
        os::Printer::log("Loaded mesh", file->getFileName(), ELL_INFORMATION);
    else
        os::Printer::log("Could not load mesh, file format seems to be unsupported",
                         file->getFileName(), ELL_ERROR);

    Parameters->setAttribute("COLLADA_CreateSceneInstances", createInstances);
    return root;
}

// Tree, finds and state ------------------------------------------------------

ISceneNode* CSceneManager::getSceneNodeFromId(s32 id, ISceneNode* start)
{
    return (start ? start : this)->findFirst([id](ISceneNode* n) { return n->getID() == id; });
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const c8* uid, ISceneNode* start)
{
    return (start ? start : this)->ISceneNode::getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const c8* name, ISceneNode* start)
{
    return (start ? start : this)->ISceneNode::getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start)
{
    return (start ? start : this)->ISceneNode::getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
                                          ISceneNode* start)
{
    (start ? start : this)->ISceneNode::getSceneNodesFromType(type, outNodes);
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
    // Grabbing first matters when the same camera is set again: a count of 1 goes to 2 and back to
    // 1, while the reverse order would delete it.
    grabIf(camera);
    dropIf(ActiveCamera);
    ActiveCamera = camera;
}

void CSceneManager::update(f32 timeStep, bool onlyUpdateTime)
{
    // This exact value is a signal, not a duration: time jumps to the timer's value. Other steps
    // are added, so 1000 and a step of 16 give 1016.
    if (timeStep == -123456.0f)
        SceneTime = static_cast<f32>(os::Timer::getTime());
    else
        SceneTime += timeStep;
    const u32 time = getSceneClock();
    if (onlyUpdateTime)
        OnUpdateTime(time);
    else
        OnAnimate(time);
}

u32 CSceneManager::getSceneClock() const
{
    // Times outside the clock's range saturate.
    if (SceneTime >= 4294967040.0f)
        return 0xFFFFFF00u;
    // The bound above is the largest float below 2^32, so what reaches this cast fits a u32.
    // Fractions are cut, 16.7 giving 16, and zero, negative or NaN times give 0.
    return SceneTime > 0.0f ? static_cast<u32>(SceneTime) : 0u;
}

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
    if (!node)
        return;
    // The queue's own reference keeps the node valid until clearDeletionList, even if it leaves
    // the tree earlier.
    node->grab();
    DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
    if (DeletionList.empty())
        return;
    // The size is read again on each pass, so a node queued while another is being removed is
    // handled in the same call. The drop follows remove because the queue's reference must outlast
    // it.
    for (u32 i = 0; i < DeletionList.size(); ++i) {
        DeletionList[i]->remove();
        DeletionList[i]->drop();
    }
    DeletionList.clear();
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
    return ActiveCamera ? ActiveCamera->OnEvent(event) : false;
}

io::IAttributes* CSceneManager::getParameters()
{
    return Parameters;
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
    const E_SCENE_NODE_RENDER_PASS previous = CurrentRenderPass;
    CurrentRenderPass = pass;
    return previous;
}

void CSceneManager::removeAll()
{
    ISceneNode::removeAll();
    setActiveCamera(nullptr);
}

// The new manager shares this one's services and mesh cache but has its own parameters, loaders
// and factories. The caller owns the creation reference.
ISceneManager* CSceneManager::createNewSceneManager(bool cloneContent)
{
    CSceneManager* manager =
        new CSceneManager(Driver, FileSystem, CursorControl, MeshCache, GUIEnvironment);
    if (cloneContent)
        manager->cloneMembers(this);
    return manager;
}

void CSceneManager::serializeAttributes(io::IAttributes* out,
                                        io::SAttributeReadWriteOptions* /*options*/) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addInt("Id", ID);
    out->addColorf("AmbientLight", AmbientLight);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in,
                                          io::SAttributeReadWriteOptions* /*options*/)
{
    if (!in)
        return;
    setName(in->getAttributeAsString("Name").c_str());
    setID(in->getAttributeAsInt("Id"));
    AmbientLight = in->getAttributeAsColorf("AmbientLight");

    // The saved attributes hold no transform or flags, so the root returns to a visible,
    // box-culled node with an identity transform. The absolute position is refreshed last, as it
    // depends on the values just set.
    setPosition(core::vector3df(0, 0, 0));
    setRotation(core::quaternion());
    setScale(core::vector3df(1, 1, 1));
    IsVisible = 1;
    AutomaticCullingState = EAC_BOX;
    Flags &= ~static_cast<u32>(ESNF_DEBUG_OBJECT);
    DebugDataVisible = 0;
    updateAbsolutePosition(false);
}

} // namespace scene
} // namespace viz
