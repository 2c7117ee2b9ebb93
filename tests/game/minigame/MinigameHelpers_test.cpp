/*
 * Checks two helpers shared by the mini-games against a real scene manager: the pick line through
 * a screen point, given in the game's own frame, and the turn applied to particle objects. The
 * pick line is verified by carrying it back to the world and comparing it with the ray of the
 * collision manager.
 */
#include "game/minigame/MinigameHelpers.h"

#include <gtest/gtest.h>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/HubDeviceTest.h"

using namespace viz;

namespace
{

class MinigameHelpers : public test::HubDeviceTest
{
};

} // namespace

TEST_F(MinigameHelpers, ThePickLineIsTheCamerasRayInTheGamesFrame)
{
    scene::ISceneManager* smgr = Device->getSceneManager();
    EXPECT_EQ(minigame::getActiveCameraLine(core::CMatrix4<float>(), 240, 160).start,
              core::vector3df(0.f, 0.f, 0.f))
        << "no camera, no line";
    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, core::vector3df(0.f, 50.f, -50.f));
    camera->setTarget(core::vector3df(0.f, 0.f, 0.f));
    camera->updateAbsolutePosition(false);
    smgr->setActiveCamera(camera);

    // The game's centre stands at (10, 0, 0), turned a quarter about y.
    core::CMatrix4<float> placement;
    // Turned as well as moved, so a helper that only shifted the line would fail.
    placement.setRotationRadians(core::vector3df(0.f, 1.5707964f, 0.f));
    placement.setTranslation(core::vector3df(10.f, 0.f, 0.f));
    core::CMatrix4<float> inverse(placement, core::CMatrix4<float>::EM4CONST_INVERSE);

    for (const core::position2d<s32>& p :
         {core::position2d<s32>(240, 160), core::position2d<s32>(0, 0),
          core::position2d<s32>(479, 319)}) {
        const core::line3df world =
            smgr->getSceneCollisionManager()->getRayFromScreenCoordinates(p, camera);
        const core::line3df local = minigame::getActiveCameraLine(inverse, p.X, p.Y);
        core::vector3df start = local.start;
        core::vector3df end = local.end;
        // Undoing the inverse with the placement itself must give back the world ray, up to
        // rounding.
        placement.transformVect(start);
        placement.transformVect(end);
        EXPECT_TRUE(start.equals(world.start, 1e-3f)) << p.X << "," << p.Y;
        EXPECT_TRUE(end.equals(world.end, 1e-1f)) << p.X << "," << p.Y;
        EXPECT_FALSE(local.start.equals(world.start, 1e-3f)) << "taken into the frame";
    }
}

TEST_F(MinigameHelpers, FixParticlesTurnsAnObjectAboutXAndLeavesAnEmptyHandle)
{
    // Passes if the call comes back at all, since there is no node to turn.
    minigame::fixParticles(GameObjectHandle());
    scene::ISceneNode* node = Device->getSceneManager()->addEmptySceneNode();
    GameObjectHandle object = GameObjectManager::convertSceneNodeToGameObject(node);
    ASSERT_TRUE(object);
    minigame::fixParticles(object);
    const core::quaternion q = node->getRotation();
    // A turn by an angle about x has the sine of half the angle in X and the cosine in W. Half of
    // 65 degrees is 32.5, giving about 0.537 and 0.843.
    EXPECT_FLOAT_EQ(q.X, 0.537029f);
    EXPECT_EQ(q.Y, 0.f);
    EXPECT_EQ(q.Z, 0.f);
    EXPECT_FLOAT_EQ(q.W, 0.843564f);
    core::vector3df euler;
    q.toEuler(euler);
    EXPECT_NEAR(euler.X * 180.f / 3.14159265f, 65.f, 0.1f);
}
