/*
 * Tests CollectMeshSceneNode, which draws one mesh many times, once for each unit added with its
 * own place, rotation and scale. A unit's matrix is combined with the parent's transform, while
 * the node's own position is left out. Tests add units, draw a frame through the scene manager and
 * read pixels at world positions; one calls render() directly on a node outside the scene. The
 * material type decides the render pass, and lighting is switched off in the node's copy of the
 * material.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "game/scene/CollectMeshSceneNode.h"
#include "tests/support/GameSceneTest.h"

using namespace viz;
using Unit = CollectMeshSceneNode::STUnitInfo;

namespace
{

// The order is position, rotation quaternion x, y, z, w, then scale; 0, 0, 0, 1 is no rotation.
Unit at(f32 x, f32 y, f32 z = 0.f, f32 sx = 1.f)
{
    return Unit{x, y, z, 0.f, 0.f, 0.f, 1.f, sx, 1.f, 1.f};
}

//! Notes the render pass it is drawn in.
class PassNotingNode : public CollectMeshSceneNode
{
public:
    using CollectMeshSceneNode::CollectMeshSceneNode;
    void render(void* data) override
    {
        // Noted before the base call, while the manager is still in the pass that called this
        // node.
        Passes.push_back(SceneManager->getSceneNodeRenderPass());
        CollectMeshSceneNode::render(data);
    }
    std::vector<scene::E_SCENE_NODE_RENDER_PASS> Passes;
};

class InstancedMesh : public test::GameSceneTest
{
protected:
    static video::SMaterial unculled(s32 type)
    {
        video::SMaterial m;
        m.MaterialType = type;
        // Without culling a quad shows whichever way it faces, so a missing pixel points to its
        // placement.
        m.setFlag(video::EMF_BACK_FACE_CULLING, false);
        return m;
    }

    template <class Node = CollectMeshSceneNode>
    Node* addNode(scene::IColladaMesh* mesh, scene::ISceneNode* parent)
    {
        auto* node = new Node(mesh, 7, core::vector3df(0, 0, 0), core::quaternion(),
                              core::vector3df(1, 1, 1));
        node->setMaterial(unculled(video::EMT_SOLID));
        parent->addChild(node);
        // From here the parent's reference keeps the node alive, so the returned pointer is good
        // only while the node stays attached.
        node->drop();
        return node;
    }
};

} // namespace

TEST_F(InstancedMesh, UnitsDrawAtTheirPlacesFollowingTheParentNotTheNode)
{
    scene::IColladaMesh* mesh = colouredQuadMesh(video::SColor(255, 0, 255, 0));
    ASSERT_NE(mesh, nullptr);
    scene::ISceneNode* parent = Manager->addEmptySceneNode();
    CollectMeshSceneNode* node = addNode(mesh, parent);
    EXPECT_EQ(node->addUnit(at(-2.5f, 0.f)), 0);
    EXPECT_EQ(node->addUnit(at(0.f, 0.f)), 1);
    EXPECT_EQ(node->addUnit(at(2.5f, 0.f, 1.f)), 2);
    // The box is that of the unit added last, 2.5 plus or minus 1 in x at z 1, not one around all
    // three. Culling is off, so this box does not hide the other units.
    EXPECT_EQ(node->getBoundingBox().MinEdge, core::vector3df(1.5f, -1.f, 1.f));
    EXPECT_EQ(node->getBoundingBox().MaxEdge, core::vector3df(3.5f, 1.f, 1.f));
    EXPECT_EQ(node->getAutomaticCulling(), scene::EAC_OFF);
    // Runs at most once: a null buffer skips the body, and b is cleared after the first pass.
    for (auto* b = mesh->getMeshBuffer(0); b; b = nullptr)
        EXPECT_EQ(b->getHardwareMappingHint_Vertex(), scene::EHM_STATIC);

    // In the last case parent and node both stand at y 3, and the quads show at 3, not 6.
    const struct
    {
        core::vector3df Parent, Node;
        f32 Y;
    } cases[] = {{{0, 0, 0}, {0, 0, 0}, 0.f},
                 {{0, 0, 0}, {0, 3.f, 0}, 0.f}, // the node's own place is not used
                 {{0, 3.f, 0}, {0, 3.f, 0}, 3.f}};
    for (const auto& c : cases) {
        parent->setPosition(c.Parent);
        node->setPosition(c.Node);
        drawFrame();
        for (f32 x : {-2.5f, 0.f, 2.5f})
            EXPECT_TRUE(near(pixelAt(x, c.Y), 0, 255, 0)) << x << "," << c.Y;
        // The quads span -3.5 to -1.5 and -1 to 1, so -1.25 lies in the gap between them. The next
        // check looks at the height the quads should not be at.
        EXPECT_TRUE(near(pixelAt(-1.25f, c.Y), 0, 0, 0));
        EXPECT_TRUE(near(pixelAt(0.f, c.Y == 0.f ? 3.f : 0.f), 0, 0, 0));
    }
}

TEST_F(InstancedMesh, UnitsAreTurnedAndScaledOnlyBeyondTheTolerance)
{
    scene::IColladaMesh* mesh = colouredQuadMesh(video::SColor(255, 255, 0, 0));
    CollectMeshSceneNode* node = addNode(mesh, Manager->getRootSceneNode());
    // 1.0000005f is a different float from 1, so this exact comparison holds only because so small
    // a scale is skipped.
    EXPECT_EQ(node->getUnitWorldMatrix(at(0, 0, 0, 1.0000005f))[0], 1.f);
    EXPECT_FLOAT_EQ(node->getUnitWorldMatrix(at(0, 0, 0, 1.1f))[0], 1.1f);

    // A quarter turn about z (w = cos 45°, z = sin 45°) and twice as long in x.
    const f32 h = 0.70710678f;
    // Scale comes before rotation: the quad grows to 2 either side in x, then the turn stands it
    // upright, reaching 2 in y and 1 in x. The other order would cover (1.8, 0) and miss (0, 1.8).
    node->addUnit(Unit{0.f, 0.f, 0.f, 0.f, 0.f, h, h, 2.f, 1.f, 1.f});
    drawFrame();
    EXPECT_TRUE(near(pixelAt(0.f, 1.8f), 255, 0, 0)) << pixelAt(0.f, 1.8f);
    EXPECT_TRUE(near(pixelAt(1.8f, 0.f), 0, 0, 0)) << pixelAt(1.8f, 0.f);
}

TEST_F(InstancedMesh, MaterialIsKeptUnlitAndDecidesThePass)
{
    scene::IColladaMesh* mesh = colouredQuadMesh(video::SColor(255, 255, 255, 255));
    auto* node = addNode<PassNotingNode>(mesh, Manager->getRootSceneNode());
    node->addUnit(at(0, 0));
    const struct
    {
        s32 Type;
        scene::E_SCENE_NODE_RENDER_PASS Pass;
    } cases[] = {{video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, scene::ESNRP_SOLID},
                 {video::EMT_TRANSPARENT_ALPHA_CHANNEL, scene::ESNRP_TRANSPARENT},
                 {video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, scene::ESNRP_TRANSPARENT},
                 {video::EMT_NORMAL_MAP_SOLID, scene::ESNRP_SOLID},
                 {video::EMT_SOLID, scene::ESNRP_SOLID}};
    for (const auto& c : cases) {
        video::SMaterial m = unculled(c.Type);
        // Makes sure lighting starts out on, otherwise the next check would prove nothing.
        ASSERT_TRUE(m.Flags & video::EMF_LIGHTING);
        node->setMaterial(m);
        EXPECT_FALSE(node->getUnitMaterial().Flags & video::EMF_LIGHTING);
        node->Passes.clear();
        drawFrame();
        // One entry means the node was drawn in a single pass of the frame.
        ASSERT_EQ(node->Passes.size(), 1u) << c.Type;
        EXPECT_EQ(node->Passes[0], c.Pass) << c.Type;
    }
}

TEST_F(InstancedMesh, WithoutParentTheUnitMatrixAlonePlacesEachUnit)
{
    scene::IColladaMesh* mesh = colouredQuadMesh(video::SColor(255, 0, 0, 255));
    CollectMeshSceneNode node(mesh, -1, core::vector3df(3, 3, 3), core::quaternion(),
                              core::vector3df(1, 1, 1));
    node.setMaterial(unculled(video::EMT_SOLID));
    node.addUnit(at(2.f, -3.f));
    EXPECT_EQ(node.getUnitWorldMatrix(at(2.f, -3.f)).getTranslation(),
              core::vector3df(2.f, -3.f, 0.f));
    drawFrame(); // the camera works out its matrices
    clearScreen();
    Driver->clearBuffers(2);
    // The node is not in the scene, so no manager pass sets up its drawing; view and projection
    // have to be set by hand before render().
    Driver->setTransform(video::ETS_VIEW, Camera->getViewMatrix());
    Driver->setTransform(video::ETS_PROJECTION, Camera->getProjectionMatrix());
    node.render(nullptr);
    finishFrame();
    EXPECT_TRUE(near(pixelAt(2.f, -3.f), 0, 0, 255)) << pixelAt(2.f, -3.f);

    // A node without a mesh registers and draws nothing.
    CollectMeshSceneNode empty(nullptr, -1, core::vector3df(), core::quaternion(),
                               core::vector3df(1, 1, 1));
    // Units are still counted without a mesh, so the index is 0 as usual.
    EXPECT_EQ(empty.addUnit(at(0, 0)), 0);
    empty.render(nullptr);
}
