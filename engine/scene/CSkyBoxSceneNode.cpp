/*
 * Draws a textured cube around the camera as background. The constructor fills 24 vertices and six
 * materials from the Faces table; OnRegisterSceneNode then queues the node six times, and the
 * render data tells render which face to draw. With an orthogonal camera render takes another
 * path: it chooses one face by the largest component of the view direction and stretches its
 * texture over the render target as a 2D image.
 */
#include "engine/scene/CSkyBoxSceneNode.h"

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

struct SFaceCorner
{
    f32 X, Y, Z, U, V;
};

// The normal points into the cube, towards the camera, and holds for all four corners, which run
// round the edge of the square.
struct SFace
{
    f32 NX, NY, NZ;
    SFaceCorner Corners[4];
};

// The order is tied to the textures array in the constructor: face f takes its texture, its
// material and the vertices from f * 4 on by the same index. Reordering one list means reordering
// the other.
const SFace Faces[6] = {
    {0,
     0,
     1,
     {{-10, -10, -10, 1, 1}, {10, -10, -10, 0, 1}, {10, 10, -10, 0, 0}, {-10, 10, -10, 1, 0}}},
    {-1,
     0,
     0,
     {{10, -10, -10, 1, 1}, {10, -10, 10, 0, 1}, {10, 10, 10, 0, 0}, {10, 10, -10, 1, 0}}},
    {0,
     0,
     -1,
     {{10, -10, 10, 1, 1}, {-10, -10, 10, 0, 1}, {-10, 10, 10, 0, 0}, {10, 10, 10, 1, 0}}},
    {1,
     0,
     0,
     {{-10, -10, 10, 1, 1}, {-10, -10, -10, 0, 1}, {-10, 10, -10, 0, 0}, {-10, 10, 10, 1, 0}}},
    {0,
     -1,
     0,
     {{10, 10, -10, 1, 1}, {10, 10, 10, 0, 1}, {-10, 10, 10, 0, 0}, {-10, 10, -10, 1, 0}}},
    {0,
     1,
     0,
     {{10, -10, 10, 0, 0}, {10, -10, -10, 1, 0}, {-10, -10, -10, 1, 1}, {-10, -10, 10, 0, 1}}}};

} // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                   video::ITexture* left, video::ITexture* right,
                                   video::ITexture* front, video::ITexture* back, s32 id)
    : ISceneNode(id), Box(core::vector3df(0, 0, 0))
{
    // Box is a single point at the origin while the cube is drawn around the camera, so culling by
    // it would be wrong.
    setAutomaticCulling(EAC_OFF);
    for (u16 i = 0; i < 4; ++i)
        Indices[i] = i;

    video::ITexture* const textures[6] = {front, left, back, right, top, bottom};
    for (u32 f = 0; f < 6; ++f) {
        video::SMaterial& material = Materials[f];
        material.setFlag(video::EMF_LIGHTING, false);
        // Without depth test and depth writes, the cube can be as small as 10 units and still not
        // hide what is drawn after it.
        material.setFlag(video::EMF_ZBUFFER, false);
        material.setFlag(video::EMF_ZWRITE_ENABLE, false);
        material.setTexture(0, textures[f]);
        if (textures[f]) {
            textures[f]->setWrapU(1);
            textures[f]->setWrapV(1);
        }
        const SFace& face = Faces[f];
        for (u32 c = 0; c < 4; ++c) {
            const SFaceCorner& corner = face.Corners[c];
            Vertices[f * 4 + c] =
                video::S3DVertex(corner.X, corner.Y, corner.Z, face.NX, face.NY, face.NZ,
                                 video::SColor(0xFFFFFFFF), corner.U, corner.V);
        }
    }
}

void CSkyBoxSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && SceneManager) {
        // Faces are numbered from 1 because the number travels as a pointer, and 0 would be the
        // same as no render data.
        for (uintptr_t face = 1; face <= 6; ++face)
            SceneManager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(face),
                                                   ESNRP_SKY_BOX, nullptr, 0x7FFFFFFF);
    }
    ISceneNode::OnRegisterSceneNode();
}

void CSkyBoxSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;

    if (!camera->isOrthogonal()) {
        core::matrix4 world = AbsoluteTransformation;
        // Only the translation is replaced, so the node's own rotation and scale still act on the
        // cube, while moving the camera never brings it closer to a face.
        world.setTranslation(camera->getAbsolutePosition());
        driver->setTransform(video::ETS_WORLD, world);
        const uintptr_t face = reinterpret_cast<uintptr_t>(renderData);
        // The texture is looked up at draw time, so one set or removed later through getMaterial
        // takes effect.
        if (face < 1 || face > 6 || !Materials[face - 1].TextureLayer[0].Texture)
            return;
        driver->setMaterial(Materials[face - 1]);
        // Render data 3 draws vertices 8 to 11. The indices 0 to 3 count from the pointer passed
        // in, so one index list serves the six faces; as a fan, four corners make two triangles.
        driver->drawVertexPrimitiveList(&Vertices[(face - 1) * 4], Indices, 0, 4, 2,
                                        video::EVT_STANDARD, EPT_TRIANGLE_FAN, video::EIT_16BIT,
                                        nullptr);
        return;
    }

    core::vector3df look = camera->getTarget() - camera->getAbsolutePosition();
    look.normalize();
    const f32 ax = fabsf(look.X), ay = fabsf(look.Y), az = fabsf(look.Z);
    u32 face = 0;
    if (ax >= ay && ax >= az)
        face = look.X > 0 ? 0 : 2;
    else if (ay >= ax && ay >= az)
        face = look.Y > 0 ? 4 : 5;
    else if (az >= ax && az >= ay)
        face = look.Z > 0 ? 1 : 3;
    video::ITexture* texture = Materials[face].TextureLayer[0].Texture;
    if (!texture)
        return;
    const core::dimension2d<s32>& target = driver->getCurrentRenderTargetSize();
    const core::dimension2d<s32>& size = texture->getSize();
    driver->draw2DImage(texture, core::rect<s32>(-1, 0, target.Width - 1, target.Height),
                        core::rect<s32>(0, 0, size.Width, size.Height), nullptr, nullptr, false);
}

video::SMaterial* CSkyBoxSceneNode::getMaterial(u32 index)
{
    return index < 6 ? &Materials[index] : nullptr;
}

} // namespace scene
} // namespace viz
