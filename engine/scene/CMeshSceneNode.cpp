/*
 * Draws a static mesh as a scene node, with its own editable copy of the materials or with the
 * mesh's materials when they are read-only. Registration resets a pass counter and enters the node
 * for the passes its materials need; each render call then raises the counter, so the debug views
 * appear once per registration. Setting a mesh takes a reference to it and refills the material
 * copies, which ties the two together.
 */
#include "engine/scene/CMeshSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/meshNodeUtil.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

CMeshSceneNode::CMeshSceneNode(IMesh* mesh, s32 id, const core::vector3df& position,
                               const core::quaternion& rotation, const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), Mesh(nullptr), PassCount(0),
      ReadOnlyMaterials(false)
{
    // Mesh must already be null here, because setMesh drops any mesh it finds there.
    setMesh(mesh);
}

CMeshSceneNode::~CMeshSceneNode()
{
    if (Mesh)
        Mesh->drop();
}

// The copy wins while materials are editable. Otherwise the buffer's own material is used, and the
// result is null if there is no buffer either.
const video::SMaterial* CMeshSceneNode::drawingMaterial(u32 i, const IMeshBuffer* buffer) const
{
    if (!ReadOnlyMaterials && i < Materials.size())
        return &Materials[i];
    return buffer ? &buffer->getMaterial() : nullptr;
}

void CMeshSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // A node with both solid and transparent materials can be rendered more than once per frame,
    // and render needs to recognise the first time.
    PassCount = 0;
    if (!SceneManager || (!Mesh && Materials.empty())) {
        // The base call still runs when there is nothing to draw, unlike for an invisible node,
        // which skips it.
        ISceneNode::OnRegisterSceneNode();
        return;
    }

    // Buffers past the copied materials draw with their own.
    const u32 count = Mesh ? Mesh->getMeshBufferCount() : Materials.size();
    registerByMaterials(SceneManager, this, count, [this](u32 i) {
        return drawingMaterial(i, Mesh ? Mesh->getMeshBuffer(i) : nullptr);
    });
    ISceneNode::OnRegisterSceneNode();
}

void CMeshSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !Mesh)
        return;
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    ++PassCount;

    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Keeps a copy of the current box for the debug view; getBoundingBox also falls back on it
    // when there is no mesh.
    Box = Mesh->getBoundingBox();

    // The additive copies of the half-transparency view start from the copied
    // materials even under read-only materials; later passes draw as usual.
    const SMeshBufferPass pass{transparentPass, PassCount == 1,
                               (DebugDataVisible & EDS_HALF_TRANSPARENCY) != 0, false, false};
    drawMeshBuffers(driver, Mesh, pass, [this](u32 i, const IMeshBuffer* buffer, bool additive) {
        return additive && i < Materials.size() ? &Materials[i] : drawingMaterial(i, buffer);
    });

    // Sets the node's transform again for the debug views, in case drawing the buffers has changed
    // it.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    if (DebugDataVisible && PassCount == 1)
        renderDebugViews(driver);
}

// Expects a non-null Mesh, which render has checked.
void CMeshSceneNode::renderDebugViews(video::IVideoDriver* driver)
{
    video::SMaterial debugMaterial;
    debugMaterial.setFlag(video::EMF_LIGHTING, false);
    driver->setMaterial(debugMaterial);

    if (DebugDataVisible & EDS_BBOX)
        driver->draw3DBox(Box, video::SColor(0xffffffff));
    if (DebugDataVisible & EDS_BBOX_BUFFERS)
        drawBufferBoxes(driver, Mesh);
    if (DebugDataVisible & EDS_NORMALS) {
        drawNormalArrows(driver, SceneManager, Mesh, AbsoluteTransformation);
        // The arrows are drawn with transforms of their own, so the node's must be restored before
        // the wire overlay.
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    }
    if (DebugDataVisible & EDS_MESH_WIRE_OVERLAY) {
        debugMaterial.setFlag(video::EMF_WIREFRAME, true);
        driver->setMaterial(debugMaterial);
        for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
            driver->drawMeshBuffer(Mesh->getMeshBuffer(i));
    }
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const
{
    return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial* CMeshSceneNode::getMaterial(u32 i)
{
    if (Mesh && ReadOnlyMaterials && i < Mesh->getMeshBufferCount()) {
        if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(i)) {
            // Hands out a scratch copy, so a caller's changes never reach the mesh. The next such
            // call overwrites it, so pointers fetched for two indices are the same and show the
            // later material.
            ReadOnlyMaterial = buffer->getMaterial();
            return &ReadOnlyMaterial;
        }
    }
    if (i < Materials.size())
        return &Materials[i];
    return ISceneNode::getMaterial(i);
}

u32 CMeshSceneNode::getMaterialCount() const
{
    if (Mesh && ReadOnlyMaterials)
        return Mesh->getMeshBufferCount();
    return Materials.size();
}

void CMeshSceneNode::setMesh(IMesh* mesh)
{
    // A null mesh is ignored and the current one stays in place.
    if (!mesh)
        return;
    // Grabbing before dropping matters when the same mesh is set again: dropping first could
    // destroy it if this node held the last reference.
    mesh->grab();
    if (Mesh)
        Mesh->drop();
    Mesh = mesh;
    // Refilling the copies discards any material changes made through getMaterial.
    copyMaterials();
}

void CMeshSceneNode::copyMaterials()
{
    Materials.clear();
    if (!Mesh)
        return;
    video::SMaterial material;
    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
        if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(i))
            material = buffer->getMaterial();
        // Pushed even for a null buffer, which repeats the previous material, so that material i
        // keeps belonging to buffer i.
        Materials.push_back(material);
    }
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addString("Mesh", cachedMeshName(SceneManager, Mesh).c_str());
    out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    const core::stringc oldName = cachedMeshName(SceneManager, Mesh);
    const core::stringc newName = in->getAttributeAsString("Mesh");
    ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");

    // An unchanged name skips the reload, because setMesh would reset the material copies. If the
    // mesh cannot be fetched, the node keeps its current one.
    if (SceneManager && newName.size() && newName != oldName) {
        if (IAnimatedMesh* animated = SceneManager->getMesh(newName.c_str()))
            setMesh(animated->getMesh(0, 255, -1, -1));
    }
    ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CMeshSceneNode::clone()
{
    CMeshSceneNode* node =
        new CMeshSceneNode(Mesh, ID, RelativeTranslation, RelativeRotation, RelativeScale);
    node->cloneMembers(this);
    node->ReadOnlyMaterials = ReadOnlyMaterials;
    // Must follow the constructor, whose setMesh call filled the copies from the mesh; this
    // replaces them with the node's edited materials. The mesh itself is shared between both
    // nodes.
    node->Materials = Materials;
    return node;
}

} // namespace scene
} // namespace viz
