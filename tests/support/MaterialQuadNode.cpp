/*
 * Queues a quad with the scene manager for the transparent pass and draws it from four local
 * vertices, using the first of the node's two materials. The constructor puts both materials in
 * the same plain state and then gives the second another type.
 */
#include "tests/support/MaterialQuadNode.h"

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/S3DVertex.h"

namespace test
{

using namespace viz;

MaterialQuadNode::MaterialQuadNode() : ISceneNode(-1), Box(-1.f, -1.f, 0.f, 1.f, 1.f, 0.f)
{
    for (video::SMaterial& m : Materials) {
        m.MaterialType = video::EMT_SOLID;
        m.setFlag(video::EMF_LIGHTING, false);
        m.setFlag(video::EMF_ZBUFFER, false);
        m.setFlag(video::EMF_BACK_FACE_CULLING, false);
    }
    // Comes after the loop, which would otherwise set this type back to solid.
    Materials[1].MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
}

void MaterialQuadNode::OnRegisterSceneNode()
{
    // A hidden node is not queued, but the base registration below still runs for it.
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void MaterialQuadNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const video::SColor white(255, 255, 255, 255);
    const video::S3DVertex v[4] = {{-1, -1, 0, 0, 0, -1, white, 0, 1},
                                   {1, -1, 0, 0, 0, -1, white, 1, 1},
                                   {1, 1, 0, 0, 0, -1, white, 1, 0},
                                   {-1, 1, 0, 0, 0, -1, white, 0, 0}};
    // Both triangles share the diagonal from (-1, -1) to (1, 1).
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(Materials[0]);
    driver->drawVertexPrimitiveList(v, indices, 0, 4, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                    video::EIT_16BIT, nullptr);
}

} // namespace test
