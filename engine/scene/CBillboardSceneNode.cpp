/*
 * Keeps a two-triangle rectangle facing the active camera and draws it from corners worked out in
 * world space. The constructor fixes texture coordinates, colours and indices, while render()
 * fills in positions and normals on each call that finds a driver and a camera.
 * OnRegisterSceneNode() hands over non-null render data so that the later render() call draws;
 * with null data the corners are only placed. Colours live in the vertices, so getColor() and
 * serializeAttributes() read them from there.
 */
#include "engine/scene/CBillboardSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// Turns the offset by the rotation quaternion.
core::vector3df rotateOffset(const core::vector3df& offset, const core::quaternion& q)
{
    // Needs a unit quaternion, otherwise the offset changes length. Example: offset (1, 0, 0) with
    // X, Y, Z, W = (0, 0, 0.7071, 0.7071) gives k = (0, -0.7071, 0), and the sum (1, 0, 0) + (0,
    // -1, 0) + (-1, 0, 0) is (0, -1, 0). The operand order of the cross products sets the sense of
    // the turn.
    const core::vector3df axis(q.X, q.Y, q.Z);
    const core::vector3df k = offset.crossProduct(axis);
    return offset + k * (2.0f * q.W) + k.crossProduct(axis) * 2.0f;
}

} // namespace

CBillboardSceneNode::CBillboardSceneNode(s32 id, const core::vector3df& position,
                                         const core::dimension2d<f32>& size, video::SColor colorTop,
                                         video::SColor colorBottom)
    : IBillboardSceneNode(id, position)
{
    setSize(size);
    const core::vector3df zero(0, 0, 0);
    // Positions and normals stay zero until render() sets them. The slots must match the order of
    // offsets there: slot 0 is the right bottom corner, hence (1, 1) and the bottom colour.
    Vertices[0] = video::S3DVertex(zero, zero, colorBottom, core::vector2df(1.0f, 1.0f));
    Vertices[1] = video::S3DVertex(zero, zero, colorTop, core::vector2df(1.0f, 0.0f));
    Vertices[2] = video::S3DVertex(zero, zero, colorTop, core::vector2df(0.0f, 0.0f));
    Vertices[3] = video::S3DVertex(zero, zero, colorBottom, core::vector2df(0.0f, 1.0f));
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    for (u32 i = 0; i < 6; ++i)
        Indices[i] = indices[i];
}

void CBillboardSceneNode::getFacing(const ICameraSceneNode& camera, core::vector3df& view,
                                    core::vector3df& horizontal)
{
    const core::vector3df& up = camera.getUpVector();
    view = camera.getTarget() - camera.getAbsolutePosition();
    view.normalize();
    horizontal = view.crossProduct(up);
    // With up (0, 1, 0) and a camera looking straight down, the cross product is zero and (1, 0,
    // 0) is used instead.
    if (horizontal.getLength() == 0.0f)
        horizontal = core::vector3df(up.Y, up.X, up.Z);
    horizontal.normalize();
}

void CBillboardSceneNode::OnRegisterSceneNode()
{
    // The value 1 is only a non-null marker that makes render() draw; it is not dereferenced.
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, &Material, reinterpret_cast<void*>(1),
                                               ESNRP_AUTOMATIC, nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CBillboardSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;

    const core::vector3df pos = getAbsolutePosition();
    core::vector3df view, horizontal;
    getFacing(*camera, view, horizontal);
    horizontal *= 0.5f * Size.Width;
    // Points down on the screen: view (0, 0, 1) and up (0, 1, 0) give horizontal (-1, 0, 0) and
    // vertical (0, -1, 0). Horizontal already carries half the width, so the product must be
    // normalized before half the height is applied.
    core::vector3df vertical = view.crossProduct(horizontal);
    vertical.normalize();
    vertical *= 0.5f * Size.Height;

    const core::vector3df offsets[4] = {horizontal + vertical, horizontal - vertical,
                                        -horizontal - vertical, -horizontal + vertical};
    for (u32 i = 0; i < 4; ++i) {
        Vertices[i].Normal = -view;
        // In floats this need not equal offsets[i], because the sum is rounded at the magnitude of
        // pos; shortening it can shift the corners slightly.
        const core::vector3df offset = (pos + offsets[i]) - pos;
        // The position is absolute but the turn uses the relative rotation, so a parent's rotation
        // does not spin the rectangle about its centre.
        Vertices[i].Pos = pos + rotateOffset(offset, RelativeRotation);
    }
    if (!renderData)
        return;

    // The vertices are already in world space, so a node transform here would move them twice.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(Material);
    driver->drawVertexPrimitiveList(Vertices, Indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLES,
                                    video::EIT_16BIT, nullptr);
}

void CBillboardSceneNode::setSize(const core::dimension2d<f32>& size)
{
    // Half the edge of a cube around the node: a size of 10 by 20 gives 5. It is taken before a
    // zero side is replaced.
    const f32 a = (size.Width + size.Height) / 6.0f;
    Box.MinEdge.set(-a, -a, -a);
    Box.MaxEdge.set(a, a, a);
    Size.Width = size.Width == 0.0f ? 1.0f : size.Width;
    Size.Height = size.Height == 0.0f ? 1.0f : size.Height;
}

void CBillboardSceneNode::setColor(const video::SColor& overallColor)
{
    for (u32 i = 0; i < 4; ++i)
        Vertices[i].Color = overallColor;
}

void CBillboardSceneNode::setColor(const video::SColor& topColor, const video::SColor& bottomColor)
{
    Vertices[0].Color = bottomColor;
    Vertices[1].Color = topColor;
    Vertices[2].Color = topColor;
    Vertices[3].Color = bottomColor;
}

void CBillboardSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
    topColor = Vertices[1].Color;
    bottomColor = Vertices[0].Color;
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Width", Size.Width);
    out->addFloat("Height", Size.Height);
    out->addColor("Shade_Top", Vertices[1].Color);
    out->addColor("Shade_Down", Vertices[0].Color);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    ISceneNode::deserializeAttributes(in, options);
    const core::dimension2d<f32> size(in->getAttributeAsFloat("Width"),
                                      in->getAttributeAsFloat("Height"));
    Vertices[1].Color = in->getAttributeAsColor("Shade_Top");
    Vertices[0].Color = in->getAttributeAsColor("Shade_Down");
    // Going through setSize() rebuilds the box and turns a side read as 0 into 1.
    setSize(size);
}

ISceneNode* CBillboardSceneNode::clone()
{
    // The constructor needs some colours, and white is what the copy keeps, since nothing below
    // sets them again.
    const video::SColor white(0xFFFFFFFF);
    CBillboardSceneNode* node =
        new CBillboardSceneNode(ID, RelativeTranslation, Size, white, white);
    node->cloneMembers(this);
    // The constructor does not take a material, so it is copied separately.
    node->Material = Material;
    return node;
}

} // namespace scene
} // namespace viz
