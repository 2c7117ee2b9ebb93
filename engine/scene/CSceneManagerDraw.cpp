/*
 * Nodes enter through registerNodeForRendering, which may cull them and otherwise puts them on the
 * list of their render pass. drawAll runs the frame: it fixes the camera position, lets the tree
 * register, sorts the light, solid and transparent lists, and draws the lists in a set order.
 * drawList publishes the current and next entries for nodes to query while they render, and
 * empties the list afterwards. CamWorldPos has to be set before registration, because the light
 * and transparent sort keys are measured from it.
 */
#include "engine/scene/CSceneManager.h"

#include <cstring>
#include <functional>

#include "engine/io/CAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

// Static, so one pair of counters serves all scene managers. drawAll copies it to Parameters and
// then resets it.
CSceneManager::SRenderStats CSceneManager::Stats = {0, 0};

namespace
{

// Marks a call that names no layer; appendSolid and appendTransparent then ask the node for its
// own.
const s32 OwnLayer = 0x7FFFFFFF;

s32 typeAndFlagsKey(const video::SMaterial& m)
{
    return static_cast<s32>((m.Flags & 0x1F) | (static_cast<u32>(m.MaterialType) << 4));
}

template <class Entry> s32 vertexCountOf(const Entry& e)
{
    return e.Node->getRenderVertexCount(e.RenderData);
}
s32 vertexCountOf(const CSceneManager::SSolidSortEntry& e)
{
    return e.VertexCount;
}

// The material part of the solid ordering, for entries on one layer. It is
// not a strict weak ordering (the texture step), so only the array's heap
// sort may use it.
template <class Entry> bool materialSortsBefore(const Entry& a, const Entry& b)
{
    // Entries without a material come first, ordered among themselves by node address. std::less
    // gives pointers to unrelated objects a consistent order, which plain < does not promise.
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
        return vertexCountOf(a) < vertexCountOf(b);
    if (ma.HashValue != mb.HashValue)
        return ma.HashValue < mb.HashValue;
    const s32 ka = typeAndFlagsKey(ma);
    const s32 kb = typeAndFlagsKey(mb);
    if (ka != kb)
        return ka < kb;
    // A smaller texture address in any layer decides, even if an earlier layer was larger. With
    // textures {1, 2} in a and {2, 1} in b, layer 0 puts a before b; with the arguments swapped,
    // layer 1 puts b before a.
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

// Higher layers sort first, so layer 2 is drawn before layer 0. SSolidSortEntry has to follow the
// same rule, because drawAll copies its order back and marks the plain list as sorted.
bool CSceneManager::SDefaultNodeEntry::operator<(const SDefaultNodeEntry& other) const
{
    if (Layer != other.Layer)
        return Layer > other.Layer;
    return materialSortsBefore(*this, other);
}

bool CSceneManager::SSolidSortEntry::operator<(const SSolidSortEntry& other) const
{
    if (Layer != other.Layer)
        return Layer > other.Layer;
    return materialSortsBefore(*this, other);
}

// Within a layer the larger distance key comes first, giving back-to-front drawing; the material
// decides only between equal keys.
bool CSceneManager::STransparentNodeEntry::operator<(const STransparentNodeEntry& other) const
{
    if (Layer != other.Layer)
        return Layer > other.Layer;
    if (Distance != other.Distance)
        return Distance > other.Distance;
    return materialSortsBefore(*this, other);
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
    // The camera offset is added to a squared distance. A node at (3, 0, 4) with the camera at the
    // origin and an offset of 10 gets 25 + 10 = 35, so within its layer it is drawn before a node
    // whose key is 30.
    const f32 key = at.getDistanceFromSQ(CamWorldPos) + node->getCameraOffset();
    TransparentNodeList.push_back(STransparentNodeEntry{node, renderData, material, layer, key});
}

// Returns whether the node was put on a list. Each refusal adds to Stats.Culled, so that count
// also holds null nodes, repeated cameras and passes without a list.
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
        // drawAll registers the active camera before it walks the tree, which can reach the same
        // camera again; the search keeps it from being rendered twice.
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
        // The sort key is the squared distance less half the squared box diagonal, so a large
        // light counts as nearer. At distance 10 with a 2 x 2 x 2 box it is 100 - 12 * 0.5 = 94.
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
        // The material's renderer picks the list. Without a material, a driver or a renderer the
        // entry counts as solid, and TransparentAsSolid sends it there without asking.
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

// True only when the box is shown to lie outside the view; with no active camera or another
// culling type the answer is false. EAC_FRUSTUM_BOX_3 also needs withThreePlanes, which the node
// overload of isCulled sets and the box overload does not.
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
        // Plane normals point out of the frustum, so if even the innermost corner is in front, the
        // whole box is outside. For normal (1, 0, 0) and D = -10, a box from X = 12 to 15 gives 12
        // - 10 = 2 and is culled; one from 8 to 15 gives -2 and stays.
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
    // Taken before the extra entry goes in, so that one is not rendered. A node that registers for
    // this same pass while it renders is not drawn either, as set_used(0) discards it.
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

    // Has to be settled before the tree registers; without a camera, distances are measured from
    // the origin.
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
    // Cut after the sort, so the entries dropped are those that sort last: with a limit of 8 and
    // 10 lights, the last 2 are not rendered.
    if (LightList.size() > maxLights)
        LightList.set_used(maxLights);
    drawList(LightList, ESNRP_LIGHT);

    drawList(SkyBoxList, ESNRP_SKY_BOX);

    Driver->setOption(video::EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW, true);
    if (SolidNodeList.size() > 1) {
        // The same heap sort over copies that carry their vertex counts: the
        // comparisons, and so the order, are the plain list's own.
        const u32 count = SolidNodeList.size();
        SolidSortList.set_used(count);
        for (u32 i = 0; i < count; ++i) {
            SSolidSortEntry& sorted = SolidSortList[i];
            static_cast<SDefaultNodeEntry&>(sorted) = SolidNodeList[i];
            sorted.VertexCount = sorted.Node->getRenderVertexCount(sorted.RenderData);
        }
        // The elements were overwritten in place, so a sorted mark left from an earlier frame must
        // not let sort() skip the work.
        SolidSortList.set_sorted(false);
        SolidSortList.sort();
        for (u32 i = 0; i < count; ++i)
            SolidNodeList[i] = SolidSortList[i];
        SolidNodeList.set_sorted(true);
    }
    drawList(SolidNodeList, ESNRP_SOLID);
    Driver->setOption(video::EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW, false);

    drawList(ShadowNodeList, ESNRP_SHADOW);

    if (TransparentNodeList.size() > 1)
        TransparentNodeList.sort();
    drawList(TransparentNodeList, ESNRP_TRANSPARENT);

    // The lists hold bare node pointers, so this waits until the last list has been drawn and
    // emptied.
    clearDeletionList();

    CurrentRenderPass = ESNRP_NONE;
    Parameters->setAttribute("calls", static_cast<s32>(Stats.Calls));
    Parameters->setAttribute("culled", static_cast<s32>(Stats.Culled));
    resetRenderStats();
}

} // namespace scene
} // namespace viz
