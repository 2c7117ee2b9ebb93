/*
 * Draws a white quad through the GL driver from a camera 50 units away and reads pixels back,
 * which tests manager, camera, light and driver as one chain. The manager decides when the node
 * renders; the node's callback then hands transform, material and buffer to the driver. A second
 * frame with the light hidden shows that the colour came from the light.
 */
#include <gtest/gtest.h>

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/video/SMaterial.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/Ref.h"
#include "tests/support/TestMeshBuffer.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;

namespace
{

class SceneManagerGL : public test::GLDrawTest
{
protected:
    //! One frame of the scene, read back once the driver has finished it.
    void drawFrame(CSceneManager* manager)
    {
        // Pixels the quad does not cover would otherwise keep an earlier frame's content, and the
        // checks for zero outside it would prove nothing.
        clearScreen();
        Driver->beginScene();
        manager->drawAll();
        Driver->endScene();
    }
};

} // namespace

TEST_F(SceneManagerGL, ACameraSeesALitNodeThroughTheDriver)
{
    Ref<CSceneManager> manager(new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr));
    ISceneManager* scene = manager.get();
    scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, 50), core::vector3df(0, 0, 0));
    ILightSceneNode* light = scene->addLightSceneNode(nullptr, core::vector3df(0, 0, 40),
                                                      video::SColorf(1.0f, 0.5f, 0.0f), 1000.0f);

    // A white quad of 20 × 20 facing the camera, drawn with lighting on.
    Ref<test::TestMeshBuffer> quad(
        test::TestMeshBuffer::quad(-10, -10, 10, 10, 0, video::SColor(255, 255, 255, 255)));
    video::SMaterial lit;
    lit.setFlag(video::EMF_LIGHTING, true);
    // With depth test and face culling off, neither old depth values nor the winding of the quad
    // can hide it.
    lit.setFlag(video::EMF_ZBUFFER, false);
    lit.setFlag(video::EMF_BACK_FACE_CULLING, false);
    test::TestSceneNode* node = new test::TestSceneNode("quad");
    node->Box = core::aabbox3df(-10, -10, -1, 10, 10, 1);
    node->registersFor(ESNRP_SOLID, &lit);
    // Captures by reference: the quad and the material are locals, so the node may render only
    // while this test body runs.
    node->OnRender = [&](test::TestSceneNode* self, void*) {
        Driver->setTransform(video::ETS_WORLD, self->getAbsoluteTransformation());
        Driver->setMaterial(lit);
        Driver->drawMeshBuffer(quad.get());
    };
    manager->addChild(node);
    node->drop();
    manager->update(0.0f);

    drawFrame(manager.get());
    const test::SPixel centre = readPixel(Width / 2, Height / 2);
    // White times the light's (1, 0.5, 0) gives full red, green near 127 and no blue; the wide
    // bounds leave room for attenuation and angle.
    EXPECT_GT(centre.R, 200);
    EXPECT_GT(centre.G, 80);
    EXPECT_LT(centre.G, 180);
    EXPECT_EQ(centre.B, 0);
    EXPECT_EQ(readPixel(2, 2), (test::SPixel{0, 0, 0, 0}));
    // At 50 units under a 72° view the quad covers about 66 pixels either side of the centre.
    for (int d : {-60, 60}) {
        EXPECT_GT(readPixel(Width / 2 + d, Height / 2).R, 200) << d;
        EXPECT_GT(readPixel(Width / 2, Height / 2 + d).R, 200) << d;
    }
    for (int d : {-72, 72}) {
        EXPECT_EQ(readPixel(Width / 2 + d, Height / 2).R, 0) << d;
        EXPECT_EQ(readPixel(Width / 2, Height / 2 + d).R, 0) << d;
    }
    EXPECT_EQ(Driver->getDynamicLightCount(), 1u);

    // Without the light the unlit quad stays dark.
    light->setVisible(false);
    drawFrame(manager.get());
    const test::SPixel dark = readPixel(Width / 2, Height / 2);
    EXPECT_EQ(dark.R, 0);
    EXPECT_EQ(dark.G, 0);
}
