/*
 * Checks a triangle selector that sorts a mesh's triangles into an octree and answers box and
 * segment queries from the nodes they touch. near() runs a query and returns its result list,
 * while builtNodes() learns the node count from the build message in the log. In the box form a
 * touched node hands over its triangles whole, so a result may hold triangles outside the box
 * asked for. With a scene node attached, queries come in and triangles go out in world space.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTriangleSelector.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::aabbox3df;
using core::line3df;
using core::triangle3df;
using core::vector3df;
using test::Ref;

namespace
{

// The triangles near a box or a segment, with room for room of them.
template <class Shape>
std::vector<triangle3df> near(const ITriangleSelector* selector, const Shape& shape,
                              s32 room = 10000)
{
    std::vector<triangle3df> out(room);
    // A value no query gives, so a selector that left the count unwritten would make resize() fail
    // and not pass as an empty result.
    s32 count = -5;
    selector->getTriangles(out.data(), room, count, shape);
    out.resize(count);
    return out;
}

// The node count from the build line, -1 when nothing was logged.
int builtNodes(const test::LogCapture& log)
{
    for (const auto& line : log.lines()) {
        int nodes = 0;
        unsigned polys = 0;
        unsigned ms = 0;
        // All three numbers must parse for a line to count, which passes over other messages. The
        // first match is returned, so a capture should cover one build.
        if (std::sscanf(line.Text.c_str(),
                        "Needed %ums to create OctTreeTriangleSelector.(%d nodes, %u polys)", &ms,
                        &nodes, &polys) == 3)
            return nodes;
    }
    return -1;
}

bool contains(const std::vector<triangle3df>& list, const triangle3df& t)
{
    for (const triangle3df& x : list)
        if (x == t)
            return true;
    return false;
}

const vector3df O(0, 0, 0);

} // namespace

TEST(OctTreeSelector, AMeshWithoutTrianglesBuildsNothingAndAnswersNothing)
{
    test::LogCapture log;
    // One vertex and no indices. No build line is logged then, and even a box around everything
    // finds nothing.
    Ref<SMesh> empty(test::meshOf({O}, {}));
    Ref<COctTreeTriangleSelector> selector(new COctTreeTriangleSelector(empty.get(), nullptr, 4));
    EXPECT_EQ(selector->getTriangleCount(), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(near(selector.get(), aabbox3df(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f)).empty());
    EXPECT_TRUE(near(selector.get(), line3df(-10, -10, -10, 10, 10, 10)).empty());
}

TEST(OctTreeSelector, SmallOrCollapsedMeshesStayOneNode)
{
    Ref<SMesh> floor(test::floorMesh(4, 4, 1.0f, 0.0f));
    {
        test::LogCapture log;
        // The floor has 4 × 4 × 2 = 32 triangles: a limit of 32 keeps them in one node, a limit of
        // 4 does not.
        Ref<COctTreeTriangleSelector> whole(new COctTreeTriangleSelector(floor.get(), nullptr, 32));
        EXPECT_EQ(builtNodes(log), 1);
    }
    {
        test::LogCapture log;
        Ref<COctTreeTriangleSelector> split(new COctTreeTriangleSelector(floor.get(), nullptr, 4));
        EXPECT_GT(builtNodes(log), 1);
        EXPECT_EQ(split->getTriangleCount(), 32);
    }
    {
        test::LogCapture log;
        const vector3df p(3, 3, 3);
        Ref<SMesh> point(test::meshOfTriangles({p, p, p, p, p, p, p, p, p}));
        // Three triangles exceed the limit of 0, but a box shrunk to a point is not split, since a
        // child would receive the same triangles without end.
        Ref<COctTreeTriangleSelector> collapsed(
            new COctTreeTriangleSelector(point.get(), nullptr, 0));
        EXPECT_EQ(builtNodes(log), 1);
    }
}

TEST(OctTreeSelector, ATriangleOnASharedFaceGoesToTheLowerOctant)
{
    // low and high stretch the mesh box to 0..2 on each axis, which puts the dividing planes at 1.
    // Three triangles against a limit of 2 force the split.
    const triangle3df low(vector3df(0.1f, 0, 0), vector3df(0, 0.1f, 0), O);
    const triangle3df high(vector3df(1.9f, 2, 2), vector3df(2, 1.9f, 2), vector3df(2, 2, 2));
    // In the plane x = 1, shared by octants 0 and 4.
    const triangle3df shared(vector3df(1, 0, 1), vector3df(1, 1, 0), vector3df(1, 0, 0));
    // The selector reverses each triple; list the corners so that it hands these out.
    Ref<SMesh> mesh(
        test::meshOfTriangles({low.pointC, low.pointB, low.pointA, high.pointC, high.pointB,
                               high.pointA, shared.pointC, shared.pointB, shared.pointA}));
    Ref<COctTreeTriangleSelector> selector(new COctTreeTriangleSelector(mesh.get(), nullptr, 2));

    // Only octant 0's box (0..1 on every axis) reaches this side of the plane.
    const std::vector<triangle3df> t =
        near(selector.get(), aabbox3df(0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.9f));
    // The query ends at x = 0.9 and does not reach the plane itself, so shared appears only if it
    // was stored in octant 0. low comes along although it lies outside the query, because the
    // node's triangles are not tested singly.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(contains(t, shared));
    EXPECT_TRUE(contains(t, low));

    // A box that only touches a node's box still gets its triangles.
    const std::vector<triangle3df> touching = near(selector.get(), aabbox3df(2, 2, 2, 3, 3, 3));
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], high);
}

TEST(OctTreeSelector, QueriesVisitOnlyTheNodesTheyTouch)
{
    Ref<SMesh> floor(test::floorMesh(32, 32, 1.0f, 0.0f));
    Ref<COctTreeTriangleSelector> octree(new COctTreeTriangleSelector(floor.get(), nullptr, 16));
    Ref<CTriangleSelector> plain(new CTriangleSelector(floor.get(), nullptr));
    // The list to compare with: 32 × 32 cells of two triangles make 2048, within the default room
    // of 10000.
    const std::vector<triangle3df> all = near(plain.get(), aabbox3df());

    struct Case
    {
        const char* Name;
        aabbox3df Box;
    };
    const Case cases[] = {{"a corner", aabbox3df(0.2f, -1, 0.2f, 0.8f, 1, 0.8f)},
                          {"the middle", aabbox3df(15.5f, -1, 15.5f, 16.5f, 1, 16.5f)},
                          {"a strip", aabbox3df(-5, -1, 10.5f, 40, 1, 10.7f)}};
    for (const Case& c : cases) {
        const std::vector<triangle3df> found = near(octree.get(), c.Box);
        // Fewer than 512 of 2048 shows that branches were skipped; the loop below shows that no
        // needed triangle went with them.
        EXPECT_LT(found.size(), all.size() / 4) << c.Name;
        // Every triangle that reaches into the box is among them.
        for (const triangle3df& t : all) {
            aabbox3df around(t.pointA);
            around.addInternalPoint(t.pointB);
            around.addInternalPoint(t.pointC);
            if (around.intersectsWithBox(c.Box)) {
                EXPECT_TRUE(contains(found, t)) << c.Name;
            }
        }
    }
    EXPECT_TRUE(near(octree.get(), aabbox3df(50, 50, 50, 60, 60, 60)).empty());

    const std::vector<triangle3df> crossing =
        near(octree.get(), line3df(3.5f, 5, 3.5f, 3.5f, -5, 3.5f));
    EXPECT_FALSE(crossing.empty());
    EXPECT_LT(crossing.size(), all.size() / 4);
    // This segment stops at y = 1, above the flat floor at y = 0, and touches no node.
    EXPECT_TRUE(near(octree.get(), line3df(3.5f, 5, 3.5f, 3.5f, 1, 3.5f)).empty());
}

TEST(OctTreeSelector, TheNodeCarriesQueriesInAndTrianglesOut)
{
    Ref<SMesh> floor(test::floorMesh(8, 8, 1.0f, 0.0f));
    Ref<test::TestSceneNode> node(new test::TestSceneNode("", vector3df(100, 0, 0)));
    node->setScale(vector3df(2, 2, 2));
    // Queries go through the node's absolute transformation, which must include the scale before
    // the first one.
    node->updateAbsolutePosition();
    Ref<COctTreeTriangleSelector> selector(
        new COctTreeTriangleSelector(floor.get(), node.get(), 4));

    // World (100..102, 0..2) is the first cell of the floor.
    const std::vector<triangle3df> t =
        near(selector.get(), aabbox3df(100.2f, -1, 0.2f, 101.8f, 1, 1.8f));
    ASSERT_FALSE(t.empty());
    // In node space the query is 0.1..0.9 on X and Z (take 100 off X, then halve), so it should
    // reach a few of the 8 × 8 × 2 = 128 triangles.
    EXPECT_LT(t.size(), 128u);
    for (const triangle3df& triangle : t)
        EXPECT_GE(triangle.pointA.X, 100.0f);
    EXPECT_TRUE(
        contains(t, triangle3df(vector3df(102, 0, 0), vector3df(100, 0, 2), vector3df(100, 0, 0))));
    // The same cell in the floor's own coordinates lies far from where the node puts it in the
    // world, so nothing is found.
    EXPECT_TRUE(near(selector.get(), aabbox3df(0.2f, -1, 0.2f, 1.8f, 1, 1.8f)).empty());
    EXPECT_FALSE(near(selector.get(), line3df(101, 5, 1, 101, -5, 1)).empty());
}

TEST(OctTreeSelector, ASegmentQueryCountsTheTrianglesItConsiders)
{
    // One node: the first triangle lies far from the segment, the other two across it.
    const vector3df far(50, 50, 50);
    Ref<SMesh> mesh(
        test::meshOfTriangles({far, far + vector3df(1, 0, 0), far + vector3df(0, 1, 0),
                               vector3df(-1, 0, -1), vector3df(1, 0, -1), vector3df(0, 0, 1),
                               vector3df(-1, 0, -1), vector3df(1, 0, -1), vector3df(0, 0, 2)}));
    Ref<COctTreeTriangleSelector> selector(new COctTreeTriangleSelector(mesh.get(), nullptr, 100));
    const line3df down(0, 5, 0, 0, -5, 0);
    // The room limits the triangles looked at, not the hits: with 2, the far triangle uses up one
    // place and a single hit is returned; with 3, both hits are.
    EXPECT_EQ(near(selector.get(), down, 2).size(), 1u);
    EXPECT_EQ(near(selector.get(), down, 3).size(), 2u);
    EXPECT_EQ(near(selector.get(), down, 0).size(), 0u);
    // The box form copies without looking at single triangles.
    EXPECT_EQ(near(selector.get(), aabbox3df(-1, -1, -1, 1, 1, 1), 2).size(), 2u);
}

TEST(OctTreeSelector, TheSceneManagerBuildsOneOnlyForAMeshAndANode)
{
    Ref<test::RecordingVideoDriver> driver(new test::RecordingVideoDriver());
    Ref<CSceneManager> manager(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    Ref<SMesh> floor(test::floorMesh(2, 2, 1.0f, 0.0f));
    Ref<test::TestSceneNode> node(new test::TestSceneNode());
    // The selector itself accepts a null node, as the tests above show; it is the manager that
    // asks for both.
    EXPECT_EQ(manager->createOctTreeTriangleSelector(nullptr, node.get(), 8), nullptr);
    EXPECT_EQ(manager->createOctTreeTriangleSelector(floor.get(), nullptr, 8), nullptr);
    EXPECT_EQ(manager->createTriangleSelector(floor.get(), nullptr), nullptr);
    EXPECT_EQ(manager->createTriangleSelectorFromBoundingBox(nullptr), nullptr);
    Ref<ITriangleSelector> selector(
        manager->createOctTreeTriangleSelector(floor.get(), node.get(), 8));
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->getTriangleCount(), 8);
}
