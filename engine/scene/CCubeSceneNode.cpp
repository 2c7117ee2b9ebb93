/*
 * Builds a cube in a single mesh buffer and draws it. The constructor fills the fixed index list
 * once, while setSize rewrites the vertices and the box from the corner table, so a new size
 * leaves the indices alone. Registration hands the buffer's material to the scene manager; render
 * then passes that material, the absolute transformation and the buffer to the driver. Loading
 * attributes rebuilds the vertices through setSize, and a clone gets its own through the
 * constructor.
 */
#include "engine/scene/CCubeSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

struct SCorner
{
    f32 X, Y, Z;
    f32 NX, NY, NZ;
    f32 U, V;
};

// Template points of the unit cube, their normals and texture coordinates.
const SCorner Corners[12] = {
    {0, 0, 0, -1, -1, -1, 0, 1}, {1, 0, 0, 1, -1, -1, 1, 1}, {1, 1, 0, 1, 1, -1, 1, 0},
    {0, 1, 0, -1, 1, -1, 0, 0},  {1, 0, 1, 1, -1, 1, 0, 1},  {1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, -1, 1, 1, 1, 0},   {0, 0, 1, -1, -1, 1, 1, 1}, {0, 1, 1, -1, 1, 1, 0, 1},
    {0, 1, 0, -1, 1, -1, 1, 1},  {1, 0, 1, 1, -1, 1, 1, 0},  {1, 0, 0, 1, -1, -1, 0, 0}};

// Corners 8 to 11 repeat the positions of 6, 3, 4 and 1 with other texture coordinates, for the
// faces at Y = 1 and Y = 0. Reordering the corner table would break this list.
const u16 CubeIndices[36] = {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5, 4, 6,  7,  4, 5,  6,
                             7, 3, 0, 7, 6, 3, 9, 5, 2, 9, 8, 5, 0, 11, 10, 0, 10, 7};

} // namespace

CCubeSceneNode::CCubeSceneNode(f32 size, s32 id, const core::vector3df& position,
                               const core::vector3df& rotation, const core::vector3df& scale)
    : IMeshSceneNode(id, position, core::quaternion(rotation), scale), Mesh(new SMesh),
      Buffer(new SMeshBuffer), Size(size)
{
    Mesh->addMeshBuffer(Buffer);
    // Leaves the mesh as the buffer's owner. The raw pointer stays usable while the node holds the
    // mesh, so the destructor drops only the mesh.
    Buffer->drop();
    for (u16 index : CubeIndices)
        Buffer->Indices.push_back(index);
    setSize();
}

CCubeSceneNode::~CCubeSceneNode()
{
    Mesh->drop();
}

IMesh* CCubeSceneNode::getMesh()
{
    return Mesh;
}

void CCubeSceneNode::setSize()
{
    Buffer->Vertices.set_used(0);
    // Starting the box at the origin does not enlarge it, since the cube is centred there: size 10
    // puts its corners at -5 and 5.
    Buffer->BoundingBox.reset(0, 0, 0);
    for (const SCorner& c : Corners) {
        video::S3DVertex v((c.X - 0.5f) * Size, (c.Y - 0.5f) * Size, (c.Z - 0.5f) * Size, c.NX,
                           c.NY, c.NZ, video::SColor(255, 255, 255, 255), c.U, c.V);
        Buffer->Vertices.push_back(v);
        Buffer->BoundingBox.addInternalPoint(v.Pos);
    }
}

void CCubeSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_AUTOMATIC,
                                               nullptr, RenderingLayer);
    ISceneNode::OnRegisterSceneNode();
}

void CCubeSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    driver->setMaterial(Buffer->Material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawMeshBuffer(Buffer);
}

void CCubeSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Size", Size);
}

void CCubeSceneNode::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    Size = in->getAttributeAsFloat("Size");
    // Written as a negation so that NaN, which fails the comparison, is also replaced, along with
    // zero and negative sizes.
    if (!(Size >= 0.0001f))
        Size = 0.0001f;
    setSize();
    ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CCubeSceneNode::clone()
{
    CCubeSceneNode* node = new CCubeSceneNode(Size, ID);
    node->cloneMembers(this);
    // The clone has a buffer of its own, so the material must be carried over separately.
    node->Buffer->Material = Buffer->Material;
    return node;
}

} // namespace scene
} // namespace viz
