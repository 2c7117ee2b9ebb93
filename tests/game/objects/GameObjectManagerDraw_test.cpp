#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ISceneNode.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"
#include "game/scene/SceneUtilities.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/GameServices.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using tools::bdae::SNode;
using tools::bdae::SScene;

namespace
{

//! Kitchen scenes and objects read from files in the game's application
//! folder, drawn by the GL driver. The files are opened through the file
//! system of a device of the null driver, whose scene cache serves the reads.
class KitchenDrawing : public test::GameSceneTest
{
protected:
    void SetUp() override
    {
        // Started first and stopped last, so that the two always pair.
        Services.start();
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Files = test::createFileDevice(Services.AppDir);
        ASSERT_NE(Files, nullptr);
        M = new GameObjectManager(Manager);
    }
    void TearDown() override
    {
        delete M;
        if (Files)
            Files->drop();
        GameSceneTest::TearDown();
        Services.stop();
    }

    void write(const std::string& path, const SScene& scene)
    {
        Services.writeFile(Services.AppDir + path, tools::bdae::CSceneWriter::write(scene));
    }

    test::GameServices Services;
    ViriroreDevice* Files = nullptr;
    GameObjectManager* M = nullptr;
};

} // namespace

TEST_F(KitchenDrawing, ObjectInTheWorldShowsItsColourAtItsProjectedCentre)
{
    // A blue kitchen wall from -3 to 3 behind the origin, with the centre
    // node "P_Pan" at (2, 1); a green pan half a unit across.
    SScene kitchen = test::colouredQuadScene(0, 0, 255);
    SNode& wall = kitchen.VisualScenes[0].Nodes[0];
    wall.Position[2] = 1.f;
    wall.Scale[0] = wall.Scale[1] = 3.f;
    SNode centre;
    centre.UID = centre.Name = "P_Pan";
    centre.Position[0] = 2.f;
    centre.Position[1] = 1.f;
    kitchen.VisualScenes[0].Nodes.push_back(centre);
    write("Kitchen/Main/scene.bdae", kitchen);
    SScene pan = test::colouredQuadScene(0, 255, 0);
    pan.VisualScenes[0].Nodes[0].Scale[0] = pan.VisualScenes[0].Nodes[0].Scale[1] = 0.25f;
    write("objects/pan.bdae", pan);

    ASSERT_TRUE(Loki::GetImpl(M->setupScene("Kitchen/Main")));
    GameObjectHandle object = M->loadObject("objects/pan.bdae", "objects/pan.bdae");
    ASSERT_TRUE(Loki::GetImpl(object));
    ASSERT_TRUE(Loki::GetImpl(M->setupWorldCenter("P_Pan")));
    M->addLoadedObjectToWorld();
    OptimizeDynamic(M->getWorldNode());

    drawFrame();
    const core::vector3df middle = object->getTransformedBoundingBox(false).getCenter();
    EXPECT_NEAR(middle.X, 2.f, 1e-5f);
    EXPECT_NEAR(middle.Y, 1.f, 1e-5f);
    EXPECT_TRUE(near(pixelAt(middle.X, middle.Y), 0, 255, 0)) << pixelAt(middle.X, middle.Y);
    EXPECT_TRUE(near(pixelAt(2.f, 0.5f), 0, 0, 255)) << pixelAt(2.f, 0.5f);
    EXPECT_TRUE(near(pixelAt(-2.f, -2.f), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(-3.5f, 0.f), 0, 0, 0));

    // The darkening pass finds the kitchen and the world through the manager;
    // its layer covers the landscape rectangle at the top of the screen.
    S_RenderProxy proxy;
    RenderPasses::setProxy(&proxy);
    RenderPasses::setKitchenNodes(M);
    effects::darkerScene(0.7f, 0.02f, 0.7f, false, true, nullptr, nullptr);
    clearScreen();
    Manager->getRootSceneNode()->updateAbsolutePosition(true);
    proxy.render();
    finishFrame();
    EXPECT_TRUE(near(pixelAt(middle.X, middle.Y), 0, 255, 0)) << pixelAt(middle.X, middle.Y);
    EXPECT_TRUE(near(pixelAt(2.5f, 2.5f), 0, 0, 77)) << pixelAt(2.5f, 2.5f);
}
