/*
 * Checks the free functions that walk, search and rewrite a scene graph: the visiting walk, the
 * exact name search, the collapse of mesh-carrying nodes, the passes over lighting and buffer
 * hints, and the self-lit look of a subtree. The cases build small scenes under the scene
 * manager's root, run a function and read nodes, materials and mesh buffers back. These functions
 * change the scene in place, so the order of calls inside a case matters: a later expectation
 * starts from what the earlier pass left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"
#include "game/scene/SceneUtilities.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/SkinSceneBuilder.h"

using namespace viz;
using tools::bdae::SNode;
using tools::bdae::SScene;

namespace
{

class SceneUtilities : public test::GameObjectTest
{
protected:
    //! The scene built under the manager's root; its root.
    scene::ISceneNode* build(const SScene& s, const char* name)
    {
        return test::buildScene(Smgr, s, name);
    }
    // Tests the single lighting bit of the flags. The material pointer is used at once, so the
    // index has to be below the node's material count.
    static bool lit(scene::ISceneNode* node, u32 material)
    {
        return node->getMaterial(material)->Flags & video::EMF_LIGHTING;
    }
    // Neither cast is checked, so the node must really be a Collada mesh or skin node; the cases
    // pick it by type or as the child of a node known to carry a mesh.
    static scene::IColladaMesh* meshOf(scene::ISceneNode* node)
    {
        return static_cast<scene::IColladaMesh*>(
            static_cast<scene::CColladaMeshSceneNode*>(node)->getMesh());
    }
};

// Shared by every walk, because the callback is a plain function with no object of its own. Clear
// it before a walk, or the visits of the one before stay in front.
std::vector<std::string> s_Visits;
// The data pointer carries a number and is not an address. A node records the number it was handed
// and answers one more, which the walk passes to its children: null reads as 0, giving "0root",
// then "1a", then "2b".
void* recordVisit(scene::ISceneNode* node, void* data)
{
    const int depth = static_cast<int>(reinterpret_cast<intptr_t>(data));
    s_Visits.push_back(std::to_string(depth) + node->getName());
    return reinterpret_cast<void*>(static_cast<intptr_t>(depth + 1));
}

} // namespace

TEST_F(SceneUtilities, WalksHandEachChildWhatItsParentsVisitAnswered)
{
    scene::ISceneNode* a = Smgr->addEmptySceneNode();
    a->setName("a");
    Smgr->addEmptySceneNode(a)->setName("b");
    Smgr->addEmptySceneNode(a)->setName("c");
    // Added without a parent, "d" sits beside "a" under the root. Its "1d" after "2c" shows that a
    // child gets its own parent's answer and not that of the node visited last.
    Smgr->addEmptySceneNode()->setName("d");
    Smgr->getRootSceneNode()->setName("root");
    s_Visits.clear();
    // With no start node given, the walk begins at the manager's root.
    ForEachNode(recordVisit, nullptr, Smgr, nullptr);
    EXPECT_EQ(s_Visits, (std::vector<std::string>{"0root", "1a", "2b", "2c", "1d"}));
    s_Visits.clear();
    // Without a manager the walk begins at the given node, which is itself visited with the
    // caller's data: 5 for "a", 6 for its children.
    ForEachNode(recordVisit, reinterpret_cast<void*>(5), nullptr, a);
    EXPECT_EQ(s_Visits, (std::vector<std::string>{"5a", "6b", "6c"}));
}

TEST_F(SceneUtilities, ExactNameSearchHeedsCase)
{
    scene::ISceneNode* root = build(test::namedNodesScene({"pot", "lid", "Lid"}), "lids.bdae");
    scene::ISceneNode* upper = findSceneNodeRef(root, "Lid");
    ASSERT_NE(upper, nullptr);
    EXPECT_STREQ(upper->getName(), "Lid");
    EXPECT_STREQ(findSceneNodeRef(root, "lid")->getName(), "lid");
    // The node's own lookup gives one and the same node for both spellings, so it cannot tell
    // "lid" from "Lid" as the exact search does.
    EXPECT_EQ(root->getSceneNodeFromName("Lid"), root->getSceneNodeFromName("lid"));
    EXPECT_EQ(findSceneNodeRef(root, "LID"), nullptr);
    // A null root is accepted and finds nothing.
    EXPECT_EQ(findSceneNodeRef(nullptr, "lid"), nullptr);
}

TEST_F(SceneUtilities, OnlyNodesCarryingOneStillMeshCollapse)
{
    // "chain" over "link" over the quad, "pair" over two quads, and the
    // animated "quadNode".
    SScene s = test::clipScene();
    // A copy with its own transform: moved by 2 in y, turned half round z (z 1, w 0) and stretched
    // by 3 in x. Identity values would not show whether the collapse carries the transform over.
    SNode quad = test::quadScene().VisualScenes[0].Nodes[0];
    quad.UID = quad.Name = "link";
    quad.Position[1] = 2.f;
    quad.Rotation[2] = 1.f;
    quad.Rotation[3] = 0.f;
    quad.Scale[0] = 3.f;
    SNode chain;
    chain.UID = chain.Name = "chain";
    chain.Children = {quad};
    SNode pair = chain;
    pair.UID = pair.Name = "pair";
    pair.Children = {quad, quad};
    // Names of their own keep the lookup of "link" below from meeting these two copies.
    pair.Children[0].UID = pair.Children[0].Name = "left";
    pair.Children[1].UID = pair.Children[1].Name = "right";
    s.VisualScenes[0].Nodes.push_back(chain);
    s.VisualScenes[0].Nodes.push_back(pair);
    scene::ISceneNode* root = build(s, "hierarchy.bdae");
    scene::ISceneNode* animated = root->getSceneNodeFromName("quadNode");
    // The animator is what should keep this node from collapsing, so the count below means nothing
    // unless one is bound.
    ASSERT_FALSE(animated->getBindedAnimators().empty());
    scene::ISceneNode* chainNode = root->getSceneNodeFromName("chain");

    // The three are "link", "left" and "right", which carry one still mesh each. "quadNode" is
    // left out as animated, and "pair" holds two children.
    EXPECT_EQ(OptimizeHierarchy(root), 3);
    EXPECT_EQ(OptimizeHierarchy(nullptr), 0);
    EXPECT_EQ(root->getSceneNodeFromName("quadNode"), animated);
    scene::ISceneNode* link = root->getSceneNodeFromName("link");
    EXPECT_EQ(link->getType(), collada::ESNT_COLLADA_MESH);
    EXPECT_EQ(link->getParent(), chainNode); // the chain now has one node child and stays
    // The mesh node that takes the place of "link" has to bring its position, rotation and scale
    // along, or the quad would jump.
    EXPECT_EQ(link->getPosition(), core::vector3df(0.f, 2.f, 0.f));
    EXPECT_EQ(link->getRotation().Z, 1.f);
    EXPECT_EQ(link->getScale(), core::vector3df(3.f, 1.f, 1.f));
    scene::ISceneNode* pairNode = root->getSceneNodeFromName("pair");
    ASSERT_EQ(pairNode->getChildren().size(), 2u);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(pairNode->getChildren()[i]->getType(), collada::ESNT_COLLADA_MESH);
    // Only a second pass finds the chain carrying one mesh.
    EXPECT_EQ(OptimizeHierarchy(root), 1);
    EXPECT_EQ(root->getSceneNodeFromName("chain")->getType(), collada::ESNT_COLLADA_MESH);
    // Nothing is left to collapse: "pair" still has two children and "quadNode" still has its
    // animator.
    EXPECT_EQ(OptimizeHierarchy(root), 0);
}

TEST_F(SceneUtilities, StaticPassesUnlightFirstMaterialsOfTheirNodeKinds)
{
    // Two buffers give the octree two materials, which is what lets the case tell the first from
    // the rest.
    scene::SMesh* mesh = test::meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    scene::SMesh* second = test::meshOf({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {0, 1, 2});
    mesh->addMeshBuffer(second->getMeshBuffer(0));
    // The buffer was added to the first mesh before this drop, so from here on it lives by that
    // mesh's reference.
    second->drop();
    scene::ISceneNode* octree = Smgr->addOctTreeSceneNode(static_cast<scene::IMesh*>(mesh));
    mesh->drop();
    ASSERT_EQ(octree->getMaterialCount(), 2u);
    for (u32 i = 0; i < 2; ++i)
        octree->getMaterial(i)->setFlag(video::EMF_LIGHTING, true);
    // A copy and not a pointer, since the pass will alter the material itself.
    const video::SMaterial before = *octree->getMaterial(0);
    scene::ISceneNode* quads = build(test::namedNodesScene({"a", "b"}), "quads.bdae");
    scene::ISceneNode* skin = build(test::skinnedBarScene(0.f), "bar.bdae")
                                  ->getSceneNodeFromType(collada::ESNT_COLLADA_SKIN);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(lit(skin, 0));
    scene::ISceneNode* quad = quads->getSceneNodeFromName("a")->getChildren()[0];
    ASSERT_TRUE(lit(quad, 0));

    // The dynamic pass must run first: it unlights the Collada quad but leaves the octree lit and
    // the quad's buffer unmapped. After the static pass those last two could no longer be seen.
    OptimizeDynamic(Smgr->getRootSceneNode());
    EXPECT_FALSE(lit(quad, 0));
    EXPECT_TRUE(lit(octree, 0));
    EXPECT_EQ(meshOf(quad)->getMeshBuffer(0)->getHardwareMappingHint_Vertex(), scene::EHM_NEVER);

    OptimizeStatic(Smgr->getRootSceneNode());
    EXPECT_FALSE(lit(octree, 0));
    EXPECT_TRUE(lit(octree, 1));
    // Comparing with the old material less its lighting shows that the pass touched nothing else
    // in it.
    video::SMaterial expected = before;
    expected.setFlag(video::EMF_LIGHTING, false);
    EXPECT_TRUE(*octree->getMaterial(0) == expected);
    // The skin was lit before both passes and stays lit through them.
    EXPECT_TRUE(lit(skin, 0));
    EXPECT_EQ(meshOf(quad)->getMeshBuffer(0)->getHardwareMappingHint_Vertex(), scene::EHM_STATIC);
    EXPECT_EQ(meshOf(quad)->getMeshBuffer(0)->getHardwareMappingHint_Index(), scene::EHM_STATIC);
}

TEST_F(SceneUtilities, BuffersPointAbsentComponentsAtThePositionsOfStaticMeshesOnly)
{
    scene::ISceneNode* quad =
        build(test::quadScene(), "plain.bdae")->getSceneNodeFromType(collada::ESNT_COLLADA_MESH);
    scene::ISceneNode* skin = build(test::skinnedBarScene(0.f), "skin.bdae")
                                  ->getSceneNodeFromType(collada::ESNT_COLLADA_SKIN);
    ASSERT_TRUE(quad && skin);
    scene::IMeshBuffer* skinBuffer = meshOf(skin)->getMeshBuffer(0);
    const auto* skinArrays =
        static_cast<video::S3DVertexComponentArrays*>(skinBuffer->getVertices());
    // The buffer may hand out no vertex arrays at all; then there is no pointer to compare and the
    // hint alone is checked.
    const void* skinColours = skinArrays ? skinArrays->Color.Data : nullptr;
    UseVBO(meshOf(skin));
    EXPECT_EQ(skinBuffer->getHardwareMappingHint_Vertex(), scene::EHM_NEVER);
    if (skinArrays) {
        EXPECT_EQ(skinArrays->Color.Data, skinColours);
    }

    scene::IMeshBuffer* buffer = meshOf(quad)->getMeshBuffer(0);
    ASSERT_EQ(buffer->getVertexType(), video::EVT_COMPONENT_ARRAYS);
    auto* arrays = static_cast<video::S3DVertexComponentArrays*>(buffer->getVertices());
    // The quad starts without colours. That makes the later equality with the positions the work
    // of UseVBO and not of the scene's builder.
    ASSERT_EQ(arrays->Color.Data, nullptr);
    UseVBO(meshOf(quad));
    EXPECT_EQ(arrays->Color.Data, arrays->Position.Data);
    EXPECT_EQ(arrays->Normal.Data, arrays->Position.Data);
    EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), scene::EHM_STATIC);
}

TEST_F(SceneUtilities, SelfIlluminatedSubtreesAreUnlitAndGlowWhite)
{
    scene::ISceneNode* root = build(test::namedNodesScene({"a", "b"}), "glow.bdae");
    scene::ISceneNode* other = build(test::quadScene(), "other.bdae");
    // The call gets the node "top" alone, while the materials checked belong to meshes below "a"
    // and "b", so it has to go down the subtree.
    SetNodeToSelfIlluminated(root->getSceneNodeFromName("top"));
    for (const char* name : {"a", "b"}) {
        scene::ISceneNode* mesh = root->getSceneNodeFromName(name)->getChildren()[0];
        EXPECT_FALSE(lit(mesh, 0)) << name;
        EXPECT_EQ(mesh->getMaterial(0)->EmissiveColor, video::SColor(0xFFFFFFFF)) << name;
    }
    // The second scene is the control: it lies outside the subtree, so it keeps its lighting, and
    // its emissive colour shows that white is not simply the default.
    scene::ISceneNode* untouched = other->getSceneNodeFromType(collada::ESNT_COLLADA_MESH);
    EXPECT_TRUE(lit(untouched, 0));
    EXPECT_NE(untouched->getMaterial(0)->EmissiveColor, video::SColor(0xFFFFFFFF));
}
