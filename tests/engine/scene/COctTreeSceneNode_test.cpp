/*
 * Checks the octree over mesh triangles and the scene node that draws it. The first tests feed
 * Tree with chunks of known triangles and look at the nodes, the indices they keep and the ones a
 * frustum lets through. The later ones go through COctTreeSceneNode: createTree() turns readable
 * mesh buffers into chunks with a material apiece, and frame() draws them in the solid and
 * transparent passes. The attribute test compares tree pointers to tell a rebuild from a tree left
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/SAnimatedMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestMeshBuffer.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

typedef OctTree<video::S3DVertex> Tree;

//! One chunk of separate small triangles: count at the low corner of the box (0..1),
//! then count2 at the high corner (7..8), then the big ones spanning 0..8.
core::array<Tree::SMeshChunk> chunksOf(u32 low, u32 high = 0, u32 big = 0)
{
    core::array<Tree::SMeshChunk> chunks;
    chunks.push_back(Tree::SMeshChunk());
    Tree::SMeshChunk& chunk = chunks[0];
    // Each triangle gets three vertices of its own, so n triangles give 3n indices. Indices are
    // u16, which limits a chunk to 65536 vertices.
    const auto add = [&chunk](const vector3df& a, const vector3df& b, const vector3df& c) {
        for (const vector3df& p : {a, b, c}) {
            chunk.Indices.push_back(static_cast<u16>(chunk.Vertices.size()));
            chunk.Vertices.push_back(video::S3DVertex(
                p, vector3df(0, 1, 0), video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
        }
    };
    for (u32 i = 0; i < low; ++i)
        add(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 1));
    for (u32 i = 0; i < high; ++i)
        add(vector3df(7, 7, 7), vector3df(8, 7, 7), vector3df(8, 8, 8));
    // Spans the whole box, so it fits in no corner and has to stay at the root.
    for (u32 i = 0; i < big; ++i)
        add(vector3df(0, 0, 0), vector3df(8, 0, 8), vector3df(8, 8, 0));
    return chunks;
}

// Counts the indices of chunk 0 kept by this node itself, not by its children. A null node or one
// without index chunks counts as 0.
u32 keptIndices(const Tree::OctTreeNode* node)
{
    const core::array<Tree::SIndexChunk>* chunks = node ? node->getIndexChunks() : nullptr;
    return chunks && chunks->size() ? (*chunks)[0].Indices.size() : 0;
}

//! A frustum that every point is inside, but for the plane x ≤ limit.
SViewFrustum halfSpace(f32 limit)
{
    SViewFrustum frustum;
    // With a zero normal and -1 the signed distance is -1 for every point, and negative means
    // inside. The left plane then gives x - limit: for limit 4 a point at x = 7 gives 3 and is
    // outside.
    for (core::plane3df& plane : frustum.planes)
        plane.setPlane(vector3df(0, 0, 0), -1.0f);
    frustum.planes[SViewFrustum::VF_LEFT_PLANE].setPlane(vector3df(1, 0, 0), -limit);
    return frustum;
}

//! A buffer of another layout or with wide indices, to be left out.
class LayoutBuffer : public test::TestMeshBuffer
{
public:
    // Only the reported type differs; the vertices and indices are copied from an ordinary quad,
    // which is released when the constructor ends.
    explicit LayoutBuffer(video::E_VERTEX_TYPE type) : Type(type)
    {
        Ref<test::TestMeshBuffer> quad(test::TestMeshBuffer::quad(0, 0, 1, 1, 0, video::SColor()));
        Vertices = quad->Vertices;
        Indices = quad->Indices;
    }
    video::E_VERTEX_TYPE getVertexType() const override { return Type; }
    video::E_VERTEX_TYPE Type;
};

typedef test::NodeSceneTest OctTreeNodeTest;

} // namespace

TEST(OctTree, ANodeSplitsOnlyAbove128IndicesAndNotWhenFlat)
{
    const struct
    {
        u32 Low, High;
        u32 Nodes;
    } cases[] = {
        {22, 21, 3}, // 43 triangles, 129 indices: split into the two corners used
        {21, 21, 1}, // 42 triangles, 126 indices: kept whole
        {0, 0, 1},
    };
    for (const auto& c : cases) {
        Tree tree(chunksOf(c.Low, c.High), 128);
        EXPECT_EQ(tree.getNodeCount(), c.Nodes) << c.Low + c.High;
    }

    // All vertices at one point: an empty box is never split.
    core::array<Tree::SMeshChunk> flat = chunksOf(50);
    // Every corner of such a box would be the same point and receive the whole list again, so
    // splitting the 150 indices could not come to an end.
    for (u32 i = 0; i < flat[0].Vertices.size(); ++i)
        flat[0].Vertices[i].Pos.set(3, 3, 3);
    Tree single(flat, 128);
    EXPECT_EQ(single.getNodeCount(), 1u);
    EXPECT_EQ(keptIndices(single.getRoot()), 150u);
}

TEST(OctTree, ALargeTriangleStaysAtTheRootAndTheSmallOnesGoToTheirCorners)
{
    Tree tree(chunksOf(30, 20, 1), 128);
    const Tree::OctTreeNode* root = tree.getRoot();
    // The 153 indices divide into 3 for the big triangle, 30 × 3 for the low corner, child 0, and
    // 20 × 3 for the high corner, child 7.
    EXPECT_EQ(keptIndices(root), 3u);
    EXPECT_EQ(keptIndices(root->getChild(0)), 90u);
    EXPECT_EQ(keptIndices(root->getChild(7)), 60u);
    for (u32 corner = 1; corner < 7; ++corner)
        EXPECT_EQ(root->getChild(corner), nullptr) << corner;
    // The child's box is fitted to its triangles and is not the geometric octant 4..8.
    EXPECT_EQ(root->getChild(7)->getBox(), core::aabbox3df(7, 7, 7, 8, 8, 8));
}

TEST(OctTree, ANodeWhollyOutsideOnePlaneGivesNoneOfItsSubtreeAndOthersGiveAll)
{
    Tree tree(chunksOf(30, 20, 1), 128);
    const struct
    {
        f32 Limit;
        u32 Indices;
    } cases[] = {
        {4.0f, 3 + 90}, // the high corner lies wholly beyond x = 4
        {7.5f, 3 + 90 + 60},
        {-1.0f, 0}, // the root lies wholly beyond: nothing at all
    };
    for (const auto& c : cases) {
        // Culling works on node boxes, not on triangles. At 7.5 the high corner's box 7..8 crosses
        // the plane, so its 60 indices come back whole; at 4 it lies beyond. The current size
        // starts again from zero on each call, while the maximum stays 153.
        tree.calculatePolys(halfSpace(c.Limit));
        EXPECT_EQ(tree.getIndexData()[0].CurrentSize, c.Indices) << c.Limit;
        EXPECT_EQ(tree.getIndexData()[0].MaxSize, 153u);
    }
    core::array<const core::aabbox3df*> boxes;
    tree.getBoundingBoxes(core::aabbox3df(6, 6, 6, 9, 9, 9), boxes);
    // The root's box touches the query too and comes first, then the high corner's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(*boxes[1], core::aabbox3df(7, 7, 7, 8, 8, 8));
}

TEST(OctTreeNode, UnreadableBuffersAreLeftOutAndMaterialsFollowTheChunks)
{
    // A clock that stands still makes the logged build time 0 ms, so that the whole line can be
    // compared.
    os::Timer::setRealTimeSource([]() -> u32 { return 500; });
    test::LogCapture log;
    Ref<COctTreeSceneNode> node(new COctTreeSceneNode(-1, 128));
    EXPECT_FALSE(node->createTree(nullptr));
    EXPECT_EQ(node->getVertexType(), -1);

    Ref<SMesh> mesh(new SMesh);
    const auto addBuffer = [&mesh](IMeshBuffer* buffer, s32 materialType) {
        buffer->getMaterial().setMaterialType(materialType);
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    };
    // 0: one whole triangle and one naming vertex 9 of a buffer of 4.
    test::TestMeshBuffer* first = test::TestMeshBuffer::quad(0, 0, 1, 1, 0, video::SColor());
    // The triangle naming vertex 9 is dropped and the other kept, hence the 3 indices checked
    // below.
    first->Indices = {0, 1, 2, 0, 9, 2};
    addBuffer(first, 1);
    // 1: no indices: skipped without a material.
    test::TestMeshBuffer* empty = test::TestMeshBuffer::quad(0, 0, 1, 1, 0, video::SColor());
    empty->Indices.clear();
    addBuffer(empty, 2);
    // 2: wide indices; 3: another layout. Both left out with a warning.
    test::TestMeshBuffer* wide = test::TestMeshBuffer::quad(0, 0, 1, 1, 0, video::SColor());
    wide->useWideIndices();
    addBuffer(wide, 3);
    addBuffer(new LayoutBuffer(video::EVT_2TCOORDS), 4);
    // 4: read.
    addBuffer(test::TestMeshBuffer::quad(2, 2, 3, 3, 0, video::SColor()), 5);
    mesh->recalculateBoundingBox();

    EXPECT_TRUE(node->createTree(mesh.get()));
    EXPECT_EQ(log.count("OctTree: left out a mesh buffer of another vertex layout or with "
                        "32-bit indices",
                        ELL_WARNING),
              2u);
    EXPECT_EQ(
        log.count("Needed 0ms to create OctTree SceneNode.(1 nodes, 3 polys)", ELL_INFORMATION),
        1u);
    ASSERT_EQ(node->getMaterialCount(), 2u);
    EXPECT_EQ(node->getMaterial(0)->MaterialType, 1);
    EXPECT_EQ(node->getMaterial(1)->MaterialType, 5);
    EXPECT_EQ(node->getMaterial(2), nullptr);
    EXPECT_EQ(node->getStandardTree()->getIndexData()[0].MaxSize, 3u);

    // A first buffer of separate component arrays builds nothing.
    Ref<SMesh> arrays(new SMesh);
    LayoutBuffer* components = new LayoutBuffer(video::EVT_COMPONENT_ARRAYS);
    arrays->addMeshBuffer(components);
    components->drop();
    log.clear();
    // Still reported as success, though no tree is built and the materials of the tree before are
    // gone.
    EXPECT_TRUE(node->createTree(arrays.get()));
    EXPECT_EQ(log.count("Needed 0ms to create OctTree SceneNode.(0 nodes, 0 polys)"), 1u);
    EXPECT_EQ(node->getMaterialCount(), 0u);
    // The time source is shared by the whole process and has to be put back for other tests.
    os::Timer::setRealTimeSource(nullptr);
}

TEST_F(OctTreeNodeTest, SolidAndTransparentChunksDrawInTheirOwnPasses)
{
    Ref<SMesh> mesh(new SMesh);
    for (s32 type : {video::EMT_SOLID, video::EMT_TRANSPARENT_ADD_COLOR}) {
        // The quad's left edge is the material type itself, so X in the recorded vertices tells
        // which chunk was drawn.
        test::TestMeshBuffer* quad = test::TestMeshBuffer::quad(
            static_cast<f32>(type), 0, static_cast<f32>(type) + 1, 1, 10, video::SColor());
        quad->getMaterial().setMaterialType(type);
        mesh->addMeshBuffer(quad);
        quad->drop();
    }
    mesh->recalculateBoundingBox();
    ISceneNode* node = Scene->addOctTreeSceneNode(mesh.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_OCT_TREE);
    Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 10));

    frame();
    std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    for (const auto& r : Smgr->Registrations)
        if (r.Node == node)
            passes.push_back(r.Pass);
    EXPECT_EQ(passes, (std::vector<E_SCENE_NODE_RENDER_PASS>{ESNRP_SOLID, ESNRP_TRANSPARENT}));
    ASSERT_EQ(Driver->Primitives.size(), 2u);
    EXPECT_EQ(Driver->Primitives[0].Vertices[0].Pos.X, 0.0f);
    EXPECT_EQ(Driver->Primitives[1].Vertices[0].Pos.X, 13.0f);
    for (const auto& drawn : Driver->Primitives)
        EXPECT_EQ(drawn.PrimitiveCount, 2u);
}

TEST_F(OctTreeNodeTest, AttributesRebuildOnlyWhenTheMeshOrTheThresholdChange)
{
    Ref<SMesh> floor(test::floorMesh(4, 4, 1.0f, 0.0f));
    SAnimatedMesh* animated = new SAnimatedMesh(floor.get());
    Scene->getMeshCache()->addMesh("floor.mesh", animated);
    animated->drop();
    Ref<SMesh> other(test::floorMesh(2, 2, 1.0f, 0.0f));
    animated = new SAnimatedMesh(other.get());
    Scene->getMeshCache()->addMesh("other.mesh", animated);
    animated->drop();

    // The cast picks the overload for IMesh; the last argument allows the node to start without a
    // mesh.
    auto* node = static_cast<COctTreeSceneNode*>(
        Scene->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), nullptr, 7, 128, true));
    ASSERT_NE(node, nullptr);
    node->createTree(floor.get());
    Ref<io::CAttributes> saved(new io::CAttributes(Driver));
    node->serializeAttributes(saved.get());
    EXPECT_EQ(saved->getAttributeAsString("Mesh"), "floor.mesh");
    EXPECT_EQ(saved->getAttributeAsInt("MinimalPolysPerNode"), 128);

    const Tree* before = node->getStandardTree();
    // Same mesh name and same threshold as before, so the tree must be left alone.
    node->deserializeAttributes(saved.get());
    EXPECT_EQ(node->getStandardTree(), before);

    const struct
    {
        const char* Mesh;
        s32 Minimal;
        u32 Indices;
    } changes[] = {{"floor.mesh", 64, 96}, {"other.mesh", 64, 24}, {"", 32, 24}};
    // The steps build on each other. A 4 × 4 floor has 32 triangles and so 96 indices, a 2 × 2 one
    // has 8 and 24. The empty name keeps other.mesh, and the change from 64 to 32 alone forces the
    // last rebuild.
    for (const auto& change : changes) {
        saved->setAttribute("Mesh", change.Mesh);
        saved->setAttribute("MinimalPolysPerNode", change.Minimal);
        before = node->getStandardTree();
        node->deserializeAttributes(saved.get());
        EXPECT_NE(node->getStandardTree(), before) << change.Mesh << change.Minimal;
        EXPECT_EQ(node->getStandardTree()->getIndexData()[0].MaxSize, change.Indices);
    }
    EXPECT_EQ(node->getID(), 7);
}
