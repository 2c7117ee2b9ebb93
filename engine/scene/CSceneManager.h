/*
 * Gives a program one object through which it builds, finds, updates, draws, saves and loads a
 * scene. Services come in through the constructor and are handed out again by the getters as
 * borrowed pointers. Nodes registered for drawing are kept as small entries in separate lists,
 * each with the ordering its kind needs. Loaders and factories sit in lists that can be extended
 * at run time, where position decides who is asked first. Nodes to be deleted wait in a queue
 * until it is cleared, so they can be given up while the tree is in use.
 */
#pragma once

#include "engine/core/vizArray.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{

namespace gui
{
class ICursorControl;
}
namespace io
{
// Pointers are all that is needed of these types here, so declarations suffice. Code that calls
// through them has to include the full headers, as CSceneManager.cpp does for CAttributes and
// IFileSystem.
class CAttributes;
class IFileSystem;
class IXMLWriter;
} // namespace io

namespace scene
{

/*! The scene manager, which is also the root node of its tree (both bases share one
    reference count). Each frame visible nodes register per pass, are culled against the
    active camera, sorted and drawn pass by pass. */
class CSceneManager : public ISceneManager, public ISceneNode
{
public:
    //! The two counters of the registrations, shared by every manager.
    struct SRenderStats
    {
        u32 Calls;
        u32 Culled;
    };

    //! A camera, sky-box or shadow entry.
    struct SUnsortedNodeEntry
    {
        // A plain pointer: the entry takes no reference and copying it changes no count, so the
        // node has to stay alive for as long as the entry is used.
        ISceneNode* Node;
        // Untyped, so its meaning is a matter between whoever registers the node and the node's
        // render, which takes the same kind of pointer.
        void* RenderData;
    };

    //! A light entry, nearest first.
    struct SDistanceNodeEntry
    {
        ISceneNode* Node;
        void* RenderData;
        f64 Distance;

        // Strictly less, as a sort requires: 2.5 goes before 7.0, and two equal distances leave
        // neither ahead of the other.
        bool operator<(const SDistanceNodeEntry& other) const { return Distance < other.Distance; }
    };

    //! A solid entry: higher layers first, then grouped by material.
    struct SDefaultNodeEntry
    {
        ISceneNode* Node;
        void* RenderData;
        video::SMaterial* Material;
        s32 Layer;

        // Has to be a strict weak ordering: an entry never sorts before itself, and if a precedes
        // b then b does not precede a. A sort may misbehave when a new criterion breaks this.
        bool operator<(const SDefaultNodeEntry& other) const;
    };

    //! A solid entry with its node's vertex count taken once, so that the
    //! sort asks the node for it once instead of at every comparison.
    struct SSolidSortEntry : SDefaultNodeEntry
    {
        // Extra to the base part only, so a sorted entry can be assigned back to an
        // SDefaultNodeEntry and just loses this count.
        s32 VertexCount;

        // Hides the base's comparison, so sorting an array of this type uses this one, while an
        // array of SDefaultNodeEntry still uses the other.
        bool operator<(const SSolidSortEntry& other) const;
    };

    //! A transparent entry: higher layers first, then far to near.
    struct STransparentNodeEntry
    {
        ISceneNode* Node;
        void* RenderData;
        video::SMaterial* Material;
        s32 Layer;
        f32 Distance;

        // Layer decides before distance: layer 5 at distance 1 goes ahead of layer 2 at distance
        // 100, and within one layer distance 30 goes ahead of 10. Blending needs what lies behind
        // to be drawn already, hence far to near.
        bool operator<(const STransparentNodeEntry& other) const;
    };

    //! Each non-null service is grabbed.
    CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                  gui::ICursorControl* cursorControl, IMeshCache* cache, gui::IGUIEnvironment* gui);
    // Drops the references taken by the constructor, so a service lives on if someone else still
    // holds it. Pointers obtained from the getters need their own grab to outlast the manager.
    ~CSceneManager() override;

    // Returns the counters themselves, not a copy, so a caller that keeps the reference sees later
    // changes and can also write to them.
    static SRenderStats& getRenderStats() { return Stats; }
    // Because the counters are static, this also discards what other managers have counted so far.
    static void resetRenderStats() { Stats = SRenderStats{0, 0}; }

    // The mesh belongs to the cache, so a caller must not drop it without having grabbed it. Null
    // means the file could not be opened or no loader produced a mesh.
    IAnimatedMesh* getMesh(const c8* filename) override;
    // A literal nullptr fits both overloads and does not compile; a null variable of the reader
    // type simply yields null.
    IAnimatedMesh* getMesh(io::IReadFile* file) override;
    // Opens the file, passes it to the overload below and closes it again. Null comes back when
    // opening or construction fails.
    ISceneNode* loadColladaScene(const c8* filename) override;
    ISceneNode* loadColladaScene(io::IReadFile* file) override;
    // The constructor creates a cache when given none, whereas the driver and GUI environment
    // returned below can be null if the manager was built without them.
    IMeshCache* getMeshCache() override { return MeshCache; }
    video::IVideoDriver* getVideoDriver() override { return Driver; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }

    // This and the following overrides state no default arguments. A call through a CSceneManager
    // pointer has to pass every argument, while one through ISceneManager can use the defaults
    // declared there, because defaults follow the static type.
    ISceneNode* addVolumeLightSceneNode(ISceneNode* parent, s32 id, u32 subdivU, u32 subdivV,
                                        video::SColor foot, video::SColor tail,
                                        const core::vector3df& position,
                                        const core::vector3df& rotation,
                                        const core::vector3df& scale) override;
    IMeshSceneNode* addCubeSceneNode(f32 size, ISceneNode* parent, s32 id,
                                     const core::vector3df& position,
                                     const core::vector3df& rotation,
                                     const core::vector3df& scale) override;
    IMeshSceneNode* addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent, s32 id,
                                       const core::vector3df& position,
                                       const core::vector3df& rotation,
                                       const core::vector3df& scale) override;
    IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent,
                                                     s32 id, const core::vector3df& position,
                                                     const core::vector3df& rotation,
                                                     const core::vector3df& scale,
                                                     bool alsoAddIfMeshPointerZero) override;
    IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                     const core::vector3df& position,
                                     const core::vector3df& rotation, const core::vector3df& scale,
                                     bool alsoAddIfMeshPointerZero) override;
    ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed, f32 waveLength,
                                         ISceneNode* parent, s32 id,
                                         const core::vector3df& position,
                                         const core::vector3df& rotation,
                                         const core::vector3df& scale) override;
    // A literal nullptr for the mesh matches this overload and the next equally well, so it needs
    // a cast to one of the two pointer types.
    ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
                                    s32 minimalPolysPerNode,
                                    bool alsoAddIfMeshPointerZero) override;
    ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                    s32 minimalPolysPerNode,
                                    bool alsoAddIfMeshPointerZero) override;
    ICameraSceneNode* addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
                                         const core::vector3df& lookat, s32 id) override;
    ICameraSceneNode* addCameraSceneNodeTargetTraker(ISceneNode* parent,
                                                     const core::vector3df& position,
                                                     const ISceneNode* target, s32 id) override;
    ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed, f32 zoomSpeed,
                                             f32 translationSpeed, s32 id) override;
    ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed, f32 moveSpeed,
                                            s32 id, SKeyMap* keyMapArray, s32 keyMapSize,
                                            bool noVerticalMovement, f32 jumpSpeed) override;
    ILightSceneNode* addLightSceneNode(ISceneNode* parent, const core::vector3df& position,
                                       video::SColorf color, f32 radius, s32 id) override;
    IBillboardSceneNode* addBillboardSceneNode(ISceneNode* parent,
                                               const core::dimension2d<f32>& size,
                                               const core::vector3df& position, s32 id,
                                               video::SColor colorTop,
                                               video::SColor colorBottom) override;
    ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                   video::ITexture* left, video::ITexture* right,
                                   video::ITexture* front, video::ITexture* back,
                                   ISceneNode* parent, s32 id) override;
    ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes,
                                    f64 texturePercentage, f64 spherePercentage, ISceneNode* parent,
                                    s32 id) override;
    IParticleSystemSceneNode* addParticleSystemSceneNode(bool withDefaultEmitter,
                                                         ISceneNode* parent, s32 id,
                                                         const core::vector3df& position,
                                                         const core::vector3df& rotation,
                                                         const core::vector3df& scale) override;
    ITerrainSceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent, s32 id,
                                           const core::vector3df& position,
                                           const core::vector3df& rotation,
                                           const core::vector3df& scale, video::SColor vertexColor,
                                           s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                                           s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
    ITerrainSceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent, s32 id,
                                           const core::vector3df& position,
                                           const core::vector3df& rotation,
                                           const core::vector3df& scale, video::SColor vertexColor,
                                           s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                                           s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
    IMeshSceneNode* addQuake3SceneNode(IMeshBuffer* meshBuffer, const quake3::SShader* shader,
                                       ISceneNode* parent, s32 id) override;
    ISceneNode* addEmptySceneNode(ISceneNode* parent, s32 id) override;
    IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent,
                                                                   s32 id) override;
    ITextSceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text, video::SColor color,
                                     ISceneNode* parent, const core::vector3df& position,
                                     s32 id) override;
    ITextSceneNode*
    addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent,
                              const core::dimension2d<f32>& size, const core::vector3df& position,
                              s32 id, video::SColor colorTop, video::SColor colorBottom) override;

    IAnimatedMesh* addHillPlaneMesh(const c8* name, const core::dimension2d<f32>& tileSize,
                                    const core::dimension2d<u32>& tileCount,
                                    video::SMaterial* material, f32 hillHeight,
                                    const core::dimension2d<f32>& countHills,
                                    const core::dimension2d<f32>& textureRepeatCount) override;
    IAnimatedMesh* addTerrainMesh(const c8* meshname, video::IImage* texture,
                                  video::IImage* heightmap,
                                  const core::dimension2d<f32>& stretchSize, f32 maxHeight,
                                  const core::dimension2d<s32>& defaultVertexBlockSize) override;
    IAnimatedMesh* addArrowMesh(const c8* name, video::SColor vtxColor0, video::SColor vtxColor1,
                                u32 tesselationCylinder, u32 tesselationCone, f32 height,
                                f32 cylinderHeight, f32 widthCylinder, f32 widthCone) override;
    IAnimatedMesh* addSphereMesh(const c8* name, f32 radius, u32 polyCountX,
                                 u32 polyCountY) override;

    // No reference is added, so the result must not be dropped. It points to the ISceneNode part
    // of this object, whose address can differ from the ISceneManager part; convert between them
    // with a proper cast, not by reinterpreting the pointer.
    ISceneNode* getRootSceneNode() override { return this; }
    // A null start searches from the root. The node found is borrowed and stays valid only while
    // something else, such as its parent, holds it.
    ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) override;
    void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
                               ISceneNode* start = nullptr) override;
    // Null before a camera is set and again after removeAll, so callers have to check it.
    ICameraSceneNode* getActiveCamera() const override { return ActiveCamera; }
    // Only the reference changes hands: the camera is not attached to the tree, nor is it checked
    // to be in it. A camera taken out of the tree stays alive while it is active.
    void setActiveCamera(ICameraSceneNode* camera) override;
    void setShadowColor(video::SColor color) override { ShadowColor = color; }
    video::SColor getShadowColor() const override { return ShadowColor; }

    // The default layer is the largest s32, so with higher layers first a node that names no layer
    // sorts ahead of one that passes 10. Pass a layer explicitly to place a node later.
    bool registerNodeForRendering(ISceneNode* node, video::SMaterial* material = nullptr,
                                  void* renderData = nullptr,
                                  E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC,
                                  const core::vector3df* position = nullptr,
                                  s32 layer = 0x7FFFFFFF) override;
    void drawAll(ISceneNode* root = nullptr) override;

    // The flag selects which call the tree receives, OnUpdateTime when true and OnAnimate when
    // false; the time advances in both cases. A negative step moves time back.
    void update(f32 timeStep, bool onlyUpdateTime = false) override;
    u32 getSceneClock() const override;

    // Changes one flag of the manager; the culling state stored in each node is left as it is.
    void enableCulling() override { CullingEnabled = true; }
    void disableCulling() override { CullingEnabled = false; }
    bool isCullingEnabled() const override { return CullingEnabled; }

    ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) override;
    ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center, f32 radius,
                                                f32 speed,
                                                const core::vector3df& direction) override;
    ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
                                                  const core::vector3df& endPoint, u32 timeForWay,
                                                  bool loop) override;
    ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                              s32 timePerFrame, bool loop) override;
    ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) override;
    ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(
        ITriangleSelector* world, ISceneNode* sceneNode, const core::vector3df& ellipsoidRadius,
        const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation,
        f32 slidingValue) override;
    ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime,
                                                   const core::array<core::vector3df>& points,
                                                   f32 speed, f32 tightness) override;
    ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
    ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) override;
    ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                     s32 minimalPolysPerNode) override;
    IMetaTriangleSelector* createMetaTriangleSelector() override;
    ITriangleSelector* createTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD) override;

    void addExternalMeshLoader(IMeshLoader* externalLoader) override;

    // Each scene manager has one of these, and its queries share a scratch buffer, so queries made
    // through the same scene manager must not overlap.
    ISceneCollisionManager* getSceneCollisionManager() override { return CollisionManager; }
    // Comes from the driver, so it is null when the manager was built without one.
    IMeshManipulator* getMeshManipulator() override;

    // Null is ignored. Each call adds a reference of its own, which clearDeletionList gives back
    // once for each entry.
    void addToDeletionQueue(ISceneNode* node) override;
    // The active camera is the sole receiver; without one the event counts as unhandled and false
    // is returned.
    bool postEventFromUser(const SEvent& event) override;
    // Goes through the virtual removeAll, so a derived class that overrides it changes clear as
    // well. The mesh cache, loaders and factories are kept.
    void clear() override { removeAll(); }
    // Borrowed and writable: changes reach this manager's own set of parameters directly.
    io::IAttributes* getParameters() override;
    E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const override { return CurrentRenderPass; }
    // Returns the pass that was set before, so a caller can switch for a while and then restore
    // it.
    E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) override;

    // Index 0 holds the factory registered by the constructor; code that reorders the list would
    // change what counts as the default.
    ISceneNodeFactory* getDefaultSceneNodeFactory() override { return getSceneNodeFactory(0); }
    // The list needs a reference of its own: the constructor drops its reference right after
    // registering, and the destructor drops each list entry once.
    void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) override;
    u32 getRegisteredSceneNodeFactoryCount() const override { return SceneNodeFactoryList.size(); }
    ISceneNodeFactory* getSceneNodeFactory(u32 index) override;
    ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override
    {
        return getSceneNodeAnimatorFactory(0);
    }
    void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) override;
    u32 getRegisteredSceneNodeAnimatorFactoryCount() const override
    {
        return SceneNodeAnimatorFactoryList.size();
    }
    ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) override;
    //! Asks the node factories from the newest to the oldest.
    const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) override;
    //! Asks the node factories from the newest to the oldest.
    ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent) override;
    //! Asks the animator factories from the oldest to the newest.
    virtual const c8* getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const;

    // Pass true to have the new manager's members cloned from this one; otherwise it starts with
    // an empty tree.
    ISceneManager* createNewSceneManager(bool cloneContent = false) override;

    bool saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer) override;
    bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer) override;
    bool loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer) override;
    bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer) override;

    IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) override;

    // Stored by value. It is also one of the three attributes saved with the manager, so
    // deserializeAttributes overwrites what was set here.
    void setAmbientLight(const video::SColorf& ambientColor) override
    {
        AmbientLight = ambientColor;
    }
    const video::SColorf& getAmbientLight() const override { return AmbientLight; }

    bool isCulled(const ISceneNode* node) const override;
    bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE cullingType) const override;
    // Both output pointers are optional. The record starts with a null node, null data and layer
    // 0, so the result can be null.
    ISceneNode* getCurrentRenderedNode(void** renderData = nullptr,
                                       s32* layer = nullptr) const override;
    ISceneNode* getNextRenderedNode(void** renderData = nullptr,
                                    s32* layer = nullptr) const override;
    bool isTransparentPassRegisteredAsSolid() const override { return TransparentAsSolid; }
    void setRegisterTransparentPassAsSolid(bool asSolid) override { TransparentAsSolid = asSolid; }

    //! The root draws nothing.
    void render(void* /*renderData*/) override {}
    //! An empty box at the origin.
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    //! Removes every node of the scene and clears the active camera; the root's animators stay.
    void removeAll() override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_SCENE_MANAGER; }
    // Writes the name, id and ambient light, and nothing when out is null. The options are
    // ignored.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    // Reads the same three attributes and resets transform, visibility, culling and debug state,
    // so changes made to those on the root are lost. A null input leaves everything untouched.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    //! The destructor does the whole tear-down, in its order.
    void onDelete() override {}

    //! Detaches and releases the nodes queued for deletion.
    void clearDeletionList();

private:
    // Carries no material or distance, since the two getters that report a rendered node hand out
    // just these three values.
    struct SRenderedEntry
    {
        ISceneNode* Node;
        void* RenderData;
        s32 Layer;
    };

    //! Reads the element the reader is on and its content; nodes deeper than the nesting
    //! limit are skipped whole.
    void readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
                       ISceneUserDataSerializer* userDataSerializer, u32 depth = 0);
    void readMaterials(io::IXMLReader* reader, ISceneNode* node);
    void readAnimators(io::IXMLReader* reader, ISceneNode* node);
    void readUserData(io::IXMLReader* reader, ISceneNode* node,
                      ISceneUserDataSerializer* userDataSerializer);
    void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
                        ISceneUserDataSerializer* userDataSerializer);

    //! Hangs a new node under parent (the root when null) and drops the creation reference.
    void adopt(ISceneNode* parent, ISceneNode* node);
    //! A new active camera at the origin looking along +Z, driven by the animator, whose
    //! creation reference it takes over.
    ICameraSceneNode* addAnimatedCamera(ISceneNode* parent, s32 id, ISceneNodeAnimator* animator);
    //! Asks the loaders, newest first, for a mesh of the open file and caches it under name.
    IAnimatedMesh* loadMesh(io::IReadFile* file, const c8* name);
    //! The mesh cached under name, else the built mesh wrapped and cached there.
    template <class Build> IAnimatedMesh* addNamedMesh(const c8* name, Build&& build);
    void appendSolid(ISceneNode* node, void* renderData, video::SMaterial* material, s32 layer);
    void appendTransparent(ISceneNode* node, void* renderData, video::SMaterial* material,
                           const core::vector3df* position, s32 layer);
    // Has no body here, nor does addNamedMesh, so each can be used only where its definition is
    // visible in the same source file.
    template <class T> void drawList(core::array<T>& list, E_SCENE_NODE_RENDER_PASS pass);
    //! The box and plane tests of a culling type against the active camera's frustum.
    bool isBoxCulled(const core::aabbox3df& box, s32 cullingType, bool withThreePlanes) const;

    // One object for the whole program, which needs exactly one definition in a source file.
    static SRenderStats Stats;

    // Members are initialised in the order declared here, whatever the constructor's list says;
    // that list follows this order, so move entries in both together. Each non-null service
    // pointer stands for one reference.
    video::IVideoDriver* Driver;
    io::IFileSystem* FileSystem;
    gui::IGUIEnvironment* GUIEnvironment;
    gui::ICursorControl* CursorControl;

    // Entries without a comparison stay in the order they were added; the lights, solids and
    // transparents use entry types that define one.
    core::array<SUnsortedNodeEntry> CameraList;
    core::array<SDistanceNodeEntry> LightList;
    core::array<SUnsortedNodeEntry> ShadowNodeList;
    core::array<SUnsortedNodeEntry> SkyBoxList;
    core::array<SDefaultNodeEntry> SolidNodeList;
    //! The solid entries while they are sorted, kept for its block.
    core::array<SSolidSortEntry> SolidSortList;
    core::array<STransparentNodeEntry> TransparentNodeList;
    SRenderedEntry CurrentRendered;
    SRenderedEntry NextRendered;

    // Nodes have to enter through addToDeletionQueue, because clearDeletionList drops one
    // reference for each entry and would otherwise release one it never took.
    core::array<ISceneNode*> DeletionList;
    // Holds a reference when not null. Assign through setActiveCamera: a plain assignment would
    // leak the old camera's reference and leave the new one unheld.
    ICameraSceneNode* ActiveCamera;
    core::vector3df CamWorldPos;
    // Unlike AmbientLight it is not among the saved attributes, so deserializeAttributes leaves it
    // as it was.
    video::SColor ShadowColor;
    video::SColorf AmbientLight;
    // Created and owned by this manager and dropped at the end of the destructor. loadColladaScene
    // changes one of its values for the length of a load.
    io::CAttributes* Parameters;
    // Managers made by createNewSceneManager hold the same cache, so a mesh loaded through one is
    // found by the other under the same name.
    IMeshCache* MeshCache;
    ISceneCollisionManager* CollisionManager;
    // Later entries are asked first, so an added loader can take a file type over from the
    // built-in one. The list owns one reference to each.
    core::array<IMeshLoader*> MeshLoaderList;
    core::array<ISceneNodeFactory*> SceneNodeFactoryList;
    core::array<ISceneNodeAnimatorFactory*> SceneNodeAnimatorFactoryList;
    E_SCENE_NODE_RENDER_PASS CurrentRenderPass;
    bool CullingEnabled;
    // Kept as a float so that fractions of a step add up: two steps of 0.5 advance the clock by 1,
    // where whole numbers would lose both. It may be negative, which getSceneClock reports as 0.
    f32 SceneTime;
    bool TransparentAsSolid;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
