/*
 * Keeps a tree of reference-counted nodes and turns their positions, rotations and scales into
 * cached world matrices. Setters store a value and raise bits in Flags; updateAbsolutePosition
 * reads those bits, has getRelativeTransformation rebuild what they call for, and combines the
 * result with the parent's matrix. OnAnimate drives this from parents to children, because a child
 * learns of a moved parent through a flag that the parent clears once its children have run.
 * addChild, setParent and removeChild keep child lists, parent pointers and reference counts in
 * step.
 */
#include "engine/scene/ISceneNode.h"

#include <strings.h>

#include <cmath>

#include "engine/core/vizMath.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/ITexture.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

namespace
{

// With none of these bits set, getRelativeTransformation keeps the cached upper 3×3 and writes
// just the translation.
const u32 RotationOrScaleBits = ESNAF_SCALE | ESNAF_ROTATION | ISceneNode::ESNF_SCALE_CHANGED |
                                ISceneNode::ESNF_ROTATION_CHANGED;
// Any of these bits makes updateAbsolutePosition recompute. The recompute does not clear the
// animated bits, so an animated node is recomputed at each call.
const u32 RecomputeBits =
    ISceneNode::ESNF_ANIMATED_MASK | ISceneNode::ESNF_CHANGED_MASK | ISceneNode::ESNF_FORCE_UPDATE;

// A null on either side matches nothing, so a search by a null name finds no node. Case is
// ignored: "Door" matches "door".
bool namesEqual(const c8* a, const c8* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The tolerance absorbs rounding: 1.0000005 counts as unit, 1.00001 does not.
bool isUnit(f32 v)
{
    return std::fabs(v - 1.0f) <= 0.000001f;
}

// The index links a value to its name in saved attributes, so AutomaticCullingValues and
// AutomaticCullingNames must keep the same order. A value outside the table gives -1.
s32 cullingIndex(E_CULLING_TYPE value)
{
    for (u32 i = 0; i < sizeof(AutomaticCullingValues) / sizeof(AutomaticCullingValues[0]); ++i)
        if (AutomaticCullingValues[i] == value)
            return static_cast<s32>(i);
    return -1;
}

// Runs fn on each animator of the list as it stands now, in order. Each is
// held while it runs, so one that removes itself (or another) stays alive;
// an animator that an earlier one removed from the node is skipped.
template <class F> void forEachAnimator(const core::array<ISceneNodeAnimator*>& list, F fn)
{
    const u32 count = list.size();
    if (count == 1) {
        ISceneNodeAnimator* animator = list[0];
        animator->grab();
        fn(animator);
        animator->drop();
        return;
    }
    if (count == 0)
        return;
    ISceneNodeAnimator* local[8];
    core::array<ISceneNodeAnimator*> spill;
    ISceneNodeAnimator** held = local;
    // Up to eight animators fit in the array on the stack; a ninth moves the whole copy to spill.
    if (count > 8) {
        spill.set_used(count);
        held = spill.pointer();
    }
    // All are grabbed before the first one runs, since that call may already take others off the
    // list. Animators added during the run are not in the copy and wait for the next run.
    for (u32 i = 0; i < count; ++i) {
        held[i] = list[i];
        held[i]->grab();
    }
    // The first needs no search, as nothing has run yet. The search goes by pointer, so if an
    // animator listed twice removes one of its entries, its second held copy still runs.
    for (u32 i = 0; i < count; ++i)
        if (i == 0 || list.linear_search(held[i]) >= 0)
            fn(held[i]);
    for (u32 i = 0; i < count; ++i)
        held[i]->drop();
}

// Takes the first entry of animator off the list, unbinding and releasing it.
void unbindFirst(core::array<ISceneNodeAnimator*>& list, ISceneNodeAnimator* animator,
                 ISceneNode* node)
{
    // With the list A, B, A, removing A leaves B, A and releases one reference.
    const s32 index = list.linear_search(animator);
    if (index < 0)
        return;
    animator->onUnbind(node);
    list.erase(static_cast<u32>(index));
    animator->drop();
}

// Empties the list first, so that an animator's unbinding cannot change it.
void unbindAll(core::array<ISceneNodeAnimator*>& list, ISceneNode* node)
{
    core::array<ISceneNodeAnimator*> animators;
    // After the swap, a removeAnimator call made from onUnbind finds nothing and returns, so no
    // reference is dropped twice.
    animators.swap(list);
    for (u32 i = 0; i < animators.size(); ++i) {
        animators[i]->onUnbind(node);
        animators[i]->drop();
    }
}

} // namespace

ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                       const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : ISceneNode(id, position, rotation, scale)
{
    // Set before addChild, so that setParent can compare it with the parent's manager and replace
    // it when they differ.
    SceneManager = manager;
    if (parent)
        parent->addChild(this);
    // The delegated constructor has already built the matrices without a parent. With a parent,
    // setParent has raised ESNF_FORCE_UPDATE and this call brings in the parent's matrix; without
    // one, no recompute bit is left and it does nothing.
    updateAbsolutePosition(false);
}

ISceneNode::ISceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : RelativeTranslation(position), RelativeRotation(rotation), RelativeScale(scale),
      Parent(nullptr), ID(id), SceneManager(nullptr), TriangleSelector(nullptr),
      AutomaticCullingState(EAC_BOX), AnimationSuspended(0), Flags(ESNF_CHANGED_MASK), IsVisible(1),
      DebugDataVisible(0), GameData(nullptr), CameraOffset(0.0f), RenderingLayer(0)
{
    updateAbsolutePosition(false);
}

// Children that others still hold outlive this node, so their back pointers are cleared before the
// drop. Animators are released in onDelete, not here.
ISceneNode::~ISceneNode()
{
    for (u32 i = 0; i < Children.size(); ++i) {
        Children[i]->Parent = nullptr;
        Children[i]->SceneManager = nullptr;
        Children[i]->drop();
    }
    Children.clear();
    if (TriangleSelector)
        TriangleSelector->drop();
}

void ISceneNode::onDelete()
{
    removeBindedAnimators();
    removeAnimators();
}

// The walk stops at an invisible node, so its children do not register even when they are visible
// themselves.
void ISceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->OnRegisterSceneNode();
}

// Animators run first so that their new values reach this frame's matrix. For example, setPosition
// raises 0x020; updateAbsolutePosition replaces it with 0x040 and 0x200; a child then sees 0x040
// on its parent and recomputes too, even if its own values did not change.
void ISceneNode::OnAnimate(u32 timeMs)
{
    if (!IsVisible || (AnimationSuspended & 1))
        return;
    forEachAnimator(Animators,
                    [this, timeMs](ISceneNodeAnimator* a) { a->animateNode(this, timeMs); });
    updateAbsolutePosition(false);
    for (u32 i = 0; i < Children.size(); ++i) {
        ISceneNode* child = Children[i];
        // Held while it animates, because an animator may remove the child from this node, whose
        // reference could be the last.
        child->grab();
        child->OnAnimate(timeMs);
        child->drop();
    }
    // Cleared after the children, which test this bit on their parent; clearing it earlier would
    // leave them at their old place.
    Flags &= ~static_cast<u32>(ESNF_ABSOLUTE_CHANGED);
}

void ISceneNode::OnUpdateTime(u32 timeMs)
{
    if (!IsVisible || (AnimationSuspended & 1))
        return;
    forEachAnimator(Animators, [timeMs](ISceneNodeAnimator* a) { a->updateTime(timeMs); });
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->OnUpdateTime(timeMs);
}

void ISceneNode::setName(const c8* name)
{
    Name = name ? name : "";
}

const core::aabbox3df& ISceneNode::getTransformedBoundingBox() const
{
    // The box is transformed on demand, so several moves between two reads cost one transform.
    if (Flags & ESNF_BOX_STALE) {
        TransformedBoundingBox = getBoundingBox();
        AbsoluteTransformation.transformBox(TransformedBoundingBox);
        Flags &= ~static_cast<u32>(ESNF_BOX_STALE);
    }
    return TransformedBoundingBox;
}

void ISceneNode::setAbsoluteTransformation(const core::matrix4& mat)
{
    AbsoluteTransformation = mat;
    Flags |= ESNF_ABSOLUTE_CHANGED;
}

const core::matrix4& ISceneNode::getRelativeTransformation() const
{
    // The animated bits are tested along with the changed ones, because writing through the
    // references from getPosition, getRotation or getScale raises no changed bit.
    if (!(Flags & (ESNF_ANIMATED_MASK | ESNF_CHANGED_MASK)))
        return RelativeTransformation;

    if (!(Flags & RotationOrScaleBits)) {
        RelativeTransformation[12] = RelativeTranslation.X;
        RelativeTransformation[13] = RelativeTranslation.Y;
        RelativeTransformation[14] = RelativeTranslation.Z;
        Flags &= ~static_cast<u32>(ESNF_CHANGED_MASK);
        return RelativeTransformation;
    }

    RelativeRotation.getMatrix(RelativeTransformation);
    if (!isUnit(RelativeScale.X) || !isUnit(RelativeScale.Y) || !isUnit(RelativeScale.Z)) {
        // The scale acts along the node's own axes, before the rotation. A scale of (2, 1, 3)
        // doubles elements 0 to 2, keeps 4 to 6 and triples 8 to 10.
        const f32 s[3] = {RelativeScale.X, RelativeScale.Y, RelativeScale.Z};
        for (u32 axis = 0; axis < 3; ++axis)
            for (u32 i = 0; i < 3; ++i)
                RelativeTransformation[4 * axis + i] *= s[axis];
    }
    RelativeTransformation[12] = RelativeTranslation.X;
    RelativeTransformation[13] = RelativeTranslation.Y;
    RelativeTransformation[14] = RelativeTranslation.Z;
    Flags &= ~static_cast<u32>(ESNF_CHANGED_MASK);
    return RelativeTransformation;
}

void ISceneNode::setRelativeTransformation(const core::matrix4& mat)
{
    setTransformFromMatrix(mat);
    RelativeTransformation = mat;
    Flags &= ~static_cast<u32>(ESNF_CHANGED_MASK);
}

void ISceneNode::setTransformFromMatrix(const core::matrix4& m)
{
    setPosition(core::vector3df(m[12], m[13], m[14]));
    setRotation(core::quaternion(m));
    setScale(m.getScale());
}

void ISceneNode::setIsAnimated(u32 flags, bool animated)
{
    // The mask shields the other bits of the word: passing 0x0FF changes 0x007 alone.
    flags &= ESNF_ANIMATED_MASK;
    if (animated)
        Flags |= flags;
    else
        Flags &= ~flags;
}

bool ISceneNode::isSelfOrAncestor(const ISceneNode* node) const
{
    for (const ISceneNode* n = this; n; n = n->Parent)
        if (n == node)
            return true;
    return false;
}

void ISceneNode::addChild(ISceneNode* child)
{
    // A child that is this node or one of its ancestors would close a cycle.
    if (!child || isSelfOrAncestor(child))
        return;
    // Taken before remove, since the old parent's reference may be the last. This reference then
    // belongs to the new entry in Children. A node that is already a child here moves to the end
    // of the list.
    child->grab();
    child->remove();
    Children.push_back(child);
    child->setParent(this);
}

void ISceneNode::setParent(ISceneNode* newParent)
{
    grab();
    remove();
    // The node's own values are unchanged, but its absolute matrix depends on the new parent and
    // has to be recomputed.
    Flags |= ESNF_FORCE_UPDATE;
    Parent = newParent;
    // removeChild sets the child's manager to null, so a move between two parents of one manager
    // also comes through here and notifies the subtree.
    if (Parent && SceneManager != Parent->SceneManager) {
        SceneManager = Parent->SceneManager;
        for (u32 i = 0; i < Children.size(); ++i)
            Children[i]->setSceneManager(SceneManager);
        onChangedSceneManager();
    }
    drop();
}

// Pointers are set on the way down and the hooks run on the way up: in a chain A, B, C, C is
// notified first, by which time A and B already have the new manager.
void ISceneNode::setSceneManager(ISceneManager* manager)
{
    SceneManager = manager;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->setSceneManager(manager);
    onChangedSceneManager();
}

bool ISceneNode::removeChild(ISceneNode* child)
{
    const s32 index = Children.linear_search(child);
    if (index < 0)
        return false;
    // The pointers are cleared and the entry erased before the drop, which may destroy the child.
    child->Parent = nullptr;
    child->SceneManager = nullptr;
    Children.erase(static_cast<u32>(index));
    child->drop();
    return true;
}

void ISceneNode::removeAll()
{
    core::array<ISceneNode*> children;
    children.swap(Children);
    for (u32 i = 0; i < children.size(); ++i) {
        children[i]->Parent = nullptr;
        children[i]->SceneManager = nullptr;
        children[i]->drop();
    }
}

// The parent's drop may destroy this node, so a caller that goes on using it must hold a
// reference, as addChild and setParent do.
void ISceneNode::remove()
{
    if (Parent)
        Parent->removeChild(this);
}

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
    if (!animator)
        return;
    Animators.push_back(animator);
    animator->grab();
    // Called last, so that onBind finds the animator already in the node's list and held by it.
    animator->onBind(this);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator)
{
    unbindFirst(Animators, animator, this);
}

void ISceneNode::removeAnimators()
{
    unbindAll(Animators, this);
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
    // The search comes before the grab, so adding the same animator again takes no second
    // reference.
    if (!animator || BindedAnimators.linear_search(animator) >= 0)
        return;
    animator->grab();
    BindedAnimators.push_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
    unbindFirst(BindedAnimators, animator, this);
}

void ISceneNode::removeBindedAnimators()
{
    unbindAll(BindedAnimators, this);
}

void ISceneNode::setScale(const core::vector3df& scale)
{
    // The matrices stay as they were until they are next asked for or updated;
    // getAbsoluteTransformation returns the old one until updateAbsolutePosition runs.
    RelativeScale = scale;
    Flags |= ESNF_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
    RelativeRotation = rotation;
    Flags |= ESNF_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3df& position)
{
    RelativeTranslation = position;
    Flags |= ESNF_POSITION_CHANGED;
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
    if (selector == TriangleSelector)
        return;
    // The new selector is grabbed before the old one is dropped, in case the old one holds the
    // last reference to it.
    if (selector)
        selector->grab();
    if (TriangleSelector)
        TriangleSelector->drop();
    TriangleSelector = selector;
}

void ISceneNode::updateAbsolutePosition(bool subtree)
{
    // The parent's matrix is used as it stands and is not updated from here, so a moved parent
    // must be updated first, as OnAnimate and the subtree walk do.
    if ((Parent && (Parent->Flags & ESNF_ABSOLUTE_CHANGED)) || (Flags & RecomputeBits)) {
        const core::matrix4& relative = getRelativeTransformation();
        if (!Parent) {
            AbsoluteTransformation = relative;
        } else {
            // With an unrotated, unscaled parent at (10, 0, 0) and a relative position of (1, 2,
            // 0), the node ends up at (11, 2, 0). An identity on either side makes the product a
            // plain copy.
            const core::matrix4& parent = Parent->getAbsoluteTransformation();
            if (parent.getDefinitelyIdentityMatrix())
                AbsoluteTransformation = relative;
            else if (relative.getDefinitelyIdentityMatrix())
                AbsoluteTransformation = parent;
            else
                core::multiplyAffine(AbsoluteTransformation, parent, relative);
        }
        // The first bit passes the change on to the children and stays set until OnAnimate clears
        // it; the second has getTransformedBoundingBox refresh its cache.
        Flags |= ESNF_ABSOLUTE_CHANGED | ESNF_BOX_STALE;
        Flags &= ~static_cast<u32>(ESNF_FORCE_UPDATE);
    }
    if (subtree)
        for (u32 i = 0; i < Children.size(); ++i)
            Children[i]->updateAbsolutePosition(true);
}

void ISceneNode::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
    for (u32 i = 0; i < getMaterialCount(); ++i)
        if (video::SMaterial* material = getMaterial(i))
            material->setFlag(flag, value);
}

void ISceneNode::setMaterialType(s32 type)
{
    for (u32 i = 0; i < getMaterialCount(); ++i) {
        video::SMaterial* material = getMaterial(i);
        // Materials that already have the type are not marked dirty.
        if (material && material->MaterialType != type) {
            material->MaterialType = type;
            material->DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
        }
    }
}

void ISceneNode::setMaterialTexture(u32 layer, video::ITexture* texture)
{
    if (layer >= video::MATERIAL_MAX_TEXTURES)
        return;
    for (u32 i = 0; i < getMaterialCount(); ++i) {
        video::SMaterial* material = getMaterial(i);
        if (!material || material->TextureLayer[layer].Texture == texture)
            continue;
        material->DirtyFlags |= video::EMD_TEXTURES;
        // Each material layer owns its own reference, so setting one texture on three materials
        // grabs it three times. A null texture empties the layer.
        if (texture)
            texture->grab();
        if (material->TextureLayer[layer].Texture)
            material->TextureLayer[layer].Texture->drop();
        material->TextureLayer[layer].Texture = texture;
    }
}

ISceneNode* ISceneNode::getSceneNodeFromName(const c8* name)
{
    return findFirst([name](ISceneNode* n) { return namesEqual(n->getName(), name); });
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const c8* uid)
{
    return findFirst([uid](ISceneNode* n) { return namesEqual(n->getUID(), uid); });
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const c8* scopeId)
{
    return findFirst([scopeId](ISceneNode* n) { return namesEqual(n->getScopeID(), scopeId); });
}

ISceneNode* ISceneNode::getSceneNodeFromType(ESCENE_NODE_TYPE type)
{
    // ESNT_ANY accepts the first node tested, so it returns this node.
    return findFirst([type](ISceneNode* n) { return type == ESNT_ANY || n->getType() == type; });
}

void ISceneNode::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes)
{
    // Matches are appended in pre-order and outNodes is not cleared, so one array can collect from
    // several subtrees.
    if (type == ESNT_ANY || getType() == type)
        outNodes.push_back(this);
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->getSceneNodesFromType(type, outNodes);
}

void ISceneNode::cloneMembers(ISceneNode* source)
{
    Name = source->Name;
    AbsoluteTransformation = source->AbsoluteTransformation;
    RelativeTransformation = source->RelativeTransformation;
    RelativeTranslation = source->RelativeTranslation;
    RelativeRotation = source->RelativeRotation;
    RelativeScale = source->RelativeScale;
    ID = source->ID;
    // Goes through the setter so that this node takes its own reference on the shared selector.
    setTriangleSelector(source->TriangleSelector);
    AutomaticCullingState = source->AutomaticCullingState;
    DebugDataVisible = source->DebugDataVisible;
    Flags = source->Flags;
    IsVisible = source->IsVisible;

    for (u32 i = 0; i < source->Children.size(); ++i) {
        // Children that cannot be cloned are left out. addChild takes its own reference, so the
        // one that came with the copy is given back.
        if (ISceneNode* copy = source->Children[i]->clone()) {
            addChild(copy);
            copy->drop();
        }
    }
    for (u32 i = 0; i < source->Animators.size(); ++i) {
        if (ISceneNodeAnimator* copy = source->Animators[i]->createClone()) {
            addAnimator(copy);
            copy->drop();
        }
    }
}

void ISceneNode::serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addInt("Id", ID);
    out->addVector3d("Position", RelativeTranslation);
    out->addQuaternion("Rotation", RelativeRotation);
    out->addVector3d("Scale", RelativeScale);
    out->addBool("Visible", IsVisible != 0);
    out->addEnum("AutomaticCulling", cullingIndex(AutomaticCullingState), AutomaticCullingNames);
    out->addInt("DebugDataVisible", DebugDataVisible);
    out->addBool("IsDebugObject", isDebugObject());
    // The flags must equal the editor value exactly; with a further bit set, these two attributes
    // are not written. deserializeAttributes makes the same test.
    if (options && options->Flags == io::EARWF_FOR_EDITOR) {
        out->addFloat("Camera Offset", CameraOffset);
        out->addInt("Rendering Layer", RenderingLayer);
    }
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    setName(in->getAttributeAsString("Name").c_str());
    ID = in->getAttributeAsInt("Id");
    setPosition(in->getAttributeAsVector3d("Position"));

    core::quaternion rotation;
    const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
    // The rotation may be stored as Euler angles in degrees or as a quaternion, and the stored
    // type decides. Degrees become radians: 90 gives about 1.571.
    if (rotationType && core::stringw(rotationType) == L"vector3d") {
        const core::vector3df degrees = in->getAttributeAsVector3d("Rotation");
        rotation.set(degrees.X * core::DEGTORAD, degrees.Y * core::DEGTORAD,
                     degrees.Z * core::DEGTORAD);
    } else {
        rotation = in->getAttributeAsQuaternion("Rotation");
    }
    setRotation(rotation);
    setScale(in->getAttributeAsVector3d("Scale"));
    IsVisible = in->getAttributeAsBool("Visible") ? 1 : 0;

    const s32 culling = in->getAttributeAsEnumeration("AutomaticCulling", AutomaticCullingNames);
    // A negative index must not reach the table, so an unknown name is kept as -1.
    AutomaticCullingState =
        culling >= 0 ? AutomaticCullingValues[culling] : static_cast<E_CULLING_TYPE>(-1);
    DebugDataVisible = in->getAttributeAsInt("DebugDataVisible");
    if (in->getAttributeAsBool("IsDebugObject"))
        Flags |= ESNF_DEBUG_OBJECT;
    else
        Flags &= ~static_cast<u32>(ESNF_DEBUG_OBJECT);
    if (options && options->Flags == io::EARWF_FOR_EDITOR) {
        setCameraOffset(in->getAttributeAsFloat("Camera Offset"));
        setRenderingLayer(in->getAttributeAsInt("Rendering Layer"));
    }
    // The setters above just raised changed bits; this builds the matrices from all the values at
    // once.
    updateAbsolutePosition(false);
}

} // namespace scene
} // namespace viz
