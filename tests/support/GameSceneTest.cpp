/*
 * Adds a scene manager, an orthographic camera and the game's render passes to the GL drawing
 * fixture, so that a test can draw a scene and check pixels at world positions. Scenes built for
 * their meshes are held in Roots until TearDown.
 */
#include "tests/support/GameSceneTest.h"

#include "engine/scene/CSceneManager.h"
#include "engine/scene/IColladaMesh.h"
#include "game/render/RenderPasses.h"
#include "tests/support/SceneBuilder.h"

namespace test
{

using namespace viz;

void GameSceneTest::SetUp()
{
    GameDrawTest::SetUp();
    if (HasFatalFailure())
        return;
    Cache = new collada::CResFileManager(nullptr);
    Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -10.f),
                                         core::vector3df(0.f, 0.f, 0.f));
    core::matrix4 ortho;
    // A view of 8 by 12 units on 320 × 480 pixels gives 40 pixels a unit both ways. With the
    // camera at z -10, depths from z -9 to 90 are seen.
    ortho.buildProjectionMatrixOrthoLH(8.f, 12.f, 1.f, 100.f);
    Camera->setProjectionMatrix(ortho, true);
    RenderPasses::initialize(Driver, Manager);
}

void GameSceneTest::TearDown()
{
    // Taken down in reverse: the passes before the manager they were given, the held scenes before
    // the manager and the cache.
    RenderPasses::reset();
    for (scene::ISceneNode* root : Roots)
        root->drop();
    Roots.clear();
    if (Manager)
        Manager->drop();
    if (Cache)
        Cache->drop();
    GameDrawTest::TearDown();
}

// World (1, 1) is read at pixel (120, 200): (4 - 1) * 40 and (6 - 1) * 40.
SPixel GameSceneTest::pixelAt(float x, float y)
{
    return readPixel(screenX(x), screenY(y));
}

void GameSceneTest::drawFrame()
{
    clearScreen();
    Driver->clearBuffers(2);
    // Brings in node moves made since the last frame before anything is drawn.
    Manager->getRootSceneNode()->updateAbsolutePosition(true);
    Manager->drawAll();
    finishFrame();
}

scene::IColladaMesh* GameSceneTest::colouredQuadMesh(video::SColor color)
{
    // Only red, green and blue are passed on; the colour's alpha is not used.
    scene::ISceneNode* root = buildScene(colouredQuadScene(static_cast<uint8_t>(color.getRed()),
                                                           static_cast<uint8_t>(color.getGreen()),
                                                           static_cast<uint8_t>(color.getBlue())),
                                         "coloured.bdae");
    if (!root)
        return nullptr;
    // The scene stays loaded, and its file with it, until the test ends.
    Roots.push_back(root);
    return firstColladaMesh(root);
}

} // namespace test
