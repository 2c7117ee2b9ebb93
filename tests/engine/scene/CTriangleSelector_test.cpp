/*
 * Checks the selectors that serve triangles from a mesh, from a node's bounding box and from a
 * list of other selectors. Each test builds a small source, reads it back through queryAll or all,
 * and compares exact corners, because corner order decides which way a collision normal points.
 * Shared rules are that the count is written even when nothing is handed out, that a short array
 * is filled with the first triangles, and that a node's transformation comes before the caller's.
 * The meta selector is also checked for the references it holds and for the order of its entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/CTriangleBBSelector.h"
#include "engine/scene/CTriangleSelector.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestMeshBuffer.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::triangle3df;
using core::vector3df;
using test::Ref;
using test::TestSceneNode;

namespace
{

const vector3df P0(0, 0, 0);
const vector3df P1(1, 0, 0);
const vector3df P2(0, 0, 1);

// Asks for all triangles into room for size entries; the count starts at -5.
std::vector<triangle3df> queryAll(const ITriangleSelector* selector, s32 size,
                                  const core::matrix4* transform = nullptr, s32* count = nullptr)
{
    // A size below zero still reaches the selector as given; only the vector's length is held at
    // zero.
    std::vector<triangle3df> out(size > 0 ? size : 0);
    s32 written = -5;
    selector->getTriangles(out.data(), size, written, transform);
    // The caller gets the raw count, before the clamp for the resize, so a selector that leaves -5
    // behind is noticed.
    if (count)
        *count = written;
    out.resize(written > 0 ? written : 0);
    return out;
}

// Asks with four entries more than the selector reports, so one that hands out more than its own
// count shows up as a longer result instead of being cut off there.
std::vector<triangle3df> all(const ITriangleSelector* selector,
                             const core::matrix4* transform = nullptr)
{
    return queryAll(selector, selector->getTriangleCount() + 4, transform);
}

// A buffer that offers its positions only as separate component arrays.
class ComponentBuffer : public test::TestMeshBuffer
{
public:
    video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    // With this vertex type the vertex pointer leads to the description of the arrays, not to
    // vertices, so a reader has to check the type before it casts.
    const void* getVertices() const override { return &Arrays; }

    video::S3DVertexComponentArrays Arrays{};
};

} // namespace

TEST(TriangleSelector, MeshTrianglesComeOutInReverseIndexOrder)
{
    // The second triple is 3, 2, 1 and comes out as vertices 1, 2, 3, which are P1, P2 and (5, 5,
    // 5).
    Ref<SMesh> mesh(test::meshOf({P0, P1, P2, vector3df(5, 5, 5)}, {0, 1, 2, 3, 2, 1}));
    Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), nullptr));
    ASSERT_EQ(selector->getTriangleCount(), 2);
    const std::vector<triangle3df> t = all(selector.get());
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], triangle3df(P2, P1, P0));
    EXPECT_EQ(t[1], triangle3df(P1, P2, vector3df(5, 5, 5)));
    // The collision normal is the mesh triangle's own (p1 − p0) × (p2 − p0).
    vector3df meshNormal = (P1 - P0).crossProduct(P2 - P0);
    // For t[0], A is P2, B is P1 and C is P0, so (C − A) × (B − A) is (0, 0, -1) × (1, 0, -1) =
    // (0, -1, 0), the same as (1, 0, 0) × (0, 0, 1).
    EXPECT_EQ(t[0].getNormal().normalize(), meshNormal.normalize());
}

TEST(TriangleSelector, OnlyWholeTriplesWithIndicesInRangeAreCopied)
{
    struct Case
    {
        const char* Name;
        std::vector<u16> Indices;
        s32 Expected;
    };
    // Each mesh has three vertices, so 3 is the first index out of range. In the last case only
    // the middle triple 0, 1, 2 survives, which shows that a bad triple is skipped and does not
    // end the copy.
    const Case cases[] = {{"no indices", {}, 0},
                          {"a partial triple", {0, 1, 2, 2, 1}, 1},
                          {"an index past the vertices", {0, 1, 3, 0, 1, 2, 9, 9, 9}, 1}};
    for (const Case& c : cases) {
        Ref<SMesh> mesh(test::meshOf({P0, P1, P2}, c.Indices));
        Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), nullptr));
        EXPECT_EQ(selector->getTriangleCount(), c.Expected) << c.Name;
        EXPECT_EQ(all(selector.get()).size(), static_cast<size_t>(c.Expected)) << c.Name;
    }

    Ref<SMesh> empty(new SMesh);
    EXPECT_EQ(
        Ref<CTriangleSelector>(new CTriangleSelector(empty.get(), nullptr))->getTriangleCount(), 0);
}

TEST(TriangleSelector, PositionsAreReadThroughEveryIndexWidthAndLayout)
{
    Ref<test::TestMeshBuffer> wide(new test::TestMeshBuffer);
    for (const vector3df& p : {P0, P1, P2})
        wide->Vertices.push_back(video::S3DVertex(p, vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
                                                  core::vector2df(0, 0)));
    // Reversed on the way out, these give P0, P1, P2.
    wide->Indices = {2, 1, 0};
    wide->useWideIndices();

    // Two vertices of floats at a stride of 16 bytes, and the same as scaled shorts.
    const f32 floats[] = {1, 2, 3, 0, 4, 5, 6, 0};
    const s16 shorts[] = {1, 2, 3, 0, 4, 5, 6, 0};
    Ref<ComponentBuffer> floatBuffer(new ComponentBuffer);
    // The positions come from Arrays; the two plain vertices are there so that indices 0 and 1
    // count as in range.
    floatBuffer->Vertices.resize(2);
    floatBuffer->Indices = {0, 1, 1};
    floatBuffer->Arrays.Position = {video::EVCT_FLOAT, const_cast<f32*>(floats), 16};
    Ref<ComponentBuffer> shortBuffer(new ComponentBuffer);
    shortBuffer->Vertices.resize(2);
    shortBuffer->Indices = {0, 1, 1};
    shortBuffer->Arrays.Position = {video::EVCT_SHORT, const_cast<s16*>(shorts), 8};
    for (int i = 0; i < 3; ++i) {
        // Each component becomes value * 2 + 1, so the stored (4, 5, 6) reads as (9, 11, 13) and
        // (1, 2, 3) as (3, 5, 7).
        shortBuffer->Arrays.PositionScale[i] = 2.0f;
        shortBuffer->Arrays.PositionOffset[i] = 1.0f;
    }
    // Positions of a kind neither accessor reads give no triangles.
    Ref<ComponentBuffer> bytes(new ComponentBuffer);
    bytes->Vertices.resize(2);
    bytes->Indices = {0, 1, 1};
    // The indices are valid here, so only the component type can keep this buffer's triangle out;
    // with it the mesh would give four instead of three.
    bytes->Arrays.Position = {video::EVCT_BYTE, const_cast<s16*>(shorts), 8};

    Ref<SMesh> mesh(new SMesh);
    for (IMeshBuffer* b : std::initializer_list<IMeshBuffer*>{wide.get(), floatBuffer.get(),
                                                              shortBuffer.get(), bytes.get()})
        mesh->addMeshBuffer(b);
    Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), nullptr));
    const std::vector<triangle3df> t = all(selector.get());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], triangle3df(P0, P1, P2));
    EXPECT_EQ(t[1], triangle3df(vector3df(4, 5, 6), vector3df(4, 5, 6), vector3df(1, 2, 3)));
    EXPECT_EQ(t[2], triangle3df(vector3df(9, 11, 13), vector3df(9, 11, 13), vector3df(3, 5, 7)));
}

TEST(TriangleSelector, TheNodeMovesTheTrianglesBeforeTheTransform)
{
    Ref<SMesh> mesh(test::meshOf({P0, P1, P2}, {0, 1, 2}));
    Ref<TestSceneNode> node(new TestSceneNode("n", vector3df(10, 0, 0)));
    node->updateAbsolutePosition();
    Ref<CTriangleSelector> selector(new CTriangleSelector(mesh.get(), node.get()));

    EXPECT_EQ(all(selector.get())[0],
              triangle3df(P2 + vector3df(10, 0, 0), P1 + vector3df(10, 0, 0), vector3df(10, 0, 0)));
    // P2 moves to (10, 0, 1) and then doubles to (20, 0, 2). Scaling first and moving afterwards
    // would give (10, 0, 2) instead.
    core::matrix4 twice;
    twice.setScale(vector3df(2, 2, 2));
    EXPECT_EQ(all(selector.get(), &twice)[0],
              triangle3df(vector3df(20, 0, 2), vector3df(22, 0, 0), vector3df(20, 0, 0)));

    // The box and segment forms hand out the same.
    triangle3df viaBox;
    triangle3df viaLine;
    s32 count = 0;
    // The box is far from the triangle, which still comes back: this selector does not filter by
    // box or segment, unlike the terrain selector with its patches.
    selector->getTriangles(&viaBox, 1, count, core::aabbox3df(100, 100, 100, 101, 101, 101));
    EXPECT_EQ(count, 1);
    selector->getTriangles(&viaLine, 1, count, core::line3df(50, 50, 50, 60, 60, 60));
    EXPECT_EQ(viaBox, all(selector.get())[0]);
    EXPECT_EQ(viaLine, viaBox);
}

TEST(TriangleSelector, BoundingBoxTrianglesAreTwelveAndFaceInwards)
{
    Ref<TestSceneNode> node(new TestSceneNode("box", vector3df(0, 5, 0)));
    node->Box = core::aabbox3df(-1, -2, -3, 1, 2, 3);
    node->updateAbsolutePosition();
    Ref<CTriangleBBSelector> selector(new CTriangleBBSelector(node.get()));
    EXPECT_EQ(selector->getTriangleCount(), 12);

    const std::vector<triangle3df> t = all(selector.get());
    ASSERT_EQ(t.size(), 12u);
    // Triangle 0 is corners (3, 0, 2): (min, max, max), (min, min, min), (min, min, max).
    EXPECT_EQ(t[0], triangle3df(vector3df(-1, 7, 3), vector3df(-1, 3, -3), vector3df(-1, 3, 3)));
    const vector3df centre(0, 5, 0);
    // Triangle 0 has its middle at (-1, 13/3, 1), and (C − A) × (B − A) is (24, 0, 0). The way to
    // the centre is (1, 2/3, -1), so the dot product is 24 and the face looks inwards.
    for (const triangle3df& triangle : t) {
        const vector3df middle = (triangle.pointA + triangle.pointB + triangle.pointC) / 3.0f;
        EXPECT_GT(triangle.getNormal().dotProduct(centre - middle), 0.0f);
    }

    // The box is read at every query.
    node->Box = core::aabbox3df(0, 0, 0, 1, 1, 1);
    // Corner (min, max, max) of the new box is (0, 1, 1), and the node's position lifts it by 5.
    EXPECT_EQ(all(selector.get())[0].pointA, vector3df(0, 6, 1));

    Ref<CTriangleBBSelector> orphan(new CTriangleBBSelector(nullptr));
    // The reported count stays at twelve without a node although a query yields none, so callers
    // must treat it as an upper bound and rely on the count a query writes.
    EXPECT_EQ(orphan->getTriangleCount(), 12);
    s32 count = -5;
    EXPECT_TRUE(queryAll(orphan.get(), 12, nullptr, &count).empty());
    EXPECT_EQ(count, 0);
}

TEST(TriangleSelector, SmallArraysGetTheFirstTrianglesAndNoRoomGetsNone)
{
    Ref<SMesh> mesh(test::meshOfTriangles({P0, P1, P2, P0, P2, P1, P1, P2, P0}));
    Ref<TestSceneNode> node(new TestSceneNode());
    Ref<CTriangleSelector> meshSelector(new CTriangleSelector(mesh.get(), nullptr));
    Ref<CTriangleBBSelector> boxSelector(new CTriangleBBSelector(node.get()));
    Ref<CMetaTriangleSelector> meta(new CMetaTriangleSelector);
    meta->addTriangleSelector(meshSelector.get());

    // The mesh and meta selectors hold three triangles and the box selector twelve, so room for
    // two cuts each of them short.
    for (const ITriangleSelector* selector : std::initializer_list<const ITriangleSelector*>{
             meshSelector.get(), boxSelector.get(), meta.get()}) {
        s32 count = -5;
        EXPECT_TRUE(queryAll(selector, 0, nullptr, &count).empty());
        EXPECT_EQ(count, 0);
        EXPECT_EQ(queryAll(selector, -3, nullptr, &count).size(), 0u);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(queryAll(selector, 2).size(), 2u);
    }
    // The second mesh triangle is P0, P2, P1, reversed to P1, P2, P0.
    EXPECT_EQ(queryAll(meshSelector.get(), 2)[1], triangle3df(P1, P2, P0));
}

TEST(TriangleSelector, AMetaSelectorMayHoldOneSelectorTwice)
{
    Ref<SMesh> first(test::meshOf({P0, P1, P2}, {0, 1, 2}));
    Ref<SMesh> second(test::meshOf({P0, P1, P2}, {2, 1, 0, 0, 2, 1}));
    Ref<CTriangleSelector> a(new CTriangleSelector(first.get(), nullptr));
    Ref<CTriangleSelector> b(new CTriangleSelector(second.get(), nullptr));
    Ref<CMetaTriangleSelector> meta(new CMetaTriangleSelector);
    // The entries are a, b, a, and the null is ignored. Each entry holds its own reference, so a
    // has two from here and one from the test, and the triangles add up to 1 + 2 + 1.
    meta->addTriangleSelector(a.get());
    meta->addTriangleSelector(b.get());
    meta->addTriangleSelector(a.get());
    meta->addTriangleSelector(nullptr);
    EXPECT_EQ(a->getReferenceCount(), 3);
    EXPECT_EQ(meta->getTriangleCount(), 4);

    std::vector<triangle3df> t = all(meta.get());
    ASSERT_EQ(t.size(), 4u);
    // Results follow the order of adding: a's triangle, b's two, then a's again.
    EXPECT_EQ(t[0], t[3]);
    EXPECT_EQ(t[1], all(b.get())[0]);

    // A full array still asks the later selectors, with no room.
    EXPECT_EQ(queryAll(meta.get(), 2).size(), 2u);

    // Removing one entry drops the first of the two.
    EXPECT_TRUE(meta->removeTriangleSelector(a.get()));
    EXPECT_EQ(a->getReferenceCount(), 2);
    t = all(meta.get());
    ASSERT_EQ(t.size(), 3u);
    // With the first entry gone the order is b, a. Had the second been dropped, a's triangle P2,
    // P1, P0 would still lead instead of b's P0, P1, P2.
    EXPECT_EQ(t[0], all(b.get())[0]);
    EXPECT_EQ(t[2], all(a.get())[0]);

    // Built from the same mesh as a but never added, so removal has to go by the selector object
    // and not by its triangles.
    Ref<CTriangleSelector> stranger(new CTriangleSelector(first.get(), nullptr));
    EXPECT_FALSE(meta->removeTriangleSelector(stranger.get()));
    meta->removeAllTriangleSelectors();
    EXPECT_EQ(meta->getTriangleCount(), 0);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(b->getReferenceCount(), 1);
}
