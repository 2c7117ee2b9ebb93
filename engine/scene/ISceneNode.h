#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/IAttributeExchangingObject.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/video/EMaterialFlags.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{
class ITexture;
class SMaterial;
} // namespace video

namespace scene
{

class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

/*! Base of every object in the scene tree: its place in the tree, its relative transform
    (position, rotation quaternion, scale) with cached relative and absolute matrices, its
    animators and bound animators, and what the render passes read. A node holds one
    reference on each child, animator, bound animator and on its triangle selector, none on
    its parent or its scene manager. */
class ISceneNode : public virtual io::IAttributeExchangingObject
{
public:
    //! Bits of the flags word besides the ESCENE_NODE_ANIMATION_FLAG bits.
    enum E_NODE_FLAG : u32
    {
        ESNF_ANIMATED_MASK = 0x007,
        ESNF_SCALE_CHANGED = 0x008,
        ESNF_ROTATION_CHANGED = 0x010,
        ESNF_POSITION_CHANGED = 0x020,
        ESNF_CHANGED_MASK = 0x038,
        //! The absolute transformation changed in this frame.
        ESNF_ABSOLUTE_CHANGED = 0x040,
        ESNF_FORCE_UPDATE = 0x080,
        ESNF_DEBUG_OBJECT = 0x100,
        ESNF_BOX_STALE = 0x200
    };

    //! The node is added to parent when one is given; its manager then becomes the parent's.
    ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
               const core::vector3df& position = core::vector3df(0, 0, 0),
               const core::quaternion& rotation = core::quaternion(),
               const core::vector3df& scale = core::vector3df(1, 1, 1));
    //! A node with no parent and no manager.
    explicit ISceneNode(s32 id, const core::vector3df& position = core::vector3df(0, 0, 0),
                        const core::quaternion& rotation = core::quaternion(),
                        const core::vector3df& scale = core::vector3df(1, 1, 1));

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    //! Detaches and releases every child, releases the triangle selector.
    ~ISceneNode() override;

    //! Lets the children of a visible node register; registers nothing itself.
    virtual void OnRegisterSceneNode();
    //! Runs the animators, updates the absolute transformation, then the children.
    virtual void OnAnimate(u32 timeMs);
    //! Advances the animators' own clocks, then the children's.
    virtual void OnUpdateTime(u32 timeMs);
    //! Draws the node for the registration that passed renderData.
    virtual void render(void* renderData) = 0;
    //! The number of vertices drawn for that registration, or -1.
    virtual s32 getRenderVertexCount(void* /*renderData*/) const { return -1; }

    virtual const c8* getName() const { return Name.c_str(); }
    //! A null text gives the empty name.
    virtual void setName(const c8* name);
    virtual void setName(const core::stringc& name) { setName(name.c_str()); }

    //! The box in node space.
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    //! The box in world space, cached until the absolute transformation changes.
    virtual const core::aabbox3df& getTransformedBoundingBox() const;

    virtual const core::matrix4& getAbsoluteTransformation() const
    {
        return AbsoluteTransformation;
    }
    virtual void setAbsoluteTransformation(const core::matrix4& mat);
    //! The relative matrix, rebuilt when a changed or animated bit is set.
    virtual const core::matrix4& getRelativeTransformation() const;
    //! Decomposes the matrix into position, rotation and scale and keeps it as the cache.
    virtual void setRelativeTransformation(const core::matrix4& mat);

    virtual bool isVisible() const { return IsVisible != 0; }
    //! The visible word, for visibility tracks to write through.
    virtual s32& getVisibility() { return IsVisible; }
    virtual void setVisible(bool isVisible) { IsVisible = isVisible ? 1 : 0; }

    //! True when any of the given ESCENE_NODE_ANIMATION_FLAG bits is set.
    virtual bool isAnimated(u32 flags) const { return (Flags & flags) != 0; }
    virtual void setIsAnimated(u32 flags, bool animated);

    virtual s32 getID() const { return ID; }
    virtual void setID(s32 id) { ID = id; }
    //! Unique and scope ids of nodes read from scene files; empty here.
    virtual const c8* getUID() const { return ""; }
    virtual const c8* getScopeID() const { return ""; }

    //! Takes a reference on child and moves it here from its previous parent. Null, the
    //! node itself and its ancestors are ignored.
    virtual void addChild(ISceneNode* child);
    //! False when node is not a child.
    virtual bool removeChild(ISceneNode* child);
    virtual void removeAll();
    //! Leaves the parent, which releases its reference.
    virtual void remove();

    //! The same animator may be added twice and then runs twice.
    virtual void addAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimators();
    //! An animator that drives this node without being run by it; kept once.
    virtual void addBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimators();

    virtual video::SMaterial* getMaterial(u32 /*index*/) { return nullptr; }
    virtual u32 getMaterialCount() const { return 0; }
    virtual void notifyMaterialChanged() {}

    virtual core::vector3df& getScale() { return RelativeScale; }
    virtual void setScale(const core::vector3df& scale);
    virtual core::quaternion& getRotation() { return RelativeRotation; }
    virtual void setRotation(const core::quaternion& rotation);
    virtual core::vector3df& getPosition() { return RelativeTranslation; }
    virtual void setPosition(const core::vector3df& position);
    virtual core::vector3df getAbsolutePosition() const
    {
        return AbsoluteTransformation.getTranslation();
    }

    virtual void setDebugDataVisible(s32 state) { DebugDataVisible = state; }
    virtual const c8* getUserProperty(const c8* /*name*/) const { return nullptr; }
    virtual const c8* getUserPropertyStr() const { return nullptr; }

    virtual ITriangleSelector* getTriangleSelector() const { return TriangleSelector; }
    virtual void setTriangleSelector(ITriangleSelector* selector);

    //! Recomputes the absolute matrix when the parent or the node changed.
    virtual void updateAbsolutePosition(bool subtree = false);

    virtual ESCENE_NODE_TYPE getType() const { return ESNT_UNKNOWN; }

    //! A copy with one reference for the caller, or null when the type cannot be copied.
    virtual ISceneNode* clone() { return nullptr; }

    virtual void setGameData(void* data) { GameData = data; }
    virtual void* getGameData() const { return GameData; }
    virtual void setCameraOffset(f32 offset) { CameraOffset = offset; }
    virtual f32 getCameraOffset() const { return CameraOffset; }
    virtual void setRenderingLayer(s32 layer) { RenderingLayer = layer; }
    virtual s32 getRenderingLayer() const { return RenderingLayer; }
    virtual void onMaterialChanged() {}
    virtual void resetTransform(bool /*recursive*/) {}

    //! Removes the bound animators, then the animators.
    void onDelete() override;

    virtual void notifyVisibilityChanged(bool /*visible*/) {}
    //! Called after the node's scene-manager pointer was replaced.
    virtual void onChangedSceneManager() {}

    void setPosition(f32 x, f32 y, f32 z) { setPosition(core::vector3df(x, y, z)); }

    E_CULLING_TYPE getAutomaticCulling() const { return AutomaticCullingState; }
    void setAutomaticCulling(E_CULLING_TYPE state) { AutomaticCullingState = state; }
    s32 isDebugDataVisible() const { return DebugDataVisible; }
    bool isDebugObject() const { return (Flags & ESNF_DEBUG_OBJECT) != 0; }
    ISceneNode* getParent() const { return Parent; }
    ISceneManager* getSceneManager() const { return SceneManager; }
    u32 getFlags() const { return Flags; }

    const core::array<ISceneNode*>& getChildren() const { return Children; }
    const core::array<ISceneNodeAnimator*>& getAnimators() const { return Animators; }
    const core::array<ISceneNodeAnimator*>& getBindedAnimators() const { return BindedAnimators; }

    //! Applies the flag to every material of the node.
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value);
    void setMaterialType(s32 type);
    //! Layers 0 to 3 only.
    void setMaterialTexture(u32 layer, video::ITexture* texture);

    //! Depth-first, pre-order finds over the subtree: the node itself first.
    ISceneNode* getSceneNodeFromName(const c8* name);
    ISceneNode* getSceneNodeFromUID(const c8* uid);
    ISceneNode* getSceneNodeFromScopeID(const c8* scopeId);
    ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type);
    void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes);

    //! The first node of the subtree, in pre-order with this node first, that pred accepts.
    template <class Pred> ISceneNode* findFirst(Pred pred)
    {
        if (pred(this))
            return this;
        for (u32 i = 0; i < Children.size(); ++i)
            if (ISceneNode* found = Children[i]->findFirst(pred))
                return found;
        return nullptr;
    }

    //! Whether node is this node or one of its ancestors.
    bool isSelfOrAncestor(const ISceneNode* node) const;

    //! Copies the base state of source into this node, with clones of its children and
    //! animators.
    void cloneMembers(ISceneNode* source);

protected:
    //! Stores the new parent; reached only through addChild.
    void setParent(ISceneNode* newParent);
    //! Takes the parent's manager for this node and its subtree, children notified first.
    void setSceneManager(ISceneManager* manager);

    //! Position, rotation and scale from the matrix (its upper 3×3 and translation).
    void setTransformFromMatrix(const core::matrix4& m);

    core::stringc Name;
    core::matrix4 AbsoluteTransformation;
    mutable core::matrix4 RelativeTransformation;
    core::vector3df RelativeTranslation;
    core::quaternion RelativeRotation;
    core::vector3df RelativeScale;
    mutable core::aabbox3df TransformedBoundingBox;
    ISceneNode* Parent;
    core::array<ISceneNode*> Children;
    core::array<ISceneNodeAnimator*> Animators;
    core::array<ISceneNodeAnimator*> BindedAnimators;
    s32 ID;
    ISceneManager* SceneManager;
    ITriangleSelector* TriangleSelector;
    E_CULLING_TYPE AutomaticCullingState;
    //! While bit 0 is set the node and its subtree are not animated.
    u32 AnimationSuspended;
    mutable u32 Flags;
    s32 IsVisible;
    s32 DebugDataVisible;
    void* GameData;
    f32 CameraOffset;
    s32 RenderingLayer;
};

} // namespace scene
} // namespace viz
