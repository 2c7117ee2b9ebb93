/*
 * Draws a Collada mesh one buffer at a time. prepareMaterial pairs each mesh buffer with a
 * material, shared through the root's registry. OnRegisterSceneNode sorts the buffers into solid
 * and transparent, tests the node as a whole for culling and registers each drawable buffer as its
 * own entry. The entry's data carries the buffer number to render, which prepares, draws and
 * releases that buffer. Materials and Transparent run parallel to the mesh's buffers, so an index
 * means the same buffer in each.
 */
#include "engine/scene/CColladaMeshSceneNode.h"

#include <cstdint>

#include "engine/collada/CMaterial.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

const s32 OwnLayer = 0x7FFFFFFF;

} // namespace

CColladaMeshSceneNode::CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root,
                                             const collada::SNode& record, s32 id,
                                             const core::vector3df& position,
                                             const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), Record(record), Mesh(mesh), Root(root),
      ReadOnlyMaterials(false), MaterialsChanged(true), TransparentCount(0), SolidCount(0)
{
    // The mesh is grabbed and dropped again in the destructor. The root is kept without a grab, so
    // it must be alive whenever prepareMaterial runs.
    if (Mesh)
        Mesh->grab();
}

CColladaMeshSceneNode::~CColladaMeshSceneNode()
{
    if (Mesh)
        Mesh->drop();
    for (u32 i = 0; i < Materials.size(); ++i)
        if (Materials[i])
            Materials[i]->drop();
}

IMesh* CColladaMeshSceneNode::getMesh()
{
    return Mesh;
}

IMeshBuffer* CColladaMeshSceneNode::getMeshBuffer(u32 i)
{
    return Mesh ? Mesh->getMeshBuffer(i) : nullptr;
}

void CColladaMeshSceneNode::prepareMaterial()
{
    for (u32 i = 0; i < Materials.size(); ++i)
        if (Materials[i])
            Materials[i]->drop();
    Materials.clear();
    notifyMaterialChanged();
    if (!Mesh)
        return;

    const u32 count = Mesh->getMeshBufferCount();
    Materials.reallocate(count);
    for (u32 k = 0; k < count; ++k) {
        // A buffer without a record has a null name; it can still match in the root, but no
        // material is constructed for it.
        const c8* name =
            k < Mesh->MaterialRecords.size() ? Mesh->MaterialRecords[k].getName() : nullptr;
        collada::CMaterial* material = Root ? Root->findMaterial(name) : nullptr;
        if (material) {
            // The node needs a reference of its own here, because the destructor and the next
            // prepareMaterial drop each entry.
            material->grab();
        } else if (name) {
            // A new material joins the root's registry, which keeps it for
            // every node of the scene that binds the same name.
            material = Mesh->getDatabase().constructMaterial(name, Root);
            if (material && Root)
                Root->addMaterial(material);
        }
        // Pushed even when null, so that entry k stays paired with buffer k.
        Materials.push_back(material);
    }
}

video::SMaterial* CColladaMeshSceneNode::getMaterial(u32 i)
{
    if (i >= Materials.size() || !Materials[i])
        return nullptr;
    // Not a plain getter: the texture is updated on each call, and drawMaterial comes through here
    // both when registering and when drawing.
    Materials[i]->updateTexture();
    return &Materials[i]->getMaterial();
}

video::SMaterial* CColladaMeshSceneNode::drawMaterial(u32 i)
{
    IMeshBuffer* buffer = getMeshBuffer(i);
    // The node's own material goes first; with read-only materials, or where the node has none,
    // the buffer's material is used.
    if (!ReadOnlyMaterials) {
        if (video::SMaterial* own = getMaterial(i))
            return own;
    }
    return buffer ? &buffer->getMaterial() : nullptr;
}

void CColladaMeshSceneNode::onMaterialChanged()
{
    TransparentCount = 0;
    SolidCount = 0;
    const u32 count = Mesh ? Mesh->getMeshBufferCount() : 0;
    Transparent.set_used(count);
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    for (u32 j = 0; j < count; ++j) {
        const video::SMaterial* material = drawMaterial(j);
        video::IMaterialRenderer* renderer =
            driver && material
                ? driver->getMaterialRenderer(static_cast<u32>(material->MaterialType))
                : nullptr;
        // Without a driver, material or renderer the buffer counts as solid. With three buffers
        // and only the second transparent, the marks are 0, 1, 0 and the counts 1 transparent and
        // 2 solid.
        const bool transparent = renderer && renderer->isTransparent();
        Transparent[j] = transparent ? 1 : 0;
        if (transparent)
            ++TransparentCount;
        else
            ++SolidCount;
    }
}

void CColladaMeshSceneNode::clearShownMarks(u32 from)
{
    const u32 count = Mesh ? Mesh->getMeshBufferCount() : 0;
    for (u32 i = from; i < count; ++i)
        if (IMeshBuffer* buffer = Mesh->getMeshBuffer(i))
            buffer->Shown = false;
}

void CColladaMeshSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible || !Mesh)
        return;
    // The flag starts out true, so the buffers are sorted before the first registration that looks
    // at Transparent.
    if (MaterialsChanged) {
        onMaterialChanged();
        MaterialsChanged = false;
    }
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    if (SceneManager->isCulled(this)) {
        clearShownMarks(1);
        ISceneNode::OnRegisterSceneNode();
        return;
    }

    // The node has already passed the cull test, so culling is off while its buffers are
    // registered. The old setting is restored after the loop; a return from inside the loop would
    // leave culling off.
    const E_CULLING_TYPE culling = getAutomaticCulling();
    setAutomaticCulling(EAC_OFF);
    const u32 count = Mesh->getMeshBufferCount();
    for (u32 i = 0; i < count; ++i) {
        IMeshBuffer* buffer = getMeshBuffer(i);
        // Skips buffers with nothing to draw, such as one whose record was refused.
        if (!buffer || buffer->getIndexCount() == 0)
            continue;
        buffer->Shown = true;
        video::SMaterial* material = drawMaterial(i);
        const s32 prepared = Mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver, i);
        if (prepared == EPBR_UNCHANGED || prepared == EPBR_FILLED) {
            const bool transparent = i < Transparent.size() && Transparent[i];
            // The buffer number travels as a pointer value plus one, so that buffer 0 is not
            // mistaken for null: buffer 2 is registered as 3, and render subtracts the one.
            SceneManager->registerNodeForRendering(
                this, material, reinterpret_cast<void*>(static_cast<uintptr_t>(i) + 1),
                transparent ? ESNRP_TRANSPARENT : ESNRP_SOLID, nullptr, OwnLayer);
        } else if (prepared == EPBR_DRAWN_BY_DRIVER) {
            Mesh->getBoundingBox();
        }
    }
    setAutomaticCulling(culling);
    ISceneNode::OnRegisterSceneNode();
}

void CColladaMeshSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    const uintptr_t data = reinterpret_cast<uintptr_t>(renderData);
    if (!driver || !Mesh || data == 0)
        return;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Preparation at draw time is skipped while the mesh's process buffer is in use.
    drawBuffer(driver, static_cast<u32>(data - 1), !Mesh->ProcessBufferInUse);
}

void CColladaMeshSceneNode::drawBuffer(video::IVideoDriver* driver, u32 i, bool prepare)
{
    IMeshBuffer* buffer = getMeshBuffer(i);
    if (!buffer)
        return;
    // Stays false when preparation was skipped, so drawBuffer never releases a process buffer it
    // did not have filled itself.
    const bool filled =
        prepare && (Mesh->onPrepareBufferForRendering(EPBS_DRAW, driver, i) & EPBR_FILLED) != 0;
    if (video::SMaterial* material = drawMaterial(i))
        driver->setMaterial(*material);
    driver->drawMeshBuffer(buffer);
    // Must follow the draw call, which still needs the filled data.
    if (filled)
        Mesh->releaseProcessBuffer(driver, i);
}

const core::aabbox3df& CColladaMeshSceneNode::getBoundingBox() const
{
    // Static because a reference is returned, which has to stay valid after the call.
    static const core::aabbox3df none;
    return Mesh ? Mesh->getBoundingBox() : none;
}

s32 CColladaMeshSceneNode::getRenderVertexCount(void* renderData) const
{
    const uintptr_t data = reinterpret_cast<uintptr_t>(renderData);
    const IMeshBuffer* buffer =
        Mesh && data > 0 ? Mesh->getMeshBuffer(static_cast<u32>(data - 1)) : nullptr;
    // Answers -1 when the data names no buffer, which keeps that case apart from a buffer with 0
    // vertices.
    return buffer ? static_cast<s32>(buffer->getVertexCount()) : -1;
}

const c8* CColladaMeshSceneNode::getUID() const
{
    if (const c8* uid = Record.getUID())
        return uid;
    return Mesh ? Mesh->getId() : "";
}

ESCENE_NODE_TYPE CColladaMeshSceneNode::getType() const
{
    return collada::ESNT_COLLADA_MESH;
}

void CColladaMeshSceneNode::OnAnimate(u32 timeMs)
{
    // A hidden node returns before the base class and the mesh see the time, so neither is
    // animated until it is shown again.
    if (!IsVisible)
        return;
    ISceneNode::OnAnimate(timeMs);
    if (Mesh)
        Mesh->onAnimate(timeMs);
}

void CColladaMeshSceneNode::setVisible(bool visible)
{
    ISceneNode::setVisible(visible);
    // OnRegisterSceneNode returns early for a hidden node without touching the marks, so they
    // would stay set from the last visible frame if they were not cleared here.
    if (!visible)
        clearShownMarks(0);
}

void CColladaMeshSceneNode::notifyVisibilityChanged(bool visible)
{
    ISceneNode::notifyVisibilityChanged(visible);
    if (!visible)
        clearShownMarks(0);
}

} // namespace scene
} // namespace viz
