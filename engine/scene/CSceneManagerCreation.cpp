/*
 * Creates scene nodes, named meshes, animators, triangle selectors and mesh writers for the scene
 * manager, and keeps the factory lists used to look up node and animator types. Methods that add a
 * node construct it and pass it to adopt, which attaches it to the given parent or, if that is
 * null, to the manager itself. Generated meshes go through addNamedMesh, which leaves ownership
 * with the mesh cache. The create methods attach nothing; the caller receives the reference that
 * came with construction and must release it. Several methods return null when a mesh, font, node
 * or file they depend on is absent.
 */
#include "engine/scene/CSceneManager.h"

#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CCameraTargetTrackerSceneNode.h"
#include "engine/scene/CColladaMeshWriter.h"
#include "engine/scene/CCubeSceneNode.h"
#include "engine/scene/CDummyTransformationSceneNode.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CParticleSystemSceneNode.h"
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
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

// Creation -------------------------------------------------------------------

void CSceneManager::adopt(ISceneNode* parent, ISceneNode* node)
{
    (parent ? parent : this)->addChild(node);
    // The parent holds its own reference once addChild has returned, so the one from construction
    // is given up here. Dropping first would take a new node's count to zero and destroy it before
    // it was attached. Callers go on using the pointer after this, which relies on the parent
    // keeping the child.
    node->drop();
}

// The returned pointer is borrowed from the scene graph, as with the other methods here that add a
// node. A caller that needs the node to outlive its removal from the scene must grab it, and one
// that has not grabbed it must not drop it.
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
    // The one polyCount fills both subdivision arguments, so 16 asks for 16 by 16. Uneven counts
    // are possible through addSphereMesh, which takes the two separately.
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
    // A null mesh is refused unless the caller explicitly accepts a node without one. The test
    // comes before construction, so a refusal leaves the scene unchanged.
    if (!mesh && !alsoAddIfMeshPointerZero)
        return nullptr;
    // This constructor is given a quaternion, so the rotation vector is converted here. The cube
    // and sphere nodes above receive the vector as it is.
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
    // There is no flag to override this, unlike the mesh node methods above: without a mesh no
    // water node is made, and the caller has to be ready for null.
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
    // An animated mesh with no frames counts as missing, because there would be no frame 0 to take
    // from it. The null test stands before getFrameCount so that the call is not made through a
    // null pointer.
    if (!alsoAddIfMeshPointerZero && (!mesh || !mesh->getFrameCount()))
        return nullptr;
    // Only the mesh for frame 0 goes into the tree; later frames play no part. A null mesh gets
    // this far only when the flag is set. The conditional expression has type IMesh*, even for the
    // null case, and that is what selects the other overload instead of calling this one again.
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
    // When the flag let a null mesh through, the node stays in the scene with no tree built by
    // this method.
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
    // A new camera takes over as the active one at once. Code that adds a second camera without
    // wanting to switch to it has to remember the previous active camera and set it again
    // afterwards.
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

// Shared path for the Maya and FPS cameras. It takes over the reference the animator was created
// with, so callers pass a fresh animator and do not drop it themselves. The animator must not be
// null, since it is dropped without a test.
ICameraSceneNode* CSceneManager::addAnimatedCamera(ISceneNode* parent, s32 id,
                                                   ISceneNodeAnimator* animator)
{
    // The camera starts at the origin looking along positive Z. Going through addCameraSceneNode
    // also makes it the active camera, so that step is not repeated here.
    ICameraSceneNode* camera =
        addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
    camera->addAnimator(animator);
    // The camera keeps its own reference after addAnimator, so the creation reference can go. In
    // the opposite order the animator would be destroyed before the camera had hold of it.
    animator->drop();
    return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed,
                                                        f32 zoomSpeed, f32 translationSpeed, s32 id)
{
    // The new animator is not stored in a local variable because addAnimatedCamera releases the
    // creation reference. A drop here as well would release one reference too many.
    return addAnimatedCamera(
        parent, id,
        new CSceneNodeAnimatorCameraMaya(CursorControl, rotateSpeed, zoomSpeed, translationSpeed));
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed,
                                                       f32 moveSpeed, s32 id, SKeyMap* keyMapArray,
                                                       s32 keyMapSize, bool noVerticalMovement,
                                                       f32 jumpSpeed)
{
    // The count is forced to 0 when there is no array or the size is not positive, so the animator
    // is not told to read entries that do not exist. With a size of -1 the cast alone would give
    // 4294967295; the test yields 0 instead. A valid array of 5 entries passes through as 5.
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
    // Without a file system or a file name no open is attempted, and the null that results is
    // treated just like a file that failed to open.
    io::IReadFile* file = FileSystem && heightMapFileName
                              ? FileSystem->createAndOpenFile(heightMapFileName)
                              : nullptr;
    // With the flag set, a missing file is not an error: nothing is logged here and the null file
    // goes on to the other overload, which accepts it under the same flag.
    if (!file && !addAlsoIfHeightmapEmpty) {
        os::Printer::log("Could not load terrain, because file could not be opened.",
                         heightMapFileName ? heightMapFileName : "", ELL_ERROR);
        return nullptr;
    }
    ITerrainSceneNode* terrain =
        addTerrainSceneNode(file, parent, id, position, rotation, scale, vertexColor, maxLOD,
                            patchSize, smoothFactor, addAlsoIfHeightmapEmpty);
    // The reference from createAndOpenFile belongs to this method, so it is released whether or
    // not a terrain came back. This must stay after the call above, which reads from the file.
    if (file)
        file->drop();
    return terrain;
}

ITerrainSceneNode* CSceneManager::addTerrainSceneNode(
    io::IReadFile* heightMapFile, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, video::SColor vertexColor,
    s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
    // This test serves callers that pass an open file directly. The overload taking a file name
    // has already returned in this case, so the error is not logged twice for one request.
    if (!heightMapFile && !addAlsoIfHeightmapEmpty) {
        os::Printer::log("Could not load terrain, because file could not be opened.", ELL_ERROR);
        return nullptr;
    }
    CTerrainSceneNode* node = new CTerrainSceneNode(FileSystem, id, maxLOD, patchSize, position,
                                                    core::quaternion(rotation), scale);
    adopt(parent, node);
    // The load is the left operand so that it runs whatever the flag says; swapping the operands
    // would skip loading whenever the flag is set. The flag only decides whether a failed load is
    // accepted. If it is true and the file is null, loadHeightMap is still called, so it has to
    // cope with a null file.
    if (!node->loadHeightMap(heightMapFile, vertexColor, smoothFactor) &&
        !addAlsoIfHeightmapEmpty) {
        // The node was attached before loading, so a failed load has to take it out of the scene
        // again. adopt has already given up the creation reference, which means removal can
        // destroy the node; the pointer must not be used after this, and null is returned in its
        // place.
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
    // The font is tested before anything is built, so a null one leaves the scene as it was. The
    // billboard variant below keeps the same rule.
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

// Common path for the generated meshes: looks the name up in the cache and calls build only if it
// is new. build must return either null or a mesh whose creation reference this method may
// release. The result is borrowed from the cache, so callers do not drop it.
template <class Build> IAnimatedMesh* CSceneManager::addNamedMesh(const c8* name, Build&& build)
{
    if (!name)
        return nullptr;
    // The name alone decides a match; the shape parameters are not compared. If addSphereMesh is
    // called with the name "ball" and radius 5, then again with "ball" and radius 10, the second
    // call returns the radius 5 mesh and its build step does not run. A different shape needs a
    // different name.
    if (MeshCache->isMeshLoaded(name))
        return MeshCache->getMeshByFilename(name);
    // A build that yields null leaves the cache untouched, so a later call with the same name
    // tries again.
    IMesh* mesh = build();
    if (!mesh)
        return nullptr;
    SAnimatedMesh* animated = new SAnimatedMesh(mesh);
    // The animated wrapper holds its own reference to the mesh, so the one received from build is
    // released. From here on the mesh lives as long as its wrapper does.
    mesh->drop();
    MeshCache->addMesh(name, animated);
    // After addMesh the cache keeps the wrapper alive, which is why the pointer can still be
    // returned after this drop. It stays valid only while the cache, or someone who has grabbed
    // it, holds the mesh.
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
    // Capturing by reference works because addNamedMesh runs the lambda before it returns or not
    // at all. If the build were ever stored and run later, these parameters would be gone by then.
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
    // The texture and heightmap are used only when the name is new. Passing a changed heightmap
    // under a cached name returns the earlier terrain mesh.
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
    // The colours come first in this method but last in the creator's argument list. The two
    // tesselation counts share a type, as do the four sizes, so a mix-up within either group would
    // still compile; check the order by hand when changing it.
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
    // The current timer value is stored as the start time, so motion is measured from creation and
    // not from the moment the animator is attached to a node. The circle, straight and texture
    // animators below are given the same clock reading.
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
    // The delay is turned into an absolute time on the engine timer: with the timer at 5000 and
    // timeMs at 2000, the animator is given 7000. The countdown therefore starts at creation, even
    // if the animator is attached later.
    return VIZ_NEW CSceneNodeAnimatorDelete(this, os::Timer::getTime() + timeMs);
}

ISceneNodeAnimatorCollisionResponse* CSceneManager::createCollisionResponseAnimator(
    ITriangleSelector* world, ISceneNode* sceneNode, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation,
    f32 slidingValue)
{
    // Passing sceneNode does not attach the animator to it in this method; the caller still has to
    // add the animator to the node and then drop its own reference.
    return VIZ_NEW CSceneNodeAnimatorCollisionResponse(this, world, sceneNode, ellipsoidRadius,
                                                       gravityPerSecond, ellipsoidTranslation,
                                                       slidingValue);
}

ISceneNodeAnimator*
CSceneManager::createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
                                          f32 speed, f32 tightness)
{
    // The start time comes from the caller here, not from the timer as in the other animators, so
    // it must be on the same time base as os::Timer if it is to line up with them.
    return VIZ_NEW CSceneNodeAnimatorFollowSpline(static_cast<u32>(startTime), points, speed,
                                                  tightness);
}

ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
    // Both inputs are required, and null is returned before anything is allocated. The selector is
    // not assigned to the node here; the caller does that and holds the creation reference until
    // it drops it.
    if (!mesh || !node)
        return nullptr;
    return VIZ_NEW CTriangleSelector(mesh, node);
}

ITriangleSelector* CSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode* node)
{
    // No mesh is asked for, since this selector is built from the node alone. That makes it usable
    // for nodes whose mesh the caller does not have.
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
    // With no input to test, this is the one selector method here that has no path returning null.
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
    // The list keeps a raw pointer, so it needs a reference of its own; the caller may drop the
    // factory after registering it. Duplicates are not filtered: registering one factory twice
    // stores two entries and takes two references, and each has to be released.
    factoryToAdd->grab();
    SceneNodeFactoryList.push_back(factoryToAdd);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(u32 index)
{
    // An index equal to the size is already out of range: with 2 factories, 0 and 1 return an
    // entry and 2 returns null. The pointer is borrowed from the list, so the caller does not drop
    // it.
    return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
    if (!factoryToAdd)
        return;
    // Follows the same ownership rule as the node factories: one reference taken for each entry in
    // the list.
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
    // Searches from the newest factory to the oldest, so a later registration can override an
    // earlier one for the same type. The index is unsigned and is lowered inside the condition:
    // with 3 factories the body sees 2, 1 and 0, and with none the test 0 > 0 fails at once.
    // Writing it as i >= 0 would never end.
    for (u32 i = SceneNodeFactoryList.size(); i-- > 0;)
        if (const c8* name = SceneNodeFactoryList[i]->getCreateableSceneNodeTypeName(type))
            return name;
    return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent)
{
    // A factory declines a type by returning null, and the next older one is then asked. The
    // factory attaches the node itself: adopt is not called here, and a null parent is passed on
    // without being replaced by the manager.
    for (u32 i = SceneNodeFactoryList.size(); i-- > 0;)
        if (ISceneNode* node = SceneNodeFactoryList[i]->addSceneNode(sceneNodeTypeName, parent))
            return node;
    return nullptr;
}

const c8* CSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const
{
    // This search runs from the oldest factory to the newest, the reverse of the node lookups
    // above. If factories A and B, registered in that order, both name a type, A's name is
    // returned here, while getSceneNodeTypeName would give B's.
    for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
        if (const c8* name =
                SceneNodeAnimatorFactoryList[i]->getCreateableSceneNodeAnimatorTypeName(type))
            return name;
    return nullptr;
}

IMeshWriter* CSceneManager::createMeshWriter(EMESH_WRITER_TYPE type)
{
    // COLLADA is the one type handled; other values give null, so the result must be tested before
    // use. The writer is not kept by the manager, and the caller has to drop it.
    return type == EMWT_COLLADA ? new CColladaMeshWriter(Driver, FileSystem) : nullptr;
}

} // namespace scene
} // namespace viz
