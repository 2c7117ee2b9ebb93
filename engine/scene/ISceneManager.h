/*
 * Declares the abstract interface through which a program builds, animates, queries and draws a
 * scene. Meshes come from getMesh() or the mesh-making add operations, and the node-making ones
 * place them in the tree. In each frame update() advances the clock and animates, then drawAll()
 * has the nodes register their entries for the passes, draws them, and finally removes the nodes
 * queued for deletion. The active camera is shared state: culling, events and screen rays depend
 * on it. Most engine types are only declared here, so callers include the headers of those they
 * use.
 */
#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/dimension2d.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "engine/scene/ESceneNodeAnimatorTypes.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{

// A declaration is enough because events are passed by reference and key maps by pointer; code
// that reads their members needs the full definitions.
struct SEvent;
struct SKeyMap;

namespace gui
{
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace io
{
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io
namespace video
{
class IImage;
class ITexture;
class IVideoDriver;
// Used through a pointer only, unlike SColor, which is passed by value and built in default
// arguments and therefore needs its header above.
class SMaterial;
} // namespace video

namespace scene
{

namespace quake3
{
struct SShader;
}

// While these types are incomplete, the compiler knows no relation between them: turning an
// IMeshSceneNode* into an ISceneNode* needs the header of IMeshSceneNode.
class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IBillboardSceneNode;
class ICameraSceneNode;
class IDummyTransformationSceneNode;
class ILightSceneNode;
class IMesh;
class IMeshBuffer;
class IMeshCache;
class IMeshLoader;
class IMeshManipulator;
class IMeshSceneNode;
class IMeshWriter;
class IMetaTriangleSelector;
class IParticleSystemSceneNode;
class ISceneCollisionManager;
class ISceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorCollisionResponse;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;
class ITerrainSceneNode;
class ITextSceneNode;
class ITriangleSelector;

//! Patch sizes of a terrain node, in vertices along a side.
enum E_TERRAIN_PATCH_SIZE
{
    // Each size is a power of two plus one, so that a side can be halved repeatedly and still end
    // on existing vertices. ETPS_17 has 16 cells a side, which gives steps of 16, 8, 4, 2 and 1
    // cells: five densities, the same number as the default maxLOD. A new size should keep this
    // form.
    ETPS_9 = 9,
    ETPS_17 = 17,
    ETPS_33 = 33,
    ETPS_65 = 65,
    ETPS_129 = 129
};

//! Mesh writer type codes.
enum EMESH_WRITER_TYPE : u32
{
    // The fixed u32 base type lets the enum hold any four-character code, including one that is
    // not listed here. createMeshWriter() may answer null, so its result has to be checked.
    EMWT_COLLADA = MAKE_VIZ_ID('c', 'o', 'l', 'l')
};

//! The scene graph: its tree of nodes (the manager is its root), the active camera, the
//! render passes, the scene clock and the factories of nodes, animators and selectors.
//! Nodes made by the add operations belong to their parent; objects made by the create
//! operations carry one reference for the caller.
class ISceneManager : public virtual IReferenceCounted
{
public:
    // Virtual, so that destruction through an IReferenceCounted pointer reaches the implementing
    // class. The virtual inheritance above keeps a single reference count when an implementation
    // has a further base that also inherits IReferenceCounted virtually.
    ~ISceneManager() override {}

    //! The cached or newly loaded mesh, or null; not grabbed.
    virtual IAnimatedMesh* getMesh(const c8* filename) = 0;
    // The same contract for a file object. The overloads differ only in pointer type, so a bare
    // nullptr argument is ambiguous and does not compile.
    virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;

    //! The root of the loaded ".bdae" scene, attached nowhere, or null.
    virtual ISceneNode* loadColladaScene(const c8* filename) = 0;
    // As above, the result has no parent: until the caller attaches it, a drawAll() from the scene
    // root does not reach it.
    virtual ISceneNode* loadColladaScene(io::IReadFile* file) = 0;

    virtual IMeshCache* getMeshCache() = 0;
    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

    // The foot colour is one fifth opaque (alpha 51 of 255) and the tail has alpha 0, so by
    // default the light runs out into full transparency.
    virtual ISceneNode*
    addVolumeLightSceneNode(ISceneNode* parent = nullptr, s32 id = -1, u32 subdivU = 32,
                            u32 subdivV = 32, video::SColor foot = video::SColor(51, 0, 230, 180),
                            video::SColor tail = video::SColor(0, 0, 0, 0),
                            const core::vector3df& position = core::vector3df(0, 0, 0),
                            const core::vector3df& rotation = core::vector3df(0, 0, 0),
                            const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // Nodes added without an id share -1, so a search for -1 by getSceneNodeFromId() gives merely
    // the first of them in pre-order. Pass distinct ids to nodes that must be found again.
    virtual IMeshSceneNode*
    addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                     const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // A single signed polyCount sets the detail here, where addSphereMesh() takes separate
    // unsigned counts for X and Y.
    virtual IMeshSceneNode*
    addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = nullptr,
                       s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
                       const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // getMesh() may return null, and with alsoAddIfMeshPointerZero left false a null mesh adds no
    // node. Check the result before using it when the two calls are chained.
    virtual IAnimatedMeshSceneNode*
    addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1, 1, 1),
                             bool alsoAddIfMeshPointerZero = false) = 0;
    // The null-mesh flag comes last, so setting it means writing out the position, rotation and
    // scale too.
    virtual IMeshSceneNode*
    addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                     const core::vector3df& scale = core::vector3df(1, 1, 1),
                     bool alsoAddIfMeshPointerZero = false) = 0;
    // Height, speed and length of the waves are neighbouring f32 values, so a wrong order
    // compiles. There is no flag for a null mesh, unlike in addMeshSceneNode().
    virtual ISceneNode*
    addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight = 2.0f, f32 waveSpeed = 300.0f,
                             f32 waveLength = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // The default of 512 polygons per node is twice that of the IMesh overload. The static type of
    // the argument picks the overload and thus the default, so pass the number explicitly where
    // both routes must split a mesh alike.
    virtual ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr,
                                            s32 id = -1, s32 minimalPolysPerNode = 512,
                                            bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                            s32 minimalPolysPerNode = 256,
                                            bool alsoAddIfMeshPointerZero = false) = 0;
    // lookat is a point and not a direction. With the defaults the camera looks along +Z, but one
    // placed at (0, 0, 200) with lookat left alone faces back along -Z.
    virtual ICameraSceneNode*
    addCameraSceneNode(ISceneNode* parent = nullptr,
                       const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& lookat = core::vector3df(0, 0, 100), s32 id = -1) = 0;
    // The target is const: the camera may read the node through this pointer but not change it.
    virtual ICameraSceneNode*
    addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
                                   const core::vector3df& position = core::vector3df(0, 0, 0),
                                   const ISceneNode* target = nullptr, s32 id = -1) = 0;
    // Takes no position, and its id comes last. The speeds are signed; the default rotation speed
    // is negative, so passing a positive value also reverses the sense of turning.
    virtual ICameraSceneNode*
    addCameraSceneNodeMaya(ISceneNode* parent = nullptr, f32 rotateSpeed = -1500.0f,
                           f32 zoomSpeed = 200.0f, f32 translationSpeed = 1500.0f, s32 id = -1) = 0;
    // The array pointer carries no length, so keyMapArray and keyMapSize must be given together
    // and agree. The id stands before them here, while the other camera operations take it last.
    virtual ICameraSceneNode*
    addCameraSceneNodeFPS(ISceneNode* parent = nullptr, f32 rotateSpeed = 100.0f,
                          f32 moveSpeed = 500.0f, s32 id = -1, SKeyMap* keyMapArray = nullptr,
                          s32 keyMapSize = 0, bool noVerticalMovement = false,
                          f32 jumpSpeed = 0.0f) = 0;
    // The light colour is an SColorf with float channels, where 1.0 is full intensity; the SColor
    // used for vertices and billboards has channels up to 255.
    virtual ILightSceneNode*
    addLightSceneNode(ISceneNode* parent = nullptr,
                      const core::vector3df& position = core::vector3df(0, 0, 0),
                      video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f), f32 radius = 100.0f,
                      s32 id = -1) = 0;
    // The colours follow the id, so tinting a billboard means passing the parent, size, position
    // and id first. Both defaults are opaque white.
    virtual IBillboardSceneNode*
    addBillboardSceneNode(ISceneNode* parent = nullptr,
                          const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                          const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
                          video::SColor colorTop = video::SColor(0xFFFFFFFF),
                          video::SColor colorBottom = video::SColor(0xFFFFFFFF)) = 0;
    // The six sides share one type, so only their order tells them apart: top, bottom, left,
    // right, front, back.
    virtual ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                           video::ITexture* left, video::ITexture* right,
                                           video::ITexture* front, video::ITexture* back,
                                           ISceneNode* parent = nullptr, s32 id = -1) = 0;
    // Despite the parameter names, the last two amounts are factors and not values out of 100: 0.9
    // stands for 90 percent.
    virtual ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes = 16,
                                            u32 vertRes = 8, f64 texturePercentage = 0.9,
                                            f64 spherePercentage = 2.0,
                                            ISceneNode* parent = nullptr, s32 id = -1) = 0;
    // The bool comes first, and a pointer converts to bool silently: passing only a parent node
    // compiles, sets withDefaultEmitter to true and leaves the parent null. Pass false when an
    // emitter of your own follows; a system has one emitter, so setEmitter() replaces the default
    // one.
    virtual IParticleSystemSceneNode*
    addParticleSystemSceneNode(bool withDefaultEmitter = true, ISceneNode* parent = nullptr,
                               s32 id = -1,
                               const core::vector3df& position = core::vector3df(0, 0, 0),
                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
                               const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // patchSize and maxLOD belong together: the cells along a patch side limit how often its
    // detail can be halved. See E_TERRAIN_PATCH_SIZE before changing one of them alone.
    virtual ITerrainSceneNode*
    addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent = nullptr, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0, 0, 0),
                        const core::vector3df& rotation = core::vector3df(0, 0, 0),
                        const core::vector3df& scale = core::vector3df(1, 1, 1),
                        video::SColor vertexColor = video::SColor(0xFFFFFFFF), s32 maxLOD = 5,
                        E_TERRAIN_PATCH_SIZE patchSize = ETPS_17, s32 smoothFactor = 0,
                        bool addAlsoIfHeightmapEmpty = false) = 0;
    // Repeats the defaults of the file name overload. Keep the two lists in step, or the same
    // terrain will differ with the way its height map is supplied.
    virtual ITerrainSceneNode*
    addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0, 0, 0),
                        const core::vector3df& rotation = core::vector3df(0, 0, 0),
                        const core::vector3df& scale = core::vector3df(1, 1, 1),
                        video::SColor vertexColor = video::SColor(0xFFFFFFFF), s32 maxLOD = 5,
                        E_TERRAIN_PATCH_SIZE patchSize = ETPS_17, s32 smoothFactor = 0,
                        bool addAlsoIfHeightmapEmpty = false) = 0;
    virtual IMeshSceneNode* addQuake3SceneNode(IMeshBuffer* meshBuffer,
                                               const quake3::SShader* shader,
                                               ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual IDummyTransformationSceneNode*
    addDummyTransformationSceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    // The default colour has alpha 0xC8, 200 of 255, so the text is slightly see-through unless a
    // colour is given.
    virtual ITextSceneNode*
    addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                     video::SColor color = video::SColor(0xC8C8C8C8), ISceneNode* parent = nullptr,
                     const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1) = 0;
    // The parent follows the text directly here, whereas addTextSceneNode() has the colour in
    // between.
    virtual ITextSceneNode* addBillboardTextSceneNode(
        gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent = nullptr,
        const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
        const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
        video::SColor colorTop = video::SColor(0xFFFFFFFF),
        video::SColor colorBottom = video::SColor(0xFFFFFFFF)) = 0;

    // This and the next three operations make meshes, not nodes: nothing appears until the result
    // goes to an operation such as addAnimatedMeshSceneNode(). Tiles of 10 by 10 units with a
    // count of 20 by 20 make a plane 200 units square; the default hill height of 0 leaves it
    // flat.
    virtual IAnimatedMesh* addHillPlaneMesh(
        const c8* name, const core::dimension2d<f32>& tileSize,
        const core::dimension2d<u32>& tileCount, video::SMaterial* material = nullptr,
        f32 hillHeight = 0.0f,
        const core::dimension2d<f32>& countHills = core::dimension2d<f32>(0.0f, 0.0f),
        const core::dimension2d<f32>& textureRepeatCount = core::dimension2d<f32>(1.0f, 1.0f)) = 0;
    // Texture and height map are both IImage pointers, so swapping them compiles. The default
    // block of 64 by 64 holds 4096 vertices.
    virtual IAnimatedMesh* addTerrainMesh(
        const c8* meshname, video::IImage* texture, video::IImage* heightmap,
        const core::dimension2d<f32>& stretchSize = core::dimension2d<f32>(10.0f, 10.0f),
        f32 maxHeight = 200.0f,
        const core::dimension2d<s32>& defaultVertexBlockSize = core::dimension2d<s32>(64, 64)) = 0;
    // height is the whole arrow and cylinderHeight the shaft's share of it: the defaults 1.0 and
    // 0.6 leave 0.4 for the cone. Scale both together, since a height of 10 with the default shaft
    // would give a cone 9.4 long.
    virtual IAnimatedMesh* addArrowMesh(const c8* name,
                                        video::SColor vtxColor0 = video::SColor(0xFFFFFFFF),
                                        video::SColor vtxColor1 = video::SColor(0xFFFFFFFF),
                                        u32 tesselationCylinder = 4, u32 tesselationCone = 8,
                                        f32 height = 1.0f, f32 cylinderHeight = 0.6f,
                                        f32 widthCylinder = 0.05f, f32 widthCone = 0.3f) = 0;
    virtual IAnimatedMesh* addSphereMesh(const c8* name, f32 radius = 5.0f, u32 polyCountX = 16,
                                         u32 polyCountY = 16) = 0;

    //! The manager seen as its root node.
    virtual ISceneNode* getRootSceneNode() = 0;
    //! The finds start at start, or at the root when it is null, and walk in pre-order.
    virtual ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) = 0;
    // Names need not be unique; the first match in pre-order wins, so a parent is found before its
    // children.
    virtual ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type,
                                             ISceneNode* start = nullptr) = 0;
    // Collects the matches instead of stopping at the first. The array holds plain pointers, so do
    // not keep it beyond a point where nodes may be removed, such as the end of drawAll() or a
    // clear().
    virtual void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
                                       ISceneNode* start = nullptr) = 0;
    virtual ICameraSceneNode* getActiveCamera() const = 0;
    // Switching cameras affects several things at once: the culling test, the events absorbed by
    // the scene, and the rays and screen positions that the collision manager computes when it is
    // given no camera.
    virtual void setActiveCamera(ICameraSceneNode* camera) = 0;
    // The default is black at alpha 150 of 255, so a shadow darkens by about 59 percent and does
    // not hide what lies beneath.
    virtual void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) = 0;
    virtual video::SColor getShadowColor() const = 0;

    //! Adds an entry for the pass; false when it was rejected (culled or a duplicate).
    //! layer 0x7FFFFFFF stands for the node's own rendering layer.
    virtual bool registerNodeForRendering(ISceneNode* node, video::SMaterial* material = nullptr,
                                          void* renderData = nullptr,
                                          E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC,
                                          const core::vector3df* position = nullptr,
                                          s32 layer = 0x7FFFFFFF) = 0;
    //! Registers root's subtree (the whole scene when null) and draws it pass by pass.
    virtual void drawAll(ISceneNode* root = nullptr) = 0;

    //! Advances the scene clock by timeStep milliseconds (-123456 takes the device timer)
    //! and animates the scene, or only advances the animators' clocks.
    virtual void update(f32 timeStep, bool onlyUpdateTime = false) = 0;
    //! The scene clock in whole milliseconds, as the animators last got it:
    //! 0 before the first update, saturating below the 32-bit end.
    virtual u32 getSceneClock() const = 0;

    // Code that switches culling for a while should read isCullingEnabled() first and restore that
    // state, not assume it was on.
    virtual void enableCulling() = 0;
    virtual void disableCulling() = 0;
    virtual bool isCullingEnabled() const = 0;

    virtual ISceneNodeAnimator*
    createRotationAnimator(const core::vector3df& rotationPerSecond) = 0;
    virtual ISceneNodeAnimator*
    createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0, 0, 0),
                            f32 radius = 100.0f, f32 speed = 0.001f,
                            const core::vector3df& direction = core::vector3df(0, 1, 0)) = 0;
    // There is no speed parameter; it follows from distance and time. The time is in milliseconds,
    // as the scene clock is: 100 units in 2000 ms make 50 units per second.
    virtual ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
                                                          const core::vector3df& endPoint,
                                                          u32 timeForWay, bool loop = false) = 0;
    // timePerFrame is in milliseconds, so eight textures at 50 ms each take 400 ms for one round.
    virtual ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                                      s32 timePerFrame, bool loop = true) = 0;
    // The time runs on the scene clock, not on real time, so it stands still while update() is not
    // called.
    virtual ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) = 0;
    // The radii are half-axes: (30, 60, 30) describes an ellipsoid 60 units wide and 120 tall.
    // slidingValue has the same default as the slidingSpeed of getCollisionResultPosition().
    virtual ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(
        ITriangleSelector* world, ISceneNode* sceneNode,
        const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
        const core::vector3df& gravityPerSecond = core::vector3df(0, -10.0f, 0),
        const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0),
        f32 slidingValue = 0.0005f) = 0;
    // startTime is signed while getSceneClock() is unsigned; a clock value passed here fits up to
    // 2147483647 ms, almost 25 days.
    virtual ISceneNodeAnimator*
    createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
                               f32 speed = 1.0f, f32 tightness = 0.5f) = 0;
    // The mesh supplies the triangles and the node their placement in the world, so the two should
    // belong together.
    virtual ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) = 0;
    // Tests the box in place of the real shape: its six faces need just twelve triangles, which is
    // cheaper but coarser than a mesh selector.
    virtual ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) = 0;
    // The default of 32 polygons is far below the 256 or 512 of the octree scene nodes, as this
    // tree serves queries and not drawing.
    virtual ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                             s32 minimalPolysPerNode = 32) = 0;
    // Collision queries accept a single selector; this one groups several so that they can be
    // passed as one.
    virtual IMetaTriangleSelector* createMetaTriangleSelector() = 0;
    virtual ITriangleSelector* createTerrainTriangleSelector(ITerrainSceneNode* node,
                                                             s32 LOD = 0) = 0;

    //! A later loader takes precedence over earlier ones for the names it accepts.
    virtual void addExternalMeshLoader(IMeshLoader* externalLoader) = 0;

    //! Neither is grabbed for the caller.
    virtual ISceneCollisionManager* getSceneCollisionManager() = 0;
    virtual IMeshManipulator* getMeshManipulator() = 0;

    //! The node leaves the tree at the end of the next drawAll.
    virtual void addToDeletionQueue(ISceneNode* node) = 0;
    //! True when the scene (through its active camera) absorbed the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    //! Empties the scene.
    virtual void clear() = 0;
    //! Free-form settings and statistics.
    virtual io::IAttributes* getParameters() = 0;
    // To change the pass for a while, keep the value that setSceneNodeRenderPass() returns and set
    // it again afterwards; no separate call to this getter is needed.
    virtual E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const = 0;
    //! Answers the pass that was current.
    virtual E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) = 0;

    virtual ISceneNodeFactory* getDefaultSceneNodeFactory() = 0;
    virtual void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) = 0;
    virtual u32 getRegisteredSceneNodeFactoryCount() const = 0;
    // Valid indices run from 0 to getRegisteredSceneNodeFactoryCount() - 1. The animator factories
    // below follow the same scheme with their own count.
    virtual ISceneNodeFactory* getSceneNodeFactory(u32 index) = 0;
    virtual ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() = 0;
    virtual void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) = 0;
    virtual u32 getRegisteredSceneNodeAnimatorFactoryCount() const = 0;
    virtual ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) = 0;
    virtual const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) = 0;
    // Selects the kind of node by its type name instead of a dedicated operation, so it can also
    // serve types that have no add operation of their own.
    virtual ISceneNode* addSceneNode(const char* sceneNodeTypeName,
                                     ISceneNode* parent = nullptr) = 0;

    //! A new manager over the same services, one reference for the caller; with
    //! cloneContent the scene is copied into it.
    virtual ISceneManager* createNewSceneManager(bool cloneContent = false) = 0;

    // The serializer is optional. Data that one writes with the scene needs a matching one in
    // loadScene() to be read back.
    virtual bool saveScene(const c8* filename,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    virtual bool saveScene(io::IWriteFile* file,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    // The bool is the only report of failure, so test it before relying on the nodes or on an
    // active camera.
    virtual bool loadScene(const c8* filename,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    virtual bool loadScene(io::IReadFile* file,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;

    //! A new writer for the type, one reference for the caller, or null.
    virtual IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) = 0;

    virtual void setAmbientLight(const video::SColorf& ambientColor) = 0;
    // Returns a reference, not a copy. Copy the colour before calling setAmbientLight() if the old
    // value is to be restored later.
    virtual const video::SColorf& getAmbientLight() const = 0;

    //! Whether the active camera cannot see the node (its automatic culling test).
    virtual bool isCulled(const ISceneNode* node) const = 0;
    //! The same for a box in world space and a culling type.
    virtual bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE cullingType) const = 0;
    //! The entry being drawn and the one after it; null outside a pass.
    virtual ISceneNode* getCurrentRenderedNode(void** renderData = nullptr,
                                               s32* layer = nullptr) const = 0;
    // Only looks ahead and does not advance the drawing. Either output pointer may be left null
    // when its value is not wanted.
    virtual ISceneNode* getNextRenderedNode(void** renderData = nullptr,
                                            s32* layer = nullptr) const = 0;
    virtual bool isTransparentPassRegisteredAsSolid() const = 0;
    // The switch concerns registration, so set it before drawAll(), which registers the nodes and
    // draws them in one call.
    virtual void setRegisterTransparentPassAsSolid(bool asSolid) = 0;
};

} // namespace scene
} // namespace viz
