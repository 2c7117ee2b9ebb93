#include "engine/scene/CMeshSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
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
    setMesh(mesh);
}

CMeshSceneNode::~CMeshSceneNode()
{
    if (Mesh)
        Mesh->drop();
}

bool CMeshSceneNode::isTransparent(video::IVideoDriver* driver, const video::SMaterial& material)
{
    video::IMaterialRenderer* renderer =
        driver ? driver->getMaterialRenderer(static_cast<u32>(material.MaterialType)) : nullptr;
    return renderer && renderer->isTransparent();
}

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
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    PassCount = 0;
    if (!SceneManager || (!Mesh && Materials.empty())) {
        ISceneNode::OnRegisterSceneNode();
        return;
    }

    // Buffers past the copied materials draw with their own.
    const u32 count = Mesh ? Mesh->getMeshBufferCount() : Materials.size();
    u32 solid = 0, transparent = 0;
    for (u32 i = 0; i < count && !(solid && transparent); ++i) {
        const video::SMaterial* material =
            drawingMaterial(i, Mesh ? Mesh->getMeshBuffer(i) : nullptr);
        if (material && isTransparent(driver, *material))
            ++transparent;
        else
            ++solid;
    }
    if (solid)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID, nullptr,
                                               0x7FFFFFFF);
    if (transparent)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr,
                                               0x7FFFFFFF);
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
    Box = Mesh->getBoundingBox();

    if (DebugDataVisible && PassCount == 1 && (DebugDataVisible & EDS_HALF_TRANSPARENCY)) {
        // Drawn with additive copies; the node's own materials stay as they are.
        for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
            IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
            const video::SMaterial* material =
                i < Materials.size() ? &Materials[i] : (buffer ? &buffer->getMaterial() : nullptr);
            if (!buffer || !material)
                continue;
            video::SMaterial additive = *material;
            if (additive.MaterialType != video::EMT_TRANSPARENT_ADD_COLOR) {
                additive.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
                additive.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
            }
            driver->setMaterial(additive);
            driver->drawMeshBuffer(buffer);
        }
    } else {
        for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
            IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
            if (!buffer)
                continue;
            const video::SMaterial& material = *drawingMaterial(i, buffer);
            if (isTransparent(driver, material) == transparentPass) {
                driver->setMaterial(material);
                driver->drawMeshBuffer(buffer);
            }
        }
    }

    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    if (DebugDataVisible && PassCount == 1)
        renderDebugViews(driver);
}

void CMeshSceneNode::renderDebugViews(video::IVideoDriver* driver)
{
    video::SMaterial debugMaterial;
    debugMaterial.setFlag(video::EMF_LIGHTING, false);
    driver->setMaterial(debugMaterial);

    if (DebugDataVisible & EDS_BBOX)
        driver->draw3DBox(Box, video::SColor(0xffffffff));
    if (DebugDataVisible & EDS_BBOX_BUFFERS) {
        for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
            if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(i))
                driver->draw3DBox(buffer->getBoundingBox(), video::SColor(0xff8080be));
    }
    if (DebugDataVisible & EDS_NORMALS) {
        IAnimatedMesh* arrow =
            SceneManager->addArrowMesh("__debugnormal", video::SColor(0xff00ecec),
                                       video::SColor(0xff009999), 4, 8, 1.f, 0.6f, 0.05f, 0.3f);
        if (!arrow)
            arrow = SceneManager->getMesh("__debugnormal");
        IMesh* arrowMesh = arrow ? arrow->getMesh(0) : nullptr;
        for (u32 i = 0; arrowMesh && i < Mesh->getMeshBufferCount(); ++i) {
            const IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
            for (u32 v = 0; buffer && v < buffer->getVertexCount(); ++v) {
                const core::vector3df& normal = buffer->getNormal(v);
                core::quaternion q(normal.X, 0.f, -normal.X, 1.f + normal.Y);
                // A normal straight down turns the arrow half a turn.
                if (q.X == 0.f && q.W == 0.f)
                    q = core::quaternion(1.f, 0.f, 0.f, 0.f);
                q.normalize();
                core::matrix4 m = q.getMatrix();
                m.setTranslation(buffer->getPosition(v));
                m *= AbsoluteTransformation;
                driver->setTransform(video::ETS_WORLD, m);
                for (u32 a = 0; a < arrowMesh->getMeshBufferCount(); ++a)
                    driver->drawMeshBuffer(arrowMesh->getMeshBuffer(a));
            }
        }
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
    if (!mesh)
        return;
    mesh->grab();
    if (Mesh)
        Mesh->drop();
    Mesh = mesh;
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
        Materials.push_back(material);
    }
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
    const c8* name = cache && Mesh ? cache->getMeshFilename(Mesh) : nullptr;
    out->addString("Mesh", name ? name : "");
    out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
    const c8* current = cache && Mesh ? cache->getMeshFilename(Mesh) : nullptr;
    const core::stringc oldName(current ? current : "");
    const core::stringc newName = in->getAttributeAsString("Mesh");
    ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");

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
    node->Materials = Materials;
    return node;
}

} // namespace scene
} // namespace viz
