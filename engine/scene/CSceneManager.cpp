#include "engine/scene/CSceneManager.h"

#include <cstring>
#include <functional>

#include "engine/VizMemory.h"
#include "engine/gui/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CCameraTargetTrackerSceneNode.h"
#include "engine/scene/CColladaMeshWriter.h"
#include "engine/scene/CCubeSceneNode.h"
#include "engine/scene/CDefaultSceneNodeAnimatorFactory.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CDummyTransformationSceneNode.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CSceneNodeAnimatorDelete.h"
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"
#include "engine/scene/CSceneNodeAnimatorRotation.h"
#include "engine/scene/CSceneNodeAnimatorTexture.h"
#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/scene/CSkyDomeSceneNode.h"
#include "engine/scene/CSphereSceneNode.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CTerrainTriangleSelector.h"
#include "engine/scene/CTextSceneNode.h"
#include "engine/scene/CTriangleBBSelector.h"
#include "engine/scene/CVolumeLightSceneNode.h"
#include "engine/scene/CWaterSurfaceSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneUserDataSerializer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

CSceneManager::SRenderStats CSceneManager::Stats = {0, 0};
CSceneManager::ColladaSceneConstructor CSceneManager::SceneConstructor = nullptr;

namespace
{

const s32 OwnLayer = 0x7FFFFFFF;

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

s32 typeAndFlagsKey(const video::SMaterial& m)
{
    return static_cast<s32>((m.Flags & 0x1F) | (static_cast<u32>(m.MaterialType) << 4));
}

// The material part of the solid ordering, for entries on one layer. It is
// not a strict weak ordering (the texture step), so only the array's heap
// sort may use it.
template <class Entry> bool materialSortsBefore(const Entry& a, const Entry& b)
{
    if (!a.Material || !b.Material) {
        if (!a.Material && !b.Material)
            return std::less<const ISceneNode*>()(a.Node, b.Node);
        return !a.Material;
    }
    const video::SMaterial& ma = *a.Material;
    const video::SMaterial& mb = *b.Material;
    // Entries of one shared material, the common case, need no hash; the
    // comparison brings both hashes up to date.
    if (a.Material == b.Material || ma == mb)
        return a.Node->getRenderVertexCount(a.RenderData) <
               b.Node->getRenderVertexCount(b.RenderData);
    if (ma.HashValue != mb.HashValue)
        return ma.HashValue < mb.HashValue;
    const s32 ka = typeAndFlagsKey(ma);
    const s32 kb = typeAndFlagsKey(mb);
    if (ka != kb)
        return ka < kb;
    for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
        if (std::less<const video::ITexture*>()(ma.TextureLayer[i].Texture,
                                                mb.TextureLayer[i].Texture))
            return true;
    // The bytes from the flag word to the diffuse colour, which is left out
    // while the colour material is in use.
    const size_t length = (ma.Flags & video::EMF_COLOR_MATERIAL_IN_USE) ? 44 : 48;
    return std::memcmp(&ma.Flags, &mb.Flags, length) < 0;
}

template <class Entry> s32 layerOf(const Entry&)
{
    return 0;
}
s32 layerOf(const CSceneManager::SDefaultNodeEntry& e)
{
    return e.Layer;
}
s32 layerOf(const CSceneManager::STransparentNodeEntry& e)
{
    return e.Layer;
}

} // namespace

bool CSceneManager::SDefaultNodeEntry::operator<(const SDefaultNodeEntry& other) const
{
    if (Layer != other.Layer)
        return Layer > other.Layer;
    return materialSortsBefore(*this, other);
}

bool CSceneManager::STransparentNodeEntry::operator<(const STransparentNodeEntry& other) const
{
    if (Layer != other.Layer)
        return Layer > other.Layer;
    if (Distance != other.Distance)
        return Distance > other.Distance;
    return materialSortsBefore(*this, other);
}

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
    ISceneNode::SceneManager = this;
    grabIf(Driver);
    grabIf(FileSystem);
    grabIf(CursorControl);
    grabIf(GUIEnvironment);
    if (MeshCache)
        MeshCache->grab();
    else
        MeshCache = new CMeshCache;
    CollisionManager = VIZ_NEW CSceneCollisionManager(this, Driver);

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
    clearDeletionList();
    dropIf(FileSystem);
    dropIf(CursorControl);
    dropIf(CollisionManager);
    dropIf(GUIEnvironment);
    dropIf(ActiveCamera);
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

void CSceneManager::setColladaSceneConstructor(ColladaSceneConstructor constructor)
{
    SceneConstructor = constructor;
}

// Meshes ---------------------------------------------------------------------

IAnimatedMesh* CSceneManager::getMesh(const c8* filename)
{
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(filename))
        return cached;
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
    for (u32 i = MeshLoaderList.size(); i-- > 0 && !mesh;) {
        if (!MeshLoaderList[i]->isALoadableFileExtension(lowered.c_str()))
            continue;
        file->seek(0);
        mesh = MeshLoaderList[i]->createMesh(file);
        if (mesh) {
            MeshCache->addMesh(name, mesh);
            mesh->drop();
        }
    }
    // The scene loader, oldest of all: it hangs the file's scene under the
    // root and gives no mesh.
    if (!mesh && SceneConstructor && lowered.find(".bdae") >= 0) {
        file->seek(0);
        if (ISceneNode* root = SceneConstructor(file, true)) {
            addChild(root);
            root->drop();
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
    const bool createInstances = Parameters->getAttributeAsBool("COLLADA_CreateSceneInstances");
    Parameters->setAttribute("COLLADA_CreateSceneInstances", true);

    core::stringc name = file->getFileName();
    name.make_lower();
    ISceneNode* root = nullptr;
    if (name.find(".bdae") >= 0 && SceneConstructor)
        root = SceneConstructor(file, true);
    if (root)
        os::Printer::log("Loaded mesh", file->getFileName(), ELL_INFORMATION);
    else
        os::Printer::log("Could not load mesh, file format seems to be unsupported",
                         file->getFileName(), ELL_ERROR);

    Parameters->setAttribute("COLLADA_CreateSceneInstances", createInstances);
    return root;
}

// Creation -------------------------------------------------------------------

void CSceneManager::adopt(ISceneNode* parent, ISceneNode* node)
{
    (parent ? parent : this)->addChild(node);
    node->drop();
}

ISceneNode* CSceneManager::addVolumeLightSceneNode(
    ISceneNode* parent, s32 id, u32 subdivU, u32 subdivV, video::SColor foot, video::SColor tail,
    const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale)
{
    CVolumeLightSceneNode* node =
        new CVolumeLightSceneNode(id, subdivU, subdivV, foot, tail, position, rotation, scale);
    adopt(parent, node);
    return node;
}

IMeshSceneNode* CSceneManager::addCubeSceneNode(f32 size, ISceneNode* parent, s32 id,
                                                const core::vector3df& position,
                                                const core::vector3df& rotation,
                                                const core::vector3df& scale)
{
    CCubeSceneNode* node = new CCubeSceneNode(size, id, position, rotation, scale);
    adopt(parent, node);
    return node;
}

IMeshSceneNode* CSceneManager::addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent,
                                                  s32 id, const core::vector3df& position,
                                                  const core::vector3df& rotation,
                                                  const core::vector3df& scale)
{
    CSphereSceneNode* node =
        new CSphereSceneNode(radius, static_cast<u32>(polyCount), static_cast<u32>(polyCount),
                             parent, this, id, position, rotation, scale);
    adopt(parent, node);
    return node;
}

IAnimatedMeshSceneNode* CSceneManager::addAnimatedMeshSceneNode(
    IAnimatedMesh* mesh, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, bool alsoAddIfMeshPointerZero)
{
    if (!mesh && !alsoAddIfMeshPointerZero)
        return nullptr;
    CAnimatedMeshSceneNode* node =
        new CAnimatedMeshSceneNode(mesh, id, position, core::quaternion(rotation), scale);
    adopt(parent, node);
    return node;
}

IMeshSceneNode* CSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                                const core::vector3df& position,
                                                const core::vector3df& rotation,
                                                const core::vector3df& scale,
                                                bool alsoAddIfMeshPointerZero)
{
    if (!mesh && !alsoAddIfMeshPointerZero)
        return nullptr;
    CMeshSceneNode* node =
        new CMeshSceneNode(mesh, id, position, core::quaternion(rotation), scale);
    adopt(parent, node);
    return node;
}

ISceneNode* CSceneManager::addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed,
                                                    f32 waveLength, ISceneNode* parent, s32 id,
                                                    const core::vector3df& position,
                                                    const core::vector3df& rotation,
                                                    const core::vector3df& scale)
{
    if (!mesh)
        return nullptr;
    CWaterSurfaceSceneNode* node = new CWaterSurfaceSceneNode(
        waveHeight, waveSpeed, waveLength, mesh, parent, this, id, position, rotation, scale);
    adopt(parent, node);
    return node;
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
                                               s32 minimalPolysPerNode,
                                               bool alsoAddIfMeshPointerZero)
{
    if (!alsoAddIfMeshPointerZero && (!mesh || !mesh->getFrameCount()))
        return nullptr;
    return addOctTreeSceneNode(mesh ? mesh->getMesh(0, 255, -1, -1) : nullptr, parent, id,
                               minimalPolysPerNode, alsoAddIfMeshPointerZero);
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                               s32 minimalPolysPerNode,
                                               bool alsoAddIfMeshPointerZero)
{
    if (!mesh && !alsoAddIfMeshPointerZero)
        return nullptr;
    COctTreeSceneNode* node = new COctTreeSceneNode(id, minimalPolysPerNode);
    // Under its parent first: the tree takes the mesh's name from the manager's cache.
    adopt(parent, node);
    if (mesh)
        node->createTree(mesh);
    return node;
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent,
                                                    const core::vector3df& position,
                                                    const core::vector3df& lookat, s32 id)
{
    CCameraSceneNode* camera = new CCameraSceneNode(id, position, lookat);
    adopt(parent, camera);
    setActiveCamera(camera);
    return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeTargetTraker(ISceneNode* parent,
                                                                const core::vector3df& position,
                                                                const ISceneNode* target, s32 id)
{
    CCameraTargetTrackerSceneNode* camera = new CCameraTargetTrackerSceneNode(id, position, target);
    adopt(parent, camera);
    setActiveCamera(camera);
    return camera;
}

ICameraSceneNode* CSceneManager::addAnimatedCamera(ISceneNode* parent, s32 id,
                                                   ISceneNodeAnimator* animator)
{
    ICameraSceneNode* camera =
        addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
    camera->addAnimator(animator);
    animator->drop();
    return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed,
                                                        f32 zoomSpeed, f32 translationSpeed, s32 id)
{
    return addAnimatedCamera(
        parent, id,
        new CSceneNodeAnimatorCameraMaya(CursorControl, rotateSpeed, zoomSpeed, translationSpeed));
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed,
                                                       f32 moveSpeed, s32 id, SKeyMap* keyMapArray,
                                                       s32 keyMapSize, bool noVerticalMovement,
                                                       f32 jumpSpeed)
{
    const u32 keys = keyMapArray && keyMapSize > 0 ? static_cast<u32>(keyMapSize) : 0;
    return addAnimatedCamera(parent, id,
                             new CSceneNodeAnimatorCameraFPS(CursorControl, rotateSpeed, moveSpeed,
                                                             jumpSpeed, keyMapArray, keys,
                                                             noVerticalMovement));
}

ILightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent,
                                                  const core::vector3df& position,
                                                  video::SColorf color, f32 radius, s32 id)
{
    CLightSceneNode* light = new CLightSceneNode(id, position, color, radius);
    adopt(parent, light);
    return light;
}

IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode* parent,
                                                          const core::dimension2d<f32>& size,
                                                          const core::vector3df& position, s32 id,
                                                          video::SColor colorTop,
                                                          video::SColor colorBottom)
{
    CBillboardSceneNode* node = new CBillboardSceneNode(id, position, size, colorTop, colorBottom);
    adopt(parent, node);
    return node;
}

ISceneNode* CSceneManager::addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                              video::ITexture* left, video::ITexture* right,
                                              video::ITexture* front, video::ITexture* back,
                                              ISceneNode* parent, s32 id)
{
    CSkyBoxSceneNode* node = new CSkyBoxSceneNode(top, bottom, left, right, front, back, id);
    adopt(parent, node);
    return node;
}

ISceneNode* CSceneManager::addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes,
                                               f64 texturePercentage, f64 spherePercentage,
                                               ISceneNode* parent, s32 id)
{
    CSkyDomeSceneNode* node =
        new CSkyDomeSceneNode(texture, horiRes, vertRes, texturePercentage, spherePercentage, id);
    adopt(parent, node);
    return node;
}

IParticleSystemSceneNode* CSceneManager::addParticleSystemSceneNode(bool withDefaultEmitter,
                                                                    ISceneNode* parent, s32 id,
                                                                    const core::vector3df& position,
                                                                    const core::vector3df& rotation,
                                                                    const core::vector3df& scale)
{
    CParticleSystemSceneNode* node =
        new CParticleSystemSceneNode(withDefaultEmitter, id, position, rotation, scale);
    adopt(parent, node);
    return node;
}

ITerrainSceneNode* CSceneManager::addTerrainSceneNode(
    const c8* heightMapFileName, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, video::SColor vertexColor,
    s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
    io::IReadFile* file = FileSystem && heightMapFileName
                              ? FileSystem->createAndOpenFile(heightMapFileName)
                              : nullptr;
    if (!file && !addAlsoIfHeightmapEmpty) {
        os::Printer::log("Could not load terrain, because file could not be opened.",
                         heightMapFileName ? heightMapFileName : "", ELL_ERROR);
        return nullptr;
    }
    ITerrainSceneNode* terrain =
        addTerrainSceneNode(file, parent, id, position, rotation, scale, vertexColor, maxLOD,
                            patchSize, smoothFactor, addAlsoIfHeightmapEmpty);
    if (file)
        file->drop();
    return terrain;
}

ITerrainSceneNode* CSceneManager::addTerrainSceneNode(
    io::IReadFile* heightMapFile, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, video::SColor vertexColor,
    s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
    if (!heightMapFile && !addAlsoIfHeightmapEmpty) {
        os::Printer::log("Could not load terrain, because file could not be opened.", ELL_ERROR);
        return nullptr;
    }
    CTerrainSceneNode* node = new CTerrainSceneNode(FileSystem, id, maxLOD, patchSize, position,
                                                    core::quaternion(rotation), scale);
    adopt(parent, node);
    if (!node->loadHeightMap(heightMapFile, vertexColor, smoothFactor) &&
        !addAlsoIfHeightmapEmpty) {
        node->remove();
        return nullptr;
    }
    return node;
}

IMeshSceneNode* CSceneManager::addQuake3SceneNode(IMeshBuffer*, const quake3::SShader*, ISceneNode*,
                                                  s32)
{
    return nullptr;
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id)
{
    CEmptySceneNode* node = new CEmptySceneNode(id);
    adopt(parent, node);
    return node;
}

IDummyTransformationSceneNode* CSceneManager::addDummyTransformationSceneNode(ISceneNode* parent,
                                                                              s32 id)
{
    CDummyTransformationSceneNode* node = new CDummyTransformationSceneNode(id);
    adopt(parent, node);
    return node;
}

ITextSceneNode* CSceneManager::addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                                video::SColor color, ISceneNode* parent,
                                                const core::vector3df& position, s32 id)
{
    if (!font)
        return nullptr;
    CTextSceneNode* node = new CTextSceneNode(id, font, CollisionManager, position, text, color);
    adopt(parent, node);
    return node;
}

ITextSceneNode* CSceneManager::addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                                         ISceneNode* parent,
                                                         const core::dimension2d<f32>& size,
                                                         const core::vector3df& position, s32 id,
                                                         video::SColor colorTop,
                                                         video::SColor colorBottom)
{
    if (!font)
        return nullptr;
    CBillboardTextSceneNode* node =
        new CBillboardTextSceneNode(id, font, text, position, size, colorTop, colorBottom);
    adopt(parent, node);
    return node;
}

template <class Build> IAnimatedMesh* CSceneManager::addNamedMesh(const c8* name, Build&& build)
{
    if (!name)
        return nullptr;
    if (MeshCache->isMeshLoaded(name))
        return MeshCache->getMeshByFilename(name);
    IMesh* mesh = build();
    if (!mesh)
        return nullptr;
    SAnimatedMesh* animated = new SAnimatedMesh(mesh);
    mesh->drop();
    MeshCache->addMesh(name, animated);
    animated->drop();
    return animated;
}

IAnimatedMesh* CSceneManager::addHillPlaneMesh(const c8* name,
                                               const core::dimension2d<f32>& tileSize,
                                               const core::dimension2d<u32>& tileCount,
                                               video::SMaterial* material, f32 hillHeight,
                                               const core::dimension2d<f32>& countHills,
                                               const core::dimension2d<f32>& textureRepeatCount)
{
    return addNamedMesh(name, [&] {
        return CGeometryCreator::createHillPlaneMesh(tileSize, tileCount, material, hillHeight,
                                                     countHills, textureRepeatCount);
    });
}

IAnimatedMesh* CSceneManager::addTerrainMesh(const c8* name, video::IImage* texture,
                                             video::IImage* heightmap,
                                             const core::dimension2d<f32>& stretchSize,
                                             f32 maxHeight,
                                             const core::dimension2d<s32>& defaultVertexBlockSize)
{
    return addNamedMesh(name, [&] {
        return CGeometryCreator::createTerrainMesh(texture, heightmap, stretchSize, maxHeight,
                                                   Driver, defaultVertexBlockSize, false);
    });
}

IAnimatedMesh* CSceneManager::addArrowMesh(const c8* name, video::SColor vtxColor0,
                                           video::SColor vtxColor1, u32 tesselationCylinder,
                                           u32 tesselationCone, f32 height, f32 cylinderHeight,
                                           f32 width0, f32 width1)
{
    return addNamedMesh(name, [&] {
        return CGeometryCreator::createArrowMesh(tesselationCylinder, tesselationCone, height,
                                                 cylinderHeight, width0, width1, vtxColor0,
                                                 vtxColor1);
    });
}

IAnimatedMesh* CSceneManager::addSphereMesh(const c8* name, f32 radius, u32 polyCountX,
                                            u32 polyCountY)
{
    return addNamedMesh(
        name, [&] { return CGeometryCreator::createSphereMesh(radius, polyCountX, polyCountY); });
}

ISceneNodeAnimator* CSceneManager::createRotationAnimator(const core::vector3df& rotation)
{
    return VIZ_NEW CSceneNodeAnimatorRotation(os::Timer::getTime(), core::quaternion(rotation));
}

ISceneNodeAnimator* CSceneManager::createFlyCircleAnimator(const core::vector3df& center,
                                                           f32 radius, f32 speed,
                                                           const core::vector3df& direction)
{
    return VIZ_NEW CSceneNodeAnimatorFlyCircle(os::Timer::getTime(), center, radius, speed,
                                               direction);
}

ISceneNodeAnimator* CSceneManager::createFlyStraightAnimator(const core::vector3df& startPoint,
                                                             const core::vector3df& endPoint,
                                                             u32 timeForWay, bool loop)
{
    return VIZ_NEW CSceneNodeAnimatorFlyStraight(startPoint, endPoint, timeForWay, loop,
                                                 os::Timer::getTime());
}

ISceneNodeAnimator*
CSceneManager::createTextureAnimator(const core::array<video::ITexture*>& textures,
                                     s32 timePerFrame, bool loop)
{
    return VIZ_NEW CSceneNodeAnimatorTexture(textures, timePerFrame, loop, os::Timer::getTime());
}

ISceneNodeAnimator* CSceneManager::createDeleteAnimator(u32 timeMs)
{
    return VIZ_NEW CSceneNodeAnimatorDelete(this, os::Timer::getTime() + timeMs);
}

ISceneNodeAnimatorCollisionResponse* CSceneManager::createCollisionResponseAnimator(
    ITriangleSelector* world, ISceneNode* sceneNode, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation,
    f32 slidingValue)
{
    return VIZ_NEW CSceneNodeAnimatorCollisionResponse(this, world, sceneNode, ellipsoidRadius,
                                                       gravityPerSecond, ellipsoidTranslation,
                                                       slidingValue);
}

ISceneNodeAnimator*
CSceneManager::createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
                                          f32 speed, f32 tightness)
{
    return VIZ_NEW CSceneNodeAnimatorFollowSpline(static_cast<u32>(startTime), points, speed,
                                                  tightness);
}

ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
    if (!mesh || !node)
        return nullptr;
    return VIZ_NEW CTriangleSelector(mesh, node);
}

ITriangleSelector* CSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode* node)
{
    if (!node)
        return nullptr;
    return VIZ_NEW CTriangleBBSelector(node);
}

ITriangleSelector* CSceneManager::createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                                s32 minimalPolysPerNode)
{
    if (!mesh || !node)
        return nullptr;
    return VIZ_NEW COctTreeTriangleSelector(mesh, node, minimalPolysPerNode);
}

IMetaTriangleSelector* CSceneManager::createMetaTriangleSelector()
{
    return VIZ_NEW CMetaTriangleSelector();
}

ITriangleSelector* CSceneManager::createTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD)
{
    if (!node)
        return nullptr;
    return VIZ_NEW CTerrainTriangleSelector(node, LOD);
}

// Factories ------------------------------------------------------------------

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd)
{
    if (!factoryToAdd)
        return;
    factoryToAdd->grab();
    SceneNodeFactoryList.push_back(factoryToAdd);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(u32 index)
{
    return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
    if (!factoryToAdd)
        return;
    factoryToAdd->grab();
    SceneNodeAnimatorFactoryList.push_back(factoryToAdd);
}

ISceneNodeAnimatorFactory* CSceneManager::getSceneNodeAnimatorFactory(u32 index)
{
    return index < SceneNodeAnimatorFactoryList.size() ? SceneNodeAnimatorFactoryList[index]
                                                       : nullptr;
}

const c8* CSceneManager::getSceneNodeTypeName(ESCENE_NODE_TYPE type)
{
    for (u32 i = SceneNodeFactoryList.size(); i-- > 0;)
        if (const c8* name = SceneNodeFactoryList[i]->getCreateableSceneNodeTypeName(type))
            return name;
    return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent)
{
    for (u32 i = SceneNodeFactoryList.size(); i-- > 0;)
        if (ISceneNode* node = SceneNodeFactoryList[i]->addSceneNode(sceneNodeTypeName, parent))
            return node;
    return nullptr;
}

const c8* CSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const
{
    for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
        if (const c8* name =
                SceneNodeAnimatorFactoryList[i]->getCreateableSceneNodeAnimatorTypeName(type))
            return name;
    return nullptr;
}

// Scene files ----------------------------------------------------------------

namespace
{

const wchar_t* const SceneElement = L"viz_scene";
const wchar_t* const NodeElement = L"node";
const wchar_t* const AttributesElement = L"attributes";
const wchar_t* const MaterialsElement = L"materials";
const wchar_t* const AnimatorsElement = L"animators";
const wchar_t* const UserDataElement = L"userData";
// Deeper trees are skipped so that reading never runs out of stack.
const u32 MaxSceneDepth = 256;

bool named(io::IXMLReader* reader, const wchar_t* name)
{
    const wchar_t* nodeName = reader->getNodeName();
    return nodeName && core::stringw(nodeName) == name;
}

bool isStart(io::IXMLReader* reader, const wchar_t* name)
{
    return reader->getNodeType() == io::EXN_ELEMENT && named(reader, name);
}

bool isEnd(io::IXMLReader* reader, const wchar_t* name)
{
    return reader->getNodeType() == io::EXN_ELEMENT_END && named(reader, name);
}

// A new attribute list holding the element the reader is on.
io::IAttributes* readAttributeList(io::IXMLReader* reader, video::IVideoDriver* driver,
                                   bool currentElementOnly)
{
    io::CAttributes* attributes = new io::CAttributes(driver);
    attributes->read(reader, currentElementOnly);
    return attributes;
}

// Reads past the end of the element the reader is on. The reader reports a
// self-closing element's end as an end tag of its own.
void skipElement(io::IXMLReader* reader)
{
    u32 open = 1;
    while (open && reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT)
            ++open;
        else if (reader->getNodeType() == io::EXN_ELEMENT_END)
            --open;
    }
}

} // namespace

bool CSceneManager::saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
    io::IWriteFile* file = FileSystem ? FileSystem->createAndWriteFile(filename, false) : nullptr;
    if (!file)
        return false;
    const bool written = saveScene(file, userDataSerializer);
    file->drop();
    return written;
}

bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer)
{
    io::IXMLWriter* writer = file && FileSystem ? FileSystem->createXMLWriter(file) : nullptr;
    if (!writer)
        return false;
    writer->writeXMLHeader();
    writeSceneNode(writer, this, userDataSerializer);
    writer->drop();
    return true;
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
                                   ISceneUserDataSerializer* userDataSerializer)
{
    if (!writer || !node || node->isDebugObject())
        return;

    const wchar_t* elementName = SceneElement;
    if (node == this) {
        writer->writeElement(elementName, false);
    } else {
        elementName = NodeElement;
        const c8* typeName = getSceneNodeTypeName(node->getType());
        const core::stringw type(typeName ? typeName : "");
        writer->writeElement(elementName, false, L"type", type.c_str());
    }
    writer->writeLineBreak();
    writer->writeLineBreak();

    io::CAttributes* attributes = new io::CAttributes(Driver);
    node->serializeAttributes(attributes);
    if (attributes->getAttributeCount()) {
        attributes->write(writer);
        writer->writeLineBreak();
    }

    if (node->getMaterialCount() && Driver) {
        writer->writeElement(MaterialsElement);
        writer->writeLineBreak();
        for (u32 i = 0; i < node->getMaterialCount(); ++i) {
            const video::SMaterial* material = node->getMaterial(i);
            io::IAttributes* list =
                material ? Driver->createAttributesFromMaterial(*material) : nullptr;
            if (list) {
                list->write(writer);
                list->drop();
            }
        }
        writer->writeClosingTag(MaterialsElement);
        writer->writeLineBreak();
    }

    const core::array<ISceneNodeAnimator*>& animators = node->getAnimators();
    if (!animators.empty()) {
        writer->writeElement(AnimatorsElement);
        writer->writeLineBreak();
        for (u32 i = 0; i < animators.size(); ++i) {
            attributes->clear();
            const c8* typeName = getAnimatorTypeName(animators[i]->getType());
            attributes->addString("Type", typeName ? typeName : "");
            animators[i]->serializeAttributes(attributes);
            attributes->write(writer);
        }
        writer->writeClosingTag(AnimatorsElement);
        writer->writeLineBreak();
    }
    attributes->drop();

    if (userDataSerializer) {
        if (io::IAttributes* userData = userDataSerializer->collectUserData(node)) {
            writer->writeLineBreak();
            writer->writeElement(UserDataElement);
            writer->writeLineBreak();
            userData->write(writer);
            writer->writeClosingTag(UserDataElement);
            writer->writeLineBreak();
            writer->writeLineBreak();
            userData->drop();
        }
    }

    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        writeSceneNode(writer, children[i], userDataSerializer);

    writer->writeClosingTag(elementName);
    writer->writeLineBreak();
    writer->writeLineBreak();
}

bool CSceneManager::loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
    io::IReadFile* file =
        FileSystem && filename ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open scene file", filename ? filename : "", ELL_ERROR);
        return false;
    }
    const bool loaded = loadScene(file, userDataSerializer);
    file->drop();
    return loaded;
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer)
{
    if (!file) {
        os::Printer::log("Unable to open scene file", ELL_ERROR);
        return false;
    }
    io::IXMLReader* reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
    if (!reader) {
        os::Printer::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }

    const bool createInstances = Parameters->getAttributeAsBool("COLLADA_CreateSceneInstances");
    Parameters->setAttribute("COLLADA_CreateSceneInstances", false);
    while (reader->read())
        readSceneNode(reader, nullptr, userDataSerializer);
    Parameters->setAttribute("COLLADA_CreateSceneInstances", createInstances);
    reader->drop();
    return true;
}

void CSceneManager::readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
                                  ISceneUserDataSerializer* userDataSerializer, u32 depth)
{
    // Only elements have content; text and the like between them is passed over.
    if (!reader || reader->getNodeType() != io::EXN_ELEMENT)
        return;

    // The scene element stands for the root only at the top of the file.
    ISceneNode* node = nullptr;
    if (!parent && depth == 0 && named(reader, SceneElement)) {
        node = this;
    } else if (parent && named(reader, NodeElement)) {
        const core::stringc type(reader->getAttributeValueSafe(L"type"));
        for (u32 i = SceneNodeFactoryList.size(); i-- > 0 && !node;)
            node = SceneNodeFactoryList[i]->addSceneNode(type.c_str(), parent);
        if (!node)
            os::Printer::log("Could not create scene node of unknown type", type.c_str(),
                             ELL_INFORMATION);
    }

    // A self-closing element is closed by the end tag the reader reports for it.
    while (reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT_END) {
            if (named(reader, NodeElement) || named(reader, SceneElement))
                break;
            continue;
        }
        if (reader->getNodeType() != io::EXN_ELEMENT)
            continue;
        if (named(reader, AttributesElement)) {
            io::IAttributes* attributes = readAttributeList(reader, Driver, true);
            if (node)
                node->deserializeAttributes(attributes);
            attributes->drop();
        } else if (named(reader, MaterialsElement)) {
            readMaterials(reader, node);
        } else if (named(reader, AnimatorsElement)) {
            readAnimators(reader, node);
        } else if (named(reader, UserDataElement)) {
            readUserData(reader, node, userDataSerializer);
        } else if (named(reader, NodeElement) || named(reader, SceneElement)) {
            if (depth < MaxSceneDepth) {
                readSceneNode(reader, node, userDataSerializer, depth + 1);
            } else {
                os::Printer::log("Scene nodes nested too deeply, skipping a node", ELL_WARNING);
                skipElement(reader);
            }
        } else {
            const core::stringc name(reader->getNodeName());
            os::Printer::log("Found unknown element in virirore scene file", name.c_str(),
                             ELL_INFORMATION);
        }
    }

    if (node && userDataSerializer)
        userDataSerializer->notifyNodeLoaded(node);
}

void CSceneManager::readMaterials(io::IXMLReader* reader, ISceneNode* node)
{
    u32 index = 0;
    while (reader->read()) {
        if (isEnd(reader, MaterialsElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        video::SMaterial* material =
            node && index < node->getMaterialCount() ? node->getMaterial(index) : nullptr;
        if (material && Driver)
            Driver->fillMaterialStructureFromAttributes(*material, attributes);
        attributes->drop();
        ++index;
    }
}

void CSceneManager::readAnimators(io::IXMLReader* reader, ISceneNode* node)
{
    while (reader->read()) {
        if (isEnd(reader, AnimatorsElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        if (node) {
            const core::stringc type = attributes->getAttributeAsString("Type");
            ISceneNodeAnimator* animator = nullptr;
            for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size() && !animator; ++i)
                animator =
                    SceneNodeAnimatorFactoryList[i]->createSceneNodeAnimator(type.c_str(), node);
            if (animator) {
                animator->deserializeAttributes(attributes);
                animator->drop();
            }
        }
        attributes->drop();
    }
}

void CSceneManager::readUserData(io::IXMLReader* reader, ISceneNode* node,
                                 ISceneUserDataSerializer* userDataSerializer)
{
    while (reader->read()) {
        if (isEnd(reader, UserDataElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        if (node && userDataSerializer)
            userDataSerializer->applyLoadedUserData(node, attributes);
        attributes->drop();
    }
}

IMeshWriter* CSceneManager::createMeshWriter(EMESH_WRITER_TYPE type)
{
    return type == EMWT_COLLADA ? new CColladaMeshWriter(Driver, FileSystem) : nullptr;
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
    grabIf(camera);
    dropIf(ActiveCamera);
    ActiveCamera = camera;
}

void CSceneManager::update(f32 timeStep, bool onlyUpdateTime)
{
    if (timeStep == -123456.0f)
        SceneTime = static_cast<f32>(os::Timer::getTime());
    else
        SceneTime += timeStep;
    // Times outside the clock's range saturate.
    u32 time = 0;
    if (SceneTime >= 4294967040.0f)
        time = 0xFFFFFF00u;
    else if (SceneTime > 0.0f)
        time = static_cast<u32>(SceneTime);
    if (onlyUpdateTime)
        OnUpdateTime(time);
    else
        OnAnimate(time);
}

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
    if (!node)
        return;
    node->grab();
    DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
    if (DeletionList.empty())
        return;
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

    setPosition(core::vector3df(0, 0, 0));
    setRotation(core::quaternion());
    setScale(core::vector3df(1, 1, 1));
    IsVisible = 1;
    AutomaticCullingState = EAC_BOX;
    Flags &= ~static_cast<u32>(ESNF_DEBUG_OBJECT);
    DebugDataVisible = 0;
    updateAbsolutePosition(false);
}

// Registration and drawing ---------------------------------------------------

void CSceneManager::appendSolid(ISceneNode* node, void* renderData, video::SMaterial* material,
                                s32 layer)
{
    if (layer == OwnLayer)
        layer = node->getRenderingLayer();
    SolidNodeList.push_back(SDefaultNodeEntry{node, renderData, material, layer});
}

void CSceneManager::appendTransparent(ISceneNode* node, void* renderData,
                                      video::SMaterial* material, const core::vector3df* position,
                                      s32 layer)
{
    if (layer == OwnLayer)
        layer = node->getRenderingLayer();
    const core::vector3df at = position ? *position : node->getAbsolutePosition();
    const f32 key = at.getDistanceFromSQ(CamWorldPos) + node->getCameraOffset();
    TransparentNodeList.push_back(STransparentNodeEntry{node, renderData, material, layer, key});
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, video::SMaterial* material,
                                             void* renderData, E_SCENE_NODE_RENDER_PASS pass,
                                             const core::vector3df* position, s32 layer)
{
    ++Stats.Calls;
    bool accepted = false;
    if (!node)
        pass = ESNRP_NONE;
    switch (pass) {
    case ESNRP_CAMERA: {
        accepted = true;
        for (u32 i = 0; i < CameraList.size(); ++i)
            if (CameraList[i].Node == node)
                accepted = false;
        if (accepted)
            CameraList.push_back(SUnsortedNodeEntry{node, renderData});
        break;
    }
    case ESNRP_LIGHT: {
        const core::vector3df d = node->getAbsolutePosition() - CamWorldPos;
        const core::vector3df extent = node->getBoundingBox().getExtent();
        const f64 distance =
            static_cast<f64>(d.X) * d.X + static_cast<f64>(d.Y) * d.Y + static_cast<f64>(d.Z) * d.Z;
        const f64 diagonal = static_cast<f64>(extent.X) * extent.X +
                             static_cast<f64>(extent.Y) * extent.Y +
                             static_cast<f64>(extent.Z) * extent.Z;
        LightList.push_back(SDistanceNodeEntry{node, renderData, distance - diagonal * 0.5});
        accepted = true;
        break;
    }
    case ESNRP_SKY_BOX:
        SkyBoxList.push_back(SUnsortedNodeEntry{node, renderData});
        accepted = true;
        break;
    case ESNRP_AUTOMATIC:
        if (isCulled(node))
            break;
        accepted = true;
        if (material && !TransparentAsSolid && Driver) {
            video::IMaterialRenderer* renderer =
                Driver->getMaterialRenderer(static_cast<u32>(material->MaterialType));
            if (renderer && renderer->isTransparent()) {
                appendTransparent(node, renderData, material, position, layer);
                break;
            }
        }
        appendSolid(node, renderData, material, layer);
        break;
    case ESNRP_SOLID:
        if (isCulled(node))
            break;
        appendSolid(node, renderData, material, layer);
        accepted = true;
        break;
    case ESNRP_SHADOW:
        if (isCulled(node))
            break;
        ShadowNodeList.push_back(SUnsortedNodeEntry{node, renderData});
        accepted = true;
        break;
    case ESNRP_TRANSPARENT:
        if (isCulled(node))
            break;
        if (TransparentAsSolid)
            appendSolid(node, renderData, material, layer);
        else
            appendTransparent(node, renderData, material, position, layer);
        accepted = true;
        break;
    default:
        break;
    }
    if (!accepted)
        ++Stats.Culled;
    return accepted;
}

bool CSceneManager::isBoxCulled(const core::aabbox3df& box, s32 cullingType,
                                bool withThreePlanes) const
{
    if (!ActiveCamera)
        return false;
    const SViewFrustum* frustum = ActiveCamera->getViewFrustum();
    const bool boxTest = cullingType == EAC_BOX || cullingType == EAC_FRUSTUM_BOX ||
                         (withThreePlanes && cullingType == EAC_FRUSTUM_BOX_3);
    if (!boxTest)
        return false;
    if (!box.intersectsWithBox(frustum->boundingBox))
        return true;
    if (cullingType == EAC_BOX)
        return false;

    static const u32 allPlanes[] = {SViewFrustum::VF_FAR_PLANE,    SViewFrustum::VF_NEAR_PLANE,
                                    SViewFrustum::VF_LEFT_PLANE,   SViewFrustum::VF_RIGHT_PLANE,
                                    SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_TOP_PLANE};
    static const u32 threePlanes[] = {SViewFrustum::VF_LEFT_PLANE, SViewFrustum::VF_RIGHT_PLANE,
                                      SViewFrustum::VF_FAR_PLANE};
    const bool three = cullingType == EAC_FRUSTUM_BOX_3;
    const u32* planes = three ? threePlanes : allPlanes;
    const u32 count = three ? 3 : 6;
    for (u32 i = 0; i < count; ++i) {
        const core::plane3df& plane = frustum->planes[planes[i]];
        // The corner lying furthest against the normal.
        const core::vector3df corner(plane.Normal.X >= 0 ? box.MinEdge.X : box.MaxEdge.X,
                                     plane.Normal.Y >= 0 ? box.MinEdge.Y : box.MaxEdge.Y,
                                     plane.Normal.Z >= 0 ? box.MinEdge.Z : box.MaxEdge.Z);
        if (plane.Normal.dotProduct(corner) + plane.D > 0)
            return true;
    }
    return false;
}

bool CSceneManager::isCulled(const ISceneNode* node) const
{
    if (!CullingEnabled || !ActiveCamera)
        return false;
    return isBoxCulled(node->getTransformedBoundingBox(), node->getAutomaticCulling(), true);
}

bool CSceneManager::isCulled(const core::aabbox3df& box, E_CULLING_TYPE cullingType) const
{
    return isBoxCulled(box, cullingType, false);
}

ISceneNode* CSceneManager::getCurrentRenderedNode(void** renderData, s32* layer) const
{
    if (renderData)
        *renderData = CurrentRendered.RenderData;
    if (layer)
        *layer = CurrentRendered.Layer;
    return CurrentRendered.Node;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** renderData, s32* layer) const
{
    if (renderData)
        *renderData = NextRendered.RenderData;
    if (layer)
        *layer = NextRendered.Layer;
    return NextRendered.Node;
}

template <class T> void CSceneManager::drawList(core::array<T>& list, E_SCENE_NODE_RENDER_PASS pass)
{
    CurrentRenderPass = pass;
    const u32 count = list.size();
    // A zero entry after the last lets a node look at the next one unchecked.
    list.push_back(T{});
    for (u32 i = 0; i < count; ++i) {
        const T entry = list[i];
        const T& next = list[i + 1];
        CurrentRendered = SRenderedEntry{entry.Node, entry.RenderData, layerOf(entry)};
        NextRendered = SRenderedEntry{next.Node, next.RenderData, layerOf(next)};
        entry.Node->render(entry.RenderData);
    }
    CurrentRendered = SRenderedEntry{nullptr, nullptr, 0};
    NextRendered = SRenderedEntry{nullptr, nullptr, 0};
    list.set_used(0);
}

void CSceneManager::drawAll(ISceneNode* root)
{
    if (!Driver)
        return;

    Parameters->setAttribute("drawn", 0);
    Driver->setOption(video::EVDO_TRANSPARENT_DEPTH_WRITE,
                      Parameters->getAttributeAsBool("Allow_ZWrite_On_Transparent"));

    CamWorldPos.set(0, 0, 0);
    if (ActiveCamera) {
        ActiveCamera->OnRegisterSceneNode();
        CamWorldPos = ActiveCamera->getAbsolutePosition();
    }
    (root ? root : this)->OnRegisterSceneNode();

    drawList(CameraList, ESNRP_CAMERA);

    Driver->deleteAllDynamicLights();
    Driver->setAmbientLight(AmbientLight);
    if (LightList.size() > 1)
        LightList.sort();
    const u32 maxLights = Driver->getMaximalDynamicLightAmount();
    if (LightList.size() > maxLights)
        LightList.set_used(maxLights);
    drawList(LightList, ESNRP_LIGHT);

    drawList(SkyBoxList, ESNRP_SKY_BOX);

    Driver->setOption(video::EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW, true);
    if (SolidNodeList.size() > 1)
        SolidNodeList.sort();
    drawList(SolidNodeList, ESNRP_SOLID);
    Driver->setOption(video::EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW, false);

    drawList(ShadowNodeList, ESNRP_SHADOW);

    if (TransparentNodeList.size() > 1)
        TransparentNodeList.sort();
    drawList(TransparentNodeList, ESNRP_TRANSPARENT);

    clearDeletionList();

    CurrentRenderPass = ESNRP_NONE;
    Parameters->setAttribute("calls", static_cast<s32>(Stats.Calls));
    Parameters->setAttribute("culled", static_cast<s32>(Stats.Culled));
    resetRenderStats();
}

} // namespace scene
} // namespace viz
