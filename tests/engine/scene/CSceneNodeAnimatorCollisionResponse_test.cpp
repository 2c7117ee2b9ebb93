/*
 * Checks the animator that keeps a node's ellipsoid out of a triangle world and pulls it down by
 * gravity. The fixture builds a real floor selector that counts its box queries, so the tests can
 * tell a checked move from a frame that did no collision work. A test places the node, calls
 * animateNode with a time of its own and compares the corrected position. The animator remembers
 * the node and its last position, and the move since then is what gets checked. Creation reads the
 * global timer, so the fixture pins it to 1000 and restores it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;
using test::TestSceneNode;

namespace
{

// A floor at height 0 from (−10, −10) to (10, 10) that counts the box queries it answers.
class CountingFloor : public CTriangleSelector
{
public:
    explicit CountingFloor(const IMesh* mesh) : CTriangleSelector(mesh, nullptr) {}

    // Counts the query and lets the base class answer it, so the collision result stays real.
    // Overriding this overload hides the others of the same name, and the using line below makes
    // them callable again.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box, const core::matrix4* transform) const override
    {
        ++Queries;
        CTriangleSelector::getTriangles(triangles, arraySize, outTriangleCount, box, transform);
    }
    using CTriangleSelector::getTriangles;

    // Mutable because the query that counts it is const. Tests compare it before and after a
    // frame.
    mutable int Queries = 0;
};

struct ResponseTest : ::testing::Test
{
    void SetUp() override
    {
        // The timer is global to the process, so its value is kept for TearDown; otherwise later
        // tests would run with the time set here.
        SavedTime = os::Timer::getTime();
        os::Timer::setTime(1000);
        Driver.reset(new test::RecordingVideoDriver());
        Manager.reset(new CSceneManager(Driver.get(), nullptr, nullptr, nullptr, nullptr));
        // Two by two tiles of 10 cover 0 to 20 in X and Z. Taking 10 off each vertex gives the
        // range -10 to 10.
        Ref<SMesh> mesh(test::floorMesh(2, 2, 10.0f, 0.0f));
        // Centre the floor on the origin.
        for (u32 i = 0; i < mesh->getMeshBuffer(0)->getVertexCount(); ++i)
            mesh->getMeshBuffer(0)->getPosition(i) -= vector3df(10, 0, 10);
        // Built after the vertices were shifted, so that its triangles are those of the centred
        // floor.
        Floor.reset(new CountingFloor(mesh.get()));
        Node.reset(new TestSceneNode("", vector3df(0, 5, 0)));
    }
    void TearDown() override { os::Timer::setTime(SavedTime); }

    Ref<CSceneNodeAnimatorCollisionResponse> make(ISceneNode* node,
                                                  const vector3df& gravity = vector3df(0, 0, 0))
    {
        // The ellipsoid is a sphere of radius 1 without an offset, so a node resting on the floor
        // has height 1. Gravity is given per second here. A node passed in is remembered where it
        // stands at this moment, and its first move is measured from there.
        ISceneNodeAnimatorCollisionResponse* animator = Manager->createCollisionResponseAnimator(
            Floor.get(), node, vector3df(1, 1, 1), gravity, vector3df(0, 0, 0), 0.0005f);
        return Ref<CSceneNodeAnimatorCollisionResponse>(
            static_cast<CSceneNodeAnimatorCollisionResponse*>(animator));
    }

    u32 SavedTime = 0;
    Ref<test::RecordingVideoDriver> Driver;
    Ref<CSceneManager> Manager;
    Ref<CountingFloor> Floor;
    Ref<TestSceneNode> Node;
};

} // namespace

TEST_F(ResponseTest, TheNodeIsKeptAboveTheFloor)
{
    Ref<CSceneNodeAnimatorCollisionResponse> animator = make(Node.get());
    EXPECT_EQ(animator->getType(), ESNAT_COLLISION_RESPONSE);

    // The move since creation runs from (0, 5, 0) to (2, -5, 0), straight through the floor. The
    // fall is stopped at the sphere's radius and the sideways part is kept.
    Node->setPosition(vector3df(2, -5, 0));
    animator->animateNode(Node.get(), 1010);
    EXPECT_NEAR(Node->getPosition().Y, 1.0f, 0.01f);
    EXPECT_NEAR(Node->getPosition().X, 2.0f, 0.01f);
    EXPECT_FALSE(animator->isFalling());

    // Still: no gravity and no move, so the world is not asked.
    const int queries = Floor->Queries;
    animator->animateNode(Node.get(), 1020);
    EXPECT_EQ(Floor->Queries, queries);
}

TEST_F(ResponseTest, ANodeGivenLaterIsOnlyTakenOverAtFirst)
{
    Ref<CSceneNodeAnimatorCollisionResponse> animator = make(nullptr);
    Node->setPosition(vector3df(0, -5, 0));
    // Without an earlier position there is no move to check. The node stays below the floor, and
    // the floor is not queried.
    animator->animateNode(Node.get(), 1010);
    EXPECT_EQ(Node->getPosition(), vector3df(0, -5, 0));
    EXPECT_EQ(Floor->Queries, 0);

    // From then on its moves are checked, from where it was taken over.
    Node->setPosition(vector3df(0, -6, 0));
    animator->animateNode(Node.get(), 1020);
    EXPECT_EQ(Floor->Queries, 1);

    // Another node, or none, is taken over again without a slide.
    animator->animateNode(nullptr, 1030);
    animator->animateNode(Node.get(), 1040);
    EXPECT_EQ(Floor->Queries, 1);
}

TEST_F(ResponseTest, GravityGrowsWithTheTimeSpentFalling)
{
    // Gravity (0, −1000, 0) per second is (0, −1, 0) per millisecond.
    Node->setPosition(vector3df(50, 100, 0));
    Ref<CSceneNodeAnimatorCollisionResponse> animator = make(Node.get(), vector3df(0, -1000, 0));
    EXPECT_EQ(animator->getGravity(), vector3df(0, -1, 0));

    animator->animateNode(Node.get(), 1010);
    EXPECT_TRUE(animator->isFalling());
    // The frame that starts the fall applies the pull once, from 100 to 99, although 10 ms have
    // passed.
    EXPECT_TRUE(Node->getPosition().equals(vector3df(50, 99, 0), 0.001f));
    // 20 ms after the fall began, a frame of 20 ms: 400 times the pull.
    animator->animateNode(Node.get(), 1030);
    // 20 ms of falling times a 20 ms frame times a pull of 1 is 400, and 99 - 400 is -301.
    EXPECT_TRUE(Node->getPosition().equals(vector3df(50, -301, 0), 0.01f));

    // A new world stops the fall and restarts the clock.
    animator->setWorld(Floor.get());
    EXPECT_FALSE(animator->isFalling());
    // One reference belongs to the fixture and one to the animator. Setting the world it already
    // holds must neither leak a reference nor lose one.
    EXPECT_EQ(Floor->getReferenceCount(), 2);

    // Over the floor the fall ends on it.
    Node->setPosition(vector3df(0, 1.2f, 0));
    Ref<CSceneNodeAnimatorCollisionResponse> standing = make(Node.get(), vector3df(0, -1000, 0));
    standing->animateNode(Node.get(), 1010);
    EXPECT_FALSE(standing->isFalling());
    EXPECT_NEAR(Node->getPosition().Y, 1.0f, 0.01f);
}

TEST_F(ResponseTest, ACameraTargetFollowsTheCorrection)
{
    for (bool follow : {true, false}) {
        ISceneManager* scene = Manager.get();
        // The scene owns this camera, so it is held by a plain pointer and taken out again at the
        // end of each round.
        ICameraSceneNode* camera =
            scene->addCameraSceneNode(nullptr, vector3df(0, 5, 0), vector3df(0, 5, 10));
        Ref<CSceneNodeAnimatorCollisionResponse> animator = make(camera);
        if (!follow) {
            // The switch is set through the attributes. Writing all settings first and changing
            // one leaves radius, gravity and translation as they were when read back.
            Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
            animator->serializeAttributes(attributes.get());
            attributes->setAttribute("AnimateCameraTarget", false);
            animator->deserializeAttributes(attributes.get());
        }
        // Moving the camera leaves its target at height 5, so a change of the target below comes
        // from the animator.
        camera->setPosition(vector3df(0, -5, 0));
        animator->animateNode(camera, 1010);
        // Fatal on failure, because the expected target height is worked out from this corrected
        // position.
        ASSERT_NEAR(camera->getPosition().Y, 1.0f, 0.01f);
        // The move of −10 was cut to −4: the target rises by 6.
        EXPECT_NEAR(camera->getTarget().Y, follow ? 11.0f : 5.0f, 0.01f) << follow;
        camera->remove();
    }
}

TEST_F(ResponseTest, SettingsAttributesAndClonesKeepGravityPerMillisecond)
{
    Ref<CSceneNodeAnimatorCollisionResponse> animator = make(Node.get(), vector3df(0, -10, 0));
    EXPECT_EQ(animator->getGravity(), vector3df(0, -0.01f, 0));

    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    animator->serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 4u);
    EXPECT_STREQ(attributes->getAttributeName(0), "Radius");
    // The attribute holds the value per millisecond. Reading it back must therefore not divide by
    // 1000 again.
    EXPECT_EQ(attributes->getAttributeAsVector3d("Gravity"), vector3df(0, -0.01f, 0));
    EXPECT_STREQ(attributes->getAttributeName(2), "Translation");
    EXPECT_TRUE(attributes->getAttributeAsBool("AnimateCameraTarget"));

    Ref<ISceneNodeAnimator> clone(animator->createClone());
    auto* copy = static_cast<ISceneNodeAnimatorCollisionResponse*>(clone.get());
    // A clone made by passing the stored value on as one per second would end up with -0.00001.
    EXPECT_EQ(copy->getGravity(), vector3df(0, -0.01f, 0));
    EXPECT_EQ(copy->getWorld(), Floor.get());

    // The setter takes the value as it is, per millisecond, unlike the gravity given at creation:
    // -10 stays -10 here but became -0.01 there.
    animator->setGravity(vector3df(0, -10, 0));
    EXPECT_EQ(animator->getGravity(), vector3df(0, -10, 0));
    animator->setEllipsoidRadius(vector3df(2, 3, 4));
    EXPECT_EQ(animator->getEllipsoidRadius(), vector3df(2, 3, 4));
    animator->setEllipsoidTranslation(vector3df(0, 1, 0));
    EXPECT_EQ(animator->getEllipsoidTranslation(), vector3df(0, 1, 0));

    // Without a world the animator rests.
    animator->setWorld(nullptr);
    EXPECT_EQ(animator->getWorld(), nullptr);
    Node->setPosition(vector3df(0, -50, 0));
    // Gravity is strong by now and much time has passed, yet with no world the node is not pulled
    // either.
    animator->animateNode(Node.get(), 2000);
    EXPECT_EQ(Node->getPosition(), vector3df(0, -50, 0));
}

TEST_F(ResponseTest, AZeroRadiusUndoesTheNodesOwnMove)
{
    Ref<CSceneNodeAnimatorCollisionResponse> animator = make(Node.get(), vector3df(0, -10, 0));
    // One zero part is enough to make the ellipsoid unusable for the collision test.
    animator->setEllipsoidRadius(vector3df(1, 0, 1));
    Node->setPosition(vector3df(3, 3, 3));
    animator->animateNode(Node.get(), 1010);
    // The node is back where it stood when the animator was made. Gravity was not applied, so it
    // does not count as falling.
    EXPECT_EQ(Node->getPosition(), vector3df(0, 5, 0));
    EXPECT_FALSE(animator->isFalling());
}
