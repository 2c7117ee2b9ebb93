/*
 * Draws one red cube through the scene manager with GL and reads pixels back to prove its colour,
 * place and orientation. The driver is turned by a quarter before the camera is added, the scene
 * is updated before it is drawn, and the pixels are read after endScene.
 */
#include <gtest/gtest.h>

#include "engine/scene/CSceneManager.h"
#include "engine/scene/IMeshManipulator.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/video/SMaterial.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;

namespace
{

typedef test::GLDrawTest CubeNodeGL;

const test::SPixel Clear{0, 0, 255, 255};

} // namespace

TEST_F(CubeNodeGL, ATurnedCubeShowsItsColourInTheMiddleAndTheClearColourRound)
{
    test::Ref<CSceneManager> manager(new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr));
    ISceneManager* scene = manager.get();
    Driver->setOrientation3D(video::EOO_90);
    scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -40), core::vector3df(0, 0, 0));

    // Twice as wide as high: the quarter turn shows its width along the framebuffer's height.
    IMeshSceneNode* cube =
        scene->addCubeSceneNode(10.f, nullptr, -1, core::vector3df(0, 0, 0),
                                core::vector3df(0, 0, 0), core::vector3df(2, 1, 1));
    Driver->getMeshManipulator()->setVertexColors(cube->getMesh(), video::SColor(255, 255, 0, 0));
    // With lighting off, the vertex colour set above is not shaded, so the middle can be compared
    // with exact red.
    cube->setMaterialFlag(video::EMF_LIGHTING, false);
    manager->update(0.0f);

    const auto& gl = platform::gl;
    gl.glClearColor(0.f, 0.f, 1.f, 1.f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Driver->beginScene();
    manager->drawAll();
    Driver->endScene();

    EXPECT_EQ(readPixel(Width / 2, Height / 2), (test::SPixel{255, 0, 0, 255}));
    for (int x : {2, Width - 3})
        for (int y : {2, Height - 3})
            EXPECT_EQ(readPixel(x, y), Clear) << x << ", " << y;
    // The cube reaches about 63 pixels up and down the framebuffer and 31 across.
    EXPECT_EQ(readPixel(Width / 2, Height / 2 + 55).R, 255);
    // An offset of 55 lies between the two reaches, 31 and 63: it hits the cube along the height
    // and misses it across. Without the quarter turn the two results would swap.
    EXPECT_EQ(readPixel(Width / 2 + 55, Height / 2), Clear);
}
