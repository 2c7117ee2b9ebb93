/*
 * Builds a dome of vertices once, in the constructor, and draws it around the active camera as
 * background. The vertices are stored column by column from the zenith down, and the index loops
 * rely on that layout. The node owns Buffer, with the material in it, until the destructor drops
 * it. With an orthogonal camera nothing is drawn.
 */
#include "engine/scene/CSkyDomeSceneNode.h"

#include <cmath>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

CSkyDomeSceneNode::CSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes,
                                     f64 texturePercentage, f64 spherePercentage, s32 id)
    : ISceneNode(id), Buffer(new SMeshBuffer)
{
    setAutomaticCulling(EAC_OFF);
    video::SMaterial& material = Buffer->Material;
    material.setFlag(video::EMF_LIGHTING, false);
    material.setFlag(video::EMF_ZBUFFER, false);
    material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    material.setTexture(0, texture);
    // The box is a mere point, which is why culling is turned off above.
    Buffer->BoundingBox.reset(0, 0, 0);

    // A resolution of 0 would divide by zero.
    const u32 h = horiRes ? horiRes : 1;
    const u32 v = vertRes ? vertRes : 1;
    const f64 pi = 3.14159265358979323846;
    const f64 azimuthStep = 2.0 * pi / h;
    const f64 sphere = std::fabs(spherePercentage);
    // The step divides the arc from the zenith down into v rows. A spherePercentage of 1 with 8
    // rows gives 11.25 degrees and ends at the horizon; from 2 on the arc stays at 180 degrees.
    // The sign is ignored.
    const f64 elevationStep = sphere > 2.0 ? pi / v : sphere * pi * 0.5 / v;

    Buffer->Vertices.reallocate((h + 1) * (v + 1));
    // Each column has one triangle at the top and two for each of the other v - 1 rows: 3 + 6 * (v
    // - 1) = 6 * v - 3 indices.
    Buffer->Indices.reallocate(h * (6 * v - 3));
    const f32 tcV = static_cast<f32>(texturePercentage) / static_cast<f32>(v);
    f64 azimuth = 0.0;
    // Column h lies on column 0 again but has a u of 1 instead of 0, so the texture closes without
    // running backwards across the last strip.
    for (u32 k = 0; k <= h; ++k) {
        f64 elevation = pi / 2.0;
        const f32 tcU = static_cast<f32>(k) / static_cast<f32>(h);
        for (u32 j = 0; j <= v; ++j) {
            const f64 c = std::cos(elevation);
            Buffer->Vertices.push_back(
                video::S3DVertex(static_cast<f32>(1000.0 * c * std::sin(azimuth)),
                                 static_cast<f32>(1000.0 * std::sin(elevation) + 50.0),
                                 static_cast<f32>(1000.0 * c * std::cos(azimuth)), 0.0f, 0.0f, 0.0f,
                                 video::SColor(0xFFFFFFFF), tcU, static_cast<f32>(j) * tcV));
            if (j < v)
                elevation -= elevationStep;
        }
        azimuth += azimuthStep;
    }
    for (u32 k = 0; k < h; ++k) {
        const u32 b = k * (v + 1);
        // At the zenith the vertices of a column pair coincide, so one triangle is enough. With v
        // = 2 and k = 0 it is 4, 1, 0, and the quad below is 5, 2, 1 and 4, 5, 1.
        const u32 triangles[3] = {b + v + 2, b + 1, b};
        for (u32 t : triangles)
            Buffer->Indices.push_back(static_cast<u16>(t));
        for (u32 j = 1; j < v; ++j) {
            const u32 quad[6] = {b + v + 2 + j, b + 1 + j,     b + j,
                                 b + v + 1 + j, b + v + 2 + j, b + j};
            for (u32 t : quad)
                Buffer->Indices.push_back(static_cast<u16>(t));
        }
    }
}

CSkyDomeSceneNode::~CSkyDomeSceneNode()
{
    Buffer->drop();
}

void CSkyDomeSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_SKY_BOX,
                                               nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CSkyDomeSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera || camera->isOrthogonal())
        return;
    core::matrix4 world = AbsoluteTransformation;
    world.setTranslation(camera->getAbsolutePosition());
    driver->setTransform(video::ETS_WORLD, world);
    driver->setMaterial(Buffer->Material);
    driver->drawMeshBuffer(Buffer);
}

} // namespace scene
} // namespace viz
