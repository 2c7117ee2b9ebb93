/*
 * Checks rays, projections, box picking and segment hits of a scene collision manager against a
 * real scene manager over a recording driver. The fixture builds driver, then manager, then
 * borrows the collision manager from the latter, and tests add a camera or boxed nodes to that
 * scene. Picking and projection read transforms and view areas that a frame brings up to date, so
 * a test that places nodes or changes a projection calls frame() before it asks. The last two
 * tests need no scene and feed triangles straight from a selector.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::line3df;
using core::position2d;
using core::triangle3df;
using core::vector3df;
using test::Ref;
using test::TestSceneNode;

namespace
{

// A test node that can be marked as a debug object.
class PickNode : public TestSceneNode
{
public:
    using TestSceneNode::TestSceneNode;
    void markDebugObject() { Flags |= ESNF_DEBUG_OBJECT; }
};

struct CollisionManagerTest : ::testing::Test
{
    void SetUp() override { start(core::dimension2d<s32>(320, 480)); }

    // May be called again within a test to get another screen or an empty scene. Collision is
    // renewed here, but cameras and nodes obtained earlier belong to the former manager and must
    // not be used afterwards.
    void start(core::dimension2d<s32> screen, video::E_ORTHO_ORIENTATION turn = video::EOO_0)
    {
        // The old manager is let go before the driver it was built on is replaced.
        Manager.reset();
        Driver.reset(new test::RecordingVideoDriver(screen));
        Driver->Orientation = turn;
        Manager.reset(new CSceneManager(Driver.get(), nullptr, nullptr, nullptr, nullptr));
        Collision = Manager->getSceneCollisionManager();
    }

    //! A camera at the origin looking along +Z, made active, its view area built.
    ICameraSceneNode* addCamera()
    {
        ICameraSceneNode* camera =
            Manager->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100), 0);
        // The view area exists only after a frame, and rays are built from its corners.
        frame();
        return camera;
    }

    // Returns a borrowed pointer: the parent, or the manager when none is given, keeps the node
    // alive. The position is relative to that parent, and half is half the side of a box centred
    // on the node.
    PickNode* add(const vector3df& position, s32 id = -1, ISceneNode* parent = nullptr,
                  f32 half = 1.0f)
    {
        PickNode* node = new PickNode("", position, id);
        node->Box = core::aabbox3df(-half, -half, -half, half, half, half);
        (parent ? parent : Manager.get())->addChild(node);
        // Gives up the reference from new; the parent's own reference remains.
        node->drop();
        return node;
    }

    //! Transforms and view areas brought up to date.
    void frame()
    {
        Manager->update(0.0f);
        Manager->drawAll();
    }

    // Declared before Manager, so it is destroyed after it.
    Ref<test::RecordingVideoDriver> Driver;
    Ref<CSceneManager> Manager;
    // Borrowed from Manager and valid until the next start().
    ISceneCollisionManager* Collision = nullptr;
};

const line3df Zero(0, 0, 0, 0, 0, 0);
// The direction matters as well as the path, since picking measures from the start of the line,
// here z = -100.
const line3df AlongZ(0, 0, -100, 0, 0, 100);

} // namespace

TEST_F(CollisionManagerTest, MissingPiecesGiveTheFixedAnswers)
{
    EXPECT_EQ(Collision->getRayFromScreenCoordinates(position2d<s32>(10, 10)), Zero);
    // (-1000, -1000) means a camera or driver is lacking; a point behind the camera gives (-10000,
    // -10000) instead.
    EXPECT_EQ(Collision->getScreenCoordinatesFrom3DPosition(vector3df(0, 0, 10)),
              position2d<s32>(-1000, -1000));
    EXPECT_EQ(Collision->getSceneNodeFromScreenCoordinatesBB(position2d<s32>(10, 10)), nullptr);
    EXPECT_EQ(Collision->getSceneNodeFromCameraBB(nullptr), nullptr);

    ICameraSceneNode* camera = addCamera();
    Ref<CSceneCollisionManager> noDriver(new CSceneCollisionManager(Manager.get(), nullptr));
    Ref<CSceneCollisionManager> noManager(new CSceneCollisionManager(nullptr, Driver.get()));
    // The camera is passed explicitly, so the only thing lacking is the driver or the manager.
    for (CSceneCollisionManager* c : {noDriver.get(), noManager.get()}) {
        EXPECT_EQ(c->getRayFromScreenCoordinates(position2d<s32>(10, 10), camera), Zero);
        EXPECT_EQ(c->getScreenCoordinatesFrom3DPosition(vector3df(0, 0, 10), camera),
                  position2d<s32>(-1000, -1000));
    }

    // A view port without area has no ray.
    start(core::dimension2d<s32>(0, 0));
    addCamera();
    EXPECT_EQ(Collision->getRayFromScreenCoordinates(position2d<s32>(0, 0)), Zero);
}

TEST_F(CollisionManagerTest, UnturnedRaysRunFromTheCameraToTheFarPlane)
{
    ICameraSceneNode* camera = addCamera();
    const SViewFrustum* frustum = camera->getViewFrustum();
    const vector3df farLeftUp = frustum->getFarLeftUp();

    const line3df corner = Collision->getRayFromScreenCoordinates(position2d<s32>(0, 0));
    EXPECT_EQ(corner.start, vector3df(0, 0, 0));
    EXPECT_EQ(corner.end, farLeftUp);

    // (320, 480) is the full screen size, one past the last pixel, so both fractions are exactly
    // 1. The end is then the fourth corner of the far plane, found from the other three as
    // right-up plus left-down minus left-up.
    const line3df opposite = Collision->getRayFromScreenCoordinates(position2d<s32>(320, 480));
    EXPECT_EQ(opposite.start, vector3df(0, 0, 0));
    EXPECT_TRUE(opposite.end.equals(
        frustum->getFarRightUp() + frustum->getFarLeftDown() - farLeftUp, 0.01f));
    // The far corners lie at the far value along the view.
    EXPECT_NEAR(farLeftUp.Z, camera->getFarValue(), 0.5f);

    // An orthographic camera moves the start with the position.
    core::matrix4 ortho(core::matrix4::EM4CONST_NOTHING);
    // A view volume 32 wide and 48 high. Depth maps as (z - 1) / 99, giving 0 at z = 1 and 1 at z
    // = 100. Pixel (0, 0) therefore starts 16 to the side and 24 up, while the middle pixel starts
    // at the camera.
    const f32 m[16] = {2.0f / 32, 0, 0,         0, 0, 2.0f / 48, 0,          0,
                       0,         0, 1.0f / 99, 0, 0, 0,         -1.0f / 99, 1};
    ortho.setM(m);
    camera->setProjectionMatrix(ortho, true);
    frame();
    EXPECT_TRUE(Collision->getRayFromScreenCoordinates(position2d<s32>(160, 240))
                    .start.equals(vector3df(0, 0, 0), 0.001f));
    const line3df side = Collision->getRayFromScreenCoordinates(position2d<s32>(0, 0));
    EXPECT_NEAR(std::abs(side.start.X), 16.0f, 0.01f);
    EXPECT_NEAR(side.start.Y, 24.0f, 0.01f);
}

TEST_F(CollisionManagerTest, RaysThroughTheTurnedScreenComeBackToTheirPixel)
{
    start(core::dimension2d<s32>(320, 480), video::EOO_90);
    addCamera();

    // The user sees 480 × 320.
    const line3df centre = Collision->getRayFromScreenCoordinates(position2d<s32>(240, 160));
    EXPECT_NEAR(centre.end.X, 0.0f, 1.0f);
    EXPECT_NEAR(centre.end.Y, 0.0f, 1.0f);
    EXPECT_GT(centre.end.Z, 0.0f);

    for (s32 x : {0, 37, 240, 411, 479}) {
        for (s32 y : {0, 100, 160, 319}) {
            const line3df ray = Collision->getRayFromScreenCoordinates(position2d<s32>(x, y));
            // The ray starts at the camera, where depth is 0 and nothing can be projected
            // properly, so the point is taken a hundredth of the way along. Points further along
            // would land on the same pixel.
            const vector3df point = ray.start + ray.getVector() * 0.01f;
            const position2d<s32> back = Collision->getScreenCoordinatesFrom3DPosition(point);
            // One pixel of slack covers rounding to whole coordinates.
            EXPECT_LE(std::abs(back.X - x), 1) << x << ", " << y;
            EXPECT_LE(std::abs(back.Y - y), 1) << x << ", " << y;
        }
    }

    // Up in the world is up on the user's screen; the camera's view mirrors X, so +X
    // shows left of the centre, on the same row.
    const position2d<s32> above =
        Collision->getScreenCoordinatesFrom3DPosition(vector3df(0, 10, 100));
    EXPECT_LT(above.Y, 160);
    EXPECT_NEAR(above.X, 240, 1);
    const position2d<s32> right =
        Collision->getScreenCoordinatesFrom3DPosition(vector3df(10, 0, 100));
    EXPECT_LT(right.X, 240);
    EXPECT_NEAR(right.Y, 160, 1);
}

TEST_F(CollisionManagerTest, PointsBehindOrBesideTheCameraAreMappedByTheirDepth)
{
    ICameraSceneNode* camera = addCamera();
    EXPECT_EQ(Collision->getScreenCoordinatesFrom3DPosition(vector3df(0, 0, -10)),
              position2d<s32>(-10000, -10000));

    // Beside the camera the depth is 0 and the divisor is taken as 1.
    const core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
    const vector3df beside(10, 0, 0);
    f32 t[4];
    m.transformVect(t, beside);
    // Makes sure the point really exercises the zero divisor before the expected pixel is worked
    // out with a divisor of 1.
    ASSERT_EQ(t[3], 0.0f);
    const position2d<s32> p = Collision->getScreenCoordinatesFrom3DPosition(beside);
    // Half the width of 320 is both the centre and the scale; floor(0.5 + v) rounds to the nearest
    // pixel.
    EXPECT_EQ(p.X, 160 + static_cast<s32>(std::floor(0.5f + t[0] * 160.0f)));
    EXPECT_EQ(p.Y, 240);
}

TEST_F(CollisionManagerTest, PickingSkipsHiddenAndFlattenedSubtreesButNotMaskedParents)
{
    // The hidden and flat pairs carry the wanted id and lie nearer to the line's start than the
    // node at z = 40, so they would win if the walk reached them.
    TestSceneNode* hidden = add(vector3df(0, 0, 0), 1);
    add(vector3df(0, 0, 0), 1, hidden);
    hidden->setVisible(false);
    TestSceneNode* flat = add(vector3df(0, 0, 0), 1);
    // A zero scale on one axis leaves a transform without an inverse, so the line cannot be taken
    // into the node's space; the child inherits this.
    flat->setScale(vector3df(0, 1, 1));
    add(vector3df(0, 0, 0), 1, flat);
    TestSceneNode* masked = add(vector3df(0, 0, 40), 2);
    PickNode* child = add(vector3df(0, 0, 0), 1, masked);
    frame();

    // Mask 1 rejects the parent with id 2, yet the walk still goes on to its child.
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ, 1), child);
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ, 4), nullptr);
    // The root given is never tested itself.
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ, 2, false, masked), nullptr);

    child->markDebugObject();
    // Mask 0 rejects no id, so the parent with id 2 can be returned.
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ, 0, true), masked);
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(line3df(5, 5, -100, 5, 5, 100)), nullptr);
}

TEST_F(CollisionManagerTest, TheBoxWhoseFarthestCornerIsNearerWins)
{
    TestSceneNode* far = add(vector3df(0, 0, 10));
    TestSceneNode* near = add(vector3df(0, 0, -10));
    frame();
    // From z = -100 the farthest corners are about 91 away for near and 111 for far. The reversed
    // line swaps these distances, and with them the winner.
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ), near);
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(line3df(0, 0, 100, 0, 0, -100)), far);

    // Nested at one place: the smaller box; two equal boxes: the first in the walk.
    start(core::dimension2d<s32>(320, 480));
    TestSceneNode* outer = add(vector3df(0, 0, 0), -1, nullptr, 5.0f);
    TestSceneNode* inner = add(vector3df(0, 0, 0), -1, outer);
    TestSceneNode* twin = add(vector3df(0, 0, 0), -1, outer);
    frame();
    // The outer box's farthest corner is about 105.2 from the start, the inner one's about 101.0.
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ), inner);
    // No frame is needed in between, as visibility is read at the time of the pick.
    inner->setVisible(false);
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ), twin);

    // A node scaled up measures in its own space, so its scale does not count against it.
    inner->setVisible(true);
    // In the node's own space the line starts at z = -10, so the farthest corner is about 11.1
    // away. In world units it would be about 110.9, and the node would lose to both others.
    inner->setScale(vector3df(10, 10, 10));
    frame();
    EXPECT_EQ(Collision->getSceneNodeFromRayBB(AlongZ), inner);
}

TEST_F(CollisionManagerTest, TheCameraAndTheScreenPickWhatIsInView)
{
    ICameraSceneNode* camera = addCamera();
    TestSceneNode* target = add(vector3df(0, 0, 50), 1);
    // The frame run by addCamera() came before the target was added, so another is needed.
    frame();
    EXPECT_EQ(Collision->getSceneNodeFromCameraBB(camera, 1), target);
    EXPECT_EQ(Collision->getSceneNodeFromScreenCoordinatesBB(position2d<s32>(160, 240), 1), target);
    EXPECT_EQ(Collision->getSceneNodeFromScreenCoordinatesBB(position2d<s32>(0, 0), 1), nullptr);
}

namespace
{

// A selector that promises triangles and writes nothing, not even its count.
class SilentSelector : public ITriangleSelector
{
public:
    // The count promised here differs from what is delivered: the s32& output stays untouched, so
    // the caller has to set it to zero beforehand or it would go through triangles nobody wrote.
    s32 getTriangleCount() const override { return 3; }
    void getTriangles(triangle3df*, s32, s32&, const core::matrix4*) const override {}
    void getTriangles(triangle3df*, s32, s32&, const core::aabbox3df&,
                      const core::matrix4*) const override
    {}
    void getTriangles(triangle3df*, s32, s32&, const line3df&, const core::matrix4*) const override
    {}
};

struct SegmentCase
{
    const char* Name;
    line3df Segment;
    bool Hit;
    // Compared only when Hit is true.
    vector3df Point;
};

} // namespace

TEST_F(CollisionManagerTest, SegmentsHitTrianglesOnTheirEdgesButNotAlongThem)
{
    // A triangle in the plane z = 0.
    Ref<SMesh> mesh(
        test::meshOfTriangles({vector3df(0, 0, 0), vector3df(10, 0, 0), vector3df(0, 10, 0)}));
    Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), nullptr));

    // The slanted edge is x + y = 10, so (5, 0) and (0, 10) lie on the border and count, while (6,
    // 6) with a sum of 12 is outside. A segment must pass beyond the plane: one whose end lies
    // exactly on it misses.
    const SegmentCase cases[] = {
        {"through the middle", line3df(1, 1, -5, 1, 1, 5), true, vector3df(1, 1, 0)},
        {"from behind", line3df(1, 1, 5, 1, 1, -5), true, vector3df(1, 1, 0)},
        {"through an edge", line3df(5, 0, -5, 5, 0, 5), true, vector3df(5, 0, 0)},
        {"through a corner", line3df(0, 10, -5, 0, 10, 5), true, vector3df(0, 10, 0)},
        {"outside", line3df(6, 6, -5, 6, 6, 5), false, vector3df()},
        {"in the plane", line3df(-1, 1, 0, 5, 1, 0), false, vector3df()},
        {"parallel above", line3df(-1, 1, 1, 5, 1, 1), false, vector3df()},
        {"ending on it", line3df(1, 1, -5, 1, 1, 0), false, vector3df()},
        {"short of it", line3df(1, 1, -5, 1, 1, -1), false, vector3df()},
    };
    for (const SegmentCase& c : cases) {
        // A marker that no case can produce, to show that a miss leaves the output point
        // untouched.
        vector3df point(-7, -7, -7);
        triangle3df triangle(point, point, point);
        EXPECT_EQ(Collision->getCollisionPoint(c.Segment, selector.get(), point, triangle), c.Hit)
            << c.Name;
        if (c.Hit) {
            EXPECT_TRUE(point.equals(c.Point, 0.0001f)) << c.Name;
            // Corners come back in the reverse of the order given to the mesh builder, so the
            // third one is pointA.
            EXPECT_EQ(triangle.pointA, vector3df(0, 10, 0)) << c.Name;
        } else {
            EXPECT_EQ(point, vector3df(-7, -7, -7)) << c.Name;
        }
    }

    vector3df point;
    triangle3df triangle;
    EXPECT_FALSE(Collision->getCollisionPoint(cases[0].Segment, nullptr, point, triangle));
    SilentSelector silent;
    EXPECT_FALSE(Collision->getCollisionPoint(cases[0].Segment, &silent, point, triangle));
}

TEST_F(CollisionManagerTest, TheNearestTriangleWinsAndTiesGoToTheFirstWritten)
{
    const vector3df a(0, 0, 0);
    const vector3df b(10, 0, 0);
    const vector3df c(0, 10, 0);
    const vector3df deeper(0, 0, 3);
    // The farther triangle first, then the nearer one twice with other third corners.
    Ref<SMesh> mesh(test::meshOfTriangles(
        {a + deeper, b + deeper, c + deeper, a, b, c, a, vector3df(20, 0, 0), c}));
    Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), nullptr));
    vector3df point;
    triangle3df triangle;
    ASSERT_TRUE(
        Collision->getCollisionPoint(line3df(1, 1, -5, 1, 1, 5), selector.get(), point, triangle));
    EXPECT_TRUE(point.equals(vector3df(1, 1, 0), 0.0001f));
    EXPECT_EQ(triangle, triangle3df(c, b, a));
}
