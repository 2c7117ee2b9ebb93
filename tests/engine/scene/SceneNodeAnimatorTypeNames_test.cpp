/*
 * Checks the animators that a CSceneManager hands out against two rules: the code from getType
 * indexes SceneNodeAnimatorTypeNames at the matching name, and an animator's start time is the
 * os::Timer time at its creation. The timer is shared state, so the second test puts back the
 * value it found.
 */
#include <gtest/gtest.h>

#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimatorCollisionResponse.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

// Every animator the scene manager creates names its type in the table.
TEST(SceneNodeAnimatorTypeNames, TheManagersAnimatorsAreNamedByTheirCodes)
{
    Ref<test::RecordingVideoDriver> driver(new test::RecordingVideoDriver());
    Ref<CSceneManager> manager(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    ISceneManager* scene = manager.get();
    Ref<test::TestSceneNode> node(new test::TestSceneNode());

    core::array<vector3df> points;
    points.push_back(vector3df(0, 0, 0));
    struct Case
    {
        ISceneNodeAnimator* Animator;
        const char* Name;
    };
    const Case cases[] = {
        {scene->createFlyCircleAnimator(), "flyCircle"},
        {scene->createFlyStraightAnimator(vector3df(), vector3df(1, 1, 1), 100), "flyStraight"},
        {scene->createFollowSplineAnimator(0, points), "followSpline"},
        {scene->createRotationAnimator(vector3df(0.3f, 0, 0)), "rotation"},
        {scene->createTextureAnimator(core::array<video::ITexture*>(), 250), "texture"},
        {scene->createDeleteAnimator(5000), "deletion"},
        {scene->createCollisionResponseAnimator(nullptr, node.get()), "collisionResponse"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Animator, nullptr) << c.Name;
        EXPECT_STREQ(SceneNodeAnimatorTypeNames[c.Animator->getType()], c.Name);
        // Each create call hands its reference to the caller and Case holds a raw pointer, so the
        // loop has to drop it.
        c.Animator->drop();
    }
    EXPECT_STREQ(SceneNodeAnimatorTypeNames[ESNAT_CAMERA_MAYA], "cameraMaya");
    // The table has one entry more than there are codes: a null at index ESNAT_COUNT ends it.
    EXPECT_EQ(SceneNodeAnimatorTypeNames[ESNAT_COUNT], nullptr);
}

TEST(SceneNodeAnimatorTypeNames, CreatedAnimatorsStartNow)
{
    Ref<test::RecordingVideoDriver> driver(new test::RecordingVideoDriver());
    Ref<CSceneManager> manager(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    ISceneManager* scene = manager.get();
    const u32 saved = os::Timer::getTime();
    os::Timer::setTime(4000);
    Ref<ISceneNodeAnimator> fly(
        scene->createFlyStraightAnimator(vector3df(0, 0, 0), vector3df(10, 0, 0), 1000));
    Ref<ISceneNodeAnimator> turn(scene->createRotationAnimator(vector3df(0.3f, 0, 0)));
    // Both animators took 4000 as their start, and animateNode gets its time as an argument, so
    // the clock can go back already.
    os::Timer::setTime(saved);

    Ref<test::TestSceneNode> node(new test::TestSceneNode());
    // 500 of the 1000 ms have passed since 4000, so the node is halfway to 10, at 5.
    fly->animateNode(node.get(), 4500);
    EXPECT_EQ(node->getPosition(), vector3df(5, 0, 0));
    // Turned by the quaternion of the angles for each 10 ms since creation.
    turn->animateNode(node.get(), 4010);
    const core::quaternion step(vector3df(0.3f, 0, 0));
    EXPECT_FLOAT_EQ(node->getRotation().X, step.X);
    // The 1 is the W of the node's starting rotation; the step is added component by component,
    // without normalising.
    EXPECT_FLOAT_EQ(node->getRotation().W, 1.0f + step.W);
}
