/*
 * Shows a generated sphere mesh and keeps the radius and polygon counts it was made from, so that
 * they can be saved and the mesh rebuilt on loading. The node owns one reference to Mesh, and its
 * material and bounding box come from there. A rebuild in deserializeAttributes replaces the mesh,
 * so pointers obtained from getMaterial or getBoundingBox before it must be fetched again.
 */
#include "engine/scene/CSphereSceneNode.h"

#include <cmath>

#include "engine/io/IAttributes.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

// The parent and manager arguments are ignored; this constructor does not attach the node to
// either.
CSphereSceneNode::CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, ISceneNode*,
                                   ISceneManager*, s32 id, const core::vector3df& position,
                                   const core::vector3df& rotation, const core::vector3df& scale)
    : IMeshSceneNode(id, position, core::quaternion(rotation), scale),
      Mesh(CGeometryCreator::createSphereMesh(radius, polyCountX, polyCountY)), Radius(radius),
      PolyCountX(polyCountX), PolyCountY(polyCountY)
{}

CSphereSceneNode::~CSphereSceneNode()
{
    if (Mesh)
        Mesh->drop();
}

void CSphereSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // The render data of 1 is only a non-null mark, which render needs to draw the mesh.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, getMaterial(0), reinterpret_cast<void*>(1),
                                               ESNRP_AUTOMATIC, nullptr, RenderingLayer);
    ISceneNode::OnRegisterSceneNode();
}

void CSphereSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!Mesh || !driver)
        return;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Without render data the call ends here, with the world transformation set but nothing drawn.
    if (!renderData)
        return;
    IMeshBuffer* buffer = Mesh->getMeshBuffer(0);
    driver->setMaterial(buffer->getMaterial());
    driver->drawMeshBuffer(buffer);
}

const core::aabbox3df& CSphereSceneNode::getBoundingBox() const
{
    return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial* CSphereSceneNode::getMaterial(u32 i)
{
    // Index 0 gives the material inside the mesh buffer, the same one render uses, so changes to
    // it show directly.
    if (i == 0 && Mesh && Mesh->getMeshBuffer(0))
        return &Mesh->getMeshBuffer(0)->getMaterial();
    return ISceneNode::getMaterial(i);
}

void CSphereSceneNode::serializeAttributes(io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Radius", Radius);
    out->addInt("PolyCountX", static_cast<s32>(PolyCountX));
    out->addInt("PolyCountY", static_cast<s32>(PolyCountY));
}

void CSphereSceneNode::deserializeAttributes(io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    const f32 oldRadius = Radius;
    const u32 oldX = PolyCountX;
    const u32 oldY = PolyCountY;
    Radius = in->getAttributeAsFloat("Radius");
    PolyCountX = static_cast<u32>(in->getAttributeAsInt("PolyCountX"));
    PolyCountY = static_cast<u32>(in->getAttributeAsInt("PolyCountY"));
    const u32 polyCount = static_cast<u32>(in->getAttributeAsInt("PolyCount"));
    // PolyCount serves for both directions when neither has a count of its own: 0, 0 and a
    // PolyCount of 16 give 16 by 16.
    if (PolyCountX == 0 && PolyCountY == 0)
        PolyCountX = PolyCountY = polyCount;
    // Written as a negated comparison so that NaN is also replaced, as well as zero and negative
    // values.
    if (!(Radius >= 0.0001f))
        Radius = 0.0001f;

    // The mesh is rebuilt only if a value really changed; otherwise it stays, together with its
    // material.
    if (std::fabs(Radius - oldRadius) > 0.000001f || PolyCountX != oldX || PolyCountY != oldY) {
        if (Mesh)
            Mesh->drop();
        Mesh = CGeometryCreator::createSphereMesh(Radius, PolyCountX, PolyCountY);
    }
    ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace viz
