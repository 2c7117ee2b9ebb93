/*
 * Calls the scene manager's add and create functions and checks what comes back: null and an
 * untouched tree for refused input, the right parent and reference count for accepted input, and a
 * new active camera for each camera made. Timed deletion and a terrain whose file is missing are
 * covered too. The scene comes from the SceneTest base. The clock in os::Timer is static, so a
 * test that sets it relies on the fixture to put it back.
 */
#include <gtest/gtest.h>

#include "engine/os.h"
#include "engine/scene/CCameraTargetTrackerSceneNode.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/IBillboardSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITextSceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/SMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

struct CreationTest : test::SceneTest
{
    // The clock outlives the fixture, so a time set by one test would otherwise carry over into
    // the next one in the same process.
    void TearDown() override
    {
        os::Timer::reset();
        SceneTest::TearDown();
    }
    u32 rootChildren() { return Manager->getChildren().size(); }

    test::Ref<SMesh> Mesh{
        test::meshOf({vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0)}, {0, 1, 2})};
};

} // namespace

TEST_F(CreationTest, RefusedCreationsAnswerNullAndLeaveTheTree)
{
    ISceneNode* node = scene()->addEmptySceneNode();
    // Taken after the empty node is added, so that node is part of the count that must not change.
    const u32 before = rootChildren();
    // All six calls run before the first check, so the one count below covers them together.
    ISceneNode* nodes[] = {
        scene()->addMeshSceneNode(nullptr),
        scene()->addAnimatedMeshSceneNode(nullptr),
        scene()->addWaterSurfaceSceneNode(nullptr),
        scene()->addTextSceneNode(nullptr, L"text"),
        scene()->addBillboardTextSceneNode(nullptr, L"text"),
        scene()->addQuake3SceneNode(nullptr, nullptr),
    };
    for (ISceneNode* n : nodes)
        EXPECT_EQ(n, nullptr);
    EXPECT_EQ(rootChildren(), before);

    EXPECT_EQ(scene()->createTriangleSelector(Mesh.get(), nullptr), nullptr);
    EXPECT_EQ(scene()->createTriangleSelector(nullptr, node), nullptr);
    EXPECT_EQ(scene()->createOctTreeTriangleSelector(Mesh.get(), nullptr), nullptr);
    EXPECT_EQ(scene()->createTriangleSelectorFromBoundingBox(nullptr), nullptr);
    EXPECT_EQ(scene()->createTerrainTriangleSelector(nullptr), nullptr);
    // The type code is built from four characters that this manager has no writer for, so the
    // answer is null.
    EXPECT_EQ(
        scene()->createMeshWriter(static_cast<EMESH_WRITER_TYPE>(MAKE_VIZ_ID('o', 'b', 'j', ' '))),
        nullptr);
    EXPECT_EQ(Manager->getActiveCamera(), nullptr);
}

TEST_F(CreationTest, NodesHangUnderTheParentOrTheRoot)
{
    ISceneNode* group = scene()->addEmptySceneNode();
    // The last argument asks for the node even without a mesh. With its default, the same null
    // mesh is refused, as the test above shows.
    IMeshSceneNode* empty = scene()->addMeshSceneNode(nullptr, nullptr, 3, vector3df(0, 0, 0),
                                                      vector3df(0, 0, 0), vector3df(1, 1, 1), true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getParent(), Manager);
    EXPECT_EQ(empty->getMesh(), nullptr);
    // The one reference is the parent's, so the caller borrows the pointer and must not drop it.
    EXPECT_EQ(empty->getReferenceCount(), 1);

    IBillboardSceneNode* billboard = scene()->addBillboardSceneNode(group);
    EXPECT_EQ(billboard->getParent(), group);
    IAnimatedMeshSceneNode* animated =
        scene()->addAnimatedMeshSceneNode(nullptr, group, 4, vector3df(1, 2, 3),
                                          vector3df(0, core::PI / 2, 0), vector3df(1, 1, 1), true);
    EXPECT_EQ(animated->getParent(), group);
    EXPECT_EQ(animated->getID(), 4);
    // Rotations are passed as Euler angles in radians but kept as a quaternion. A quarter turn
    // about Y has a half angle of 45 degrees, so Y and W both have a size of about 0.707.
    const core::quaternion expected(vector3df(0, core::PI / 2, 0));
    EXPECT_NEAR(animated->getRotation().Y, expected.Y, 1e-6f);
    EXPECT_NEAR(animated->getRotation().W, expected.W, 1e-6f);
    EXPECT_NE(
        scene()->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, group),
        nullptr);
    EXPECT_NE(scene()->addSkyDomeSceneNode(nullptr, 8, 4, 0.9, 2.0, group), nullptr);
    // Billboard, animated mesh, sky box and sky dome make four; the empty mesh node went to the
    // root.
    EXPECT_EQ(group->getChildren().size(), 4u);
}

TEST_F(CreationTest, EveryNewCameraBecomesActive)
{
    ISceneNode* target = scene()->addEmptySceneNode();
    ICameraSceneNode* first = scene()->addCameraSceneNode();
    EXPECT_EQ(Manager->getActiveCamera(), first);
    ICameraSceneNode* fps = scene()->addCameraSceneNodeFPS();
    EXPECT_EQ(Manager->getActiveCamera(), fps);
    EXPECT_EQ(fps->getTarget(), vector3df(0, 0, 100));
    ICameraSceneNode* maya = scene()->addCameraSceneNodeMaya();
    EXPECT_EQ(Manager->getActiveCamera(), maya);
    // Read before the tracker exists, so the check below measures only the reference that the
    // tracker adds.
    const s32 targetReferences = target->getReferenceCount();
    ICameraSceneNode* tracker =
        scene()->addCameraSceneNodeTargetTraker(nullptr, vector3df(0, 0, -5), target);
    EXPECT_EQ(Manager->getActiveCamera(), tracker);
    EXPECT_EQ(target->getReferenceCount(), targetReferences + 1);
    // Cameras that are no longer active still stay in the tree.
    EXPECT_EQ(first->getParent(), Manager);
    EXPECT_EQ(fps->getParent(), Manager);

    // The tracker looks at its node whenever it is drawn.
    target->setPosition(vector3df(4, 5, 6));
    // No frame runs here to carry the new relative position into the absolute one, so it is done
    // by hand.
    target->updateAbsolutePosition();
    tracker->render(nullptr);
    EXPECT_EQ(tracker->getTarget(), vector3df(4, 5, 6));
}

TEST_F(CreationTest, DeleteAnimatorsCountFromTheTimeOfTheCall)
{
    // Must come before the animators are created, because they add their delay to the time of that
    // moment: 5000 + 0 = 5000 and 5000 + 100 = 5100. Both nodes are therefore still there at
    // exactly 5000, and the later one at exactly 5100.
    os::Timer::setTime(5000);
    ISceneNode* now = scene()->addEmptySceneNode();
    ISceneNode* later = scene()->addEmptySceneNode();
    test::Ref<ISceneNodeAnimator> immediate(scene()->createDeleteAnimator(0));
    test::Ref<ISceneNodeAnimator> delayed(scene()->createDeleteAnimator(100));
    now->addAnimator(immediate.get());
    later->addAnimator(delayed.get());

    // A node goes once the scene clock has passed its deletion time.
    const struct
    {
        u32 Time;
        u32 Left;
    } steps[] = {{5000, 2}, {5001, 1}, {5100, 1}, {5101, 0}};
    for (const auto& step : steps) {
        os::Timer::setTime(step.Time);
        // The odd value shows that the deletions follow the timer and not the number passed to
        // update.
        Manager->update(-123456.0f);
        Manager->drawAll();
        // An assertion rather than an expectation, since the index below is valid only when the
        // count is right.
        ASSERT_EQ(rootChildren(), step.Left) << step.Time;
        if (step.Left) {
            EXPECT_EQ(Manager->getChildren()[step.Left - 1], later);
        }
    }
}

TEST_F(CreationTest, TerrainFromAMissingFile)
{
    test::LogCapture log;
    EXPECT_EQ(scene()->addTerrainSceneNode("nowhere.png"), nullptr);
    ASSERT_EQ(log.count("Could not load terrain, because file could not be opened.", ELL_ERROR),
              1u);
    EXPECT_EQ(log.lines().back().Hint, "nowhere.png");

    // Drops the first call's error, so the count below belongs to the second call alone.
    log.clear();
    // The final argument keeps the terrain even when it is empty, and the missing file is then no
    // error.
    scene()->addTerrainSceneNode("nowhere.png", nullptr, -1, vector3df(0, 0, 0), vector3df(0, 0, 0),
                                 vector3df(1, 1, 1), video::SColor(), 5, ETPS_17, 0, true);
    EXPECT_EQ(log.count("Could not load terrain, because file could not be opened."), 0u);
}
