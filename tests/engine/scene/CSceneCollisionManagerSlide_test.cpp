#include <gtest/gtest.h>

#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CTriangleBBSelector.h"
#include "engine/scene/CTriangleSelector.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::triangle3df;
using core::vector3df;
using test::Ref;

namespace
{

// A floor at height 0 from (−10, −10) to (10, 10); reversed, it faces down.
ITriangleSelector* floorSelector(bool reversed = false)
{
    const vector3df a(-10, 0, -10);
    const vector3df b(10, 0, -10);
    const vector3df c(-10, 0, 10);
    const vector3df d(10, 0, 10);
    Ref<SMesh> mesh(reversed ? test::meshOfTriangles({a, b, c, b, d, c})
                             : test::meshOfTriangles({a, c, b, b, c, d}));
    return new CTriangleSelector(mesh.get(), nullptr);
}

struct SlideTest : ::testing::Test
{
    vector3df slide(ITriangleSelector* world, const vector3df& from, const vector3df& radius,
                    const vector3df& movement, const vector3df& gravity = vector3df(0, 0, 0))
    {
        return Collision->getCollisionResultPosition(world, from, radius, movement, Triangle,
                                                     Falling, 0.0005f, gravity);
    }

    Ref<CSceneCollisionManager> Collision{new CSceneCollisionManager(nullptr, nullptr)};
    triangle3df Triangle{vector3df(7, 7, 7), vector3df(7, 7, 7), vector3df(7, 7, 7)};
    bool Falling = true;
};

const vector3df Unit(1, 1, 1);

} // namespace

TEST_F(SlideTest, AnEllipsoidStopsOnAFloorAndPassesThroughItsBack)
{
    Ref<ITriangleSelector> floor(floorSelector());
    const vector3df landed =
        slide(floor.get(), vector3df(0, 5, 0), vector3df(2, 3, 2), vector3df(0, -10, 0));
    EXPECT_NEAR(landed.Y, 3.0f, 0.01f);
    EXPECT_GE(landed.Y, 3.0f);
    EXPECT_FALSE(Falling);
    // The triangle comes back in world units.
    EXPECT_EQ(Triangle.pointA.Y, 0.0f);
    EXPECT_NE(Triangle.pointA, vector3df(7, 7, 7));

    Ref<ITriangleSelector> ceiling(floorSelector(true));
    EXPECT_EQ(slide(ceiling.get(), vector3df(0, 5, 0), Unit, vector3df(0, -10, 0)),
              vector3df(0, -5, 0));
}

TEST_F(SlideTest, AMoveIntoASlopeSlidesAlongIt)
{
    Ref<ITriangleSelector> floor(floorSelector());
    // Diagonally down onto the floor: it lands after a quarter of the move, and the rest
    // loses its downward part and slides on.
    const vector3df end = slide(floor.get(), vector3df(0, 2, 0), Unit, vector3df(4, -4, 0));
    EXPECT_NEAR(end.Y, 1.0f, 0.01f);
    EXPECT_NEAR(end.X, 4.0f, 0.01f);
    EXPECT_NEAR(end.Z, 0.0f, 0.001f);
}

TEST_F(SlideTest, GravityPullsUntilSomethingIsBelow)
{
    Ref<ITriangleSelector> floor(floorSelector());
    // Nothing below: the fall goes on, by the movement and the gravity.
    const vector3df out =
        slide(floor.get(), vector3df(30, 5, 0), Unit, vector3df(1, 0, 0), vector3df(0, -2, 0));
    EXPECT_TRUE(Falling);
    EXPECT_TRUE(out.equals(vector3df(31, 3, 0), 0.0001f));

    // Standing on the floor.
    Falling = true;
    const vector3df stood =
        slide(floor.get(), vector3df(0, 1.2f, 0), Unit, vector3df(1, 0, 0), vector3df(0, -2, 0));
    EXPECT_FALSE(Falling);
    EXPECT_NEAR(stood.Y, 1.0f, 0.01f);
    EXPECT_NEAR(stood.X, 1.0f, 0.01f);

    // Without gravity nothing is falling.
    Falling = true;
    slide(floor.get(), vector3df(30, 5, 0), Unit, vector3df(1, 0, 0));
    EXPECT_FALSE(Falling);
}

TEST_F(SlideTest, AZeroRadiusOrNoWorldLeavesEverythingAsItWas)
{
    Ref<ITriangleSelector> floor(floorSelector());
    for (const vector3df& radius : {vector3df(0, 1, 1), vector3df(1, 0, 1), vector3df(1, 1, 0)}) {
        EXPECT_EQ(slide(floor.get(), vector3df(0, 5, 0), radius, vector3df(0, -10, 0),
                        vector3df(0, -1, 0)),
                  vector3df(0, 5, 0));
        EXPECT_TRUE(Falling);
        EXPECT_EQ(Triangle.pointA, vector3df(7, 7, 7));
    }
    EXPECT_EQ(slide(nullptr, vector3df(0, 5, 0), Unit, vector3df(0, -10, 0)), vector3df(0, 5, 0));
    EXPECT_TRUE(Falling);

    // Resting on the floor's corner without a move: the sweeps have no square term and
    // find nothing, so the ellipsoid stays where it is.
    const vector3df still = slide(floor.get(), vector3df(-10, 0.5f, -10), Unit, vector3df());
    EXPECT_EQ(still, vector3df(-10, 0.5f, -10));
    EXPECT_FALSE(Falling);
}

TEST_F(SlideTest, AnEllipsoidInsideABoxStaysInsideWhateverItsMove)
{
    Ref<test::TestSceneNode> room(new test::TestSceneNode());
    room->Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
    Ref<CTriangleBBSelector> walls(new CTriangleBBSelector(room.get()));

    for (const vector3df& move :
         {vector3df(100, 0, 0), vector3df(37, -80, 55), vector3df(-1000, 1000, -1000)}) {
        const vector3df end =
            slide(walls.get(), vector3df(0, 0, 0), Unit, move, vector3df(0, -1, 0));
        EXPECT_TRUE(core::aabbox3df(-4.01f, -4.01f, -4.01f, 4.01f, 4.01f, 4.01f).isPointInside(end))
            << end.X << ", " << end.Y << ", " << end.Z;
    }

    // From outside, the walls let the ellipsoid in.
    const vector3df in = slide(walls.get(), vector3df(20, 0, 0), Unit, vector3df(-20, 0, 0));
    EXPECT_TRUE(in.equals(vector3df(0, 0, 0), 0.0001f));
}
