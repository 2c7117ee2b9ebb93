/*
 * Scenes are described in memory, written out as .bdae files and loaded again, and the resulting
 * nodes, cameras, lights, materials and mesh buffers are compared with the description. Tests
 * start from a small ready-made scene or an empty one, change a few fields and go through build(),
 * which returns the finished root. Tests of a single record or mesh keep a CColladaDatabase open
 * and construct just that object from it. The last few go through the scene manager, the file
 * cache and the binary loader instead, where ownership and attachment to the manager's root
 * matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CColladaBinaryFileLoader.h"
#include "engine/scene/CColladaMeshBuffer.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/EDriverTypes.h"
#include "engine/viz.h"
#include "tests/engine/collada/ColladaTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;
namespace bdae = tools::bdae;

namespace
{

class SceneConstruction : public test::SceneFileTest
{
protected:
    //! Writes the scene and builds it; the root, with the caller's reference.
    test::Ref<CRootSceneNode> build(const bdae::SScene& scene, const std::string& name = "s.bdae")
    {
        // The database is a local and is destroyed on return, so the tree has to stay usable
        // without it. Tests go on to read cameras, materials and bounding boxes from the returned
        // root.
        CColladaDatabase database(write(name, scene).c_str(), nullptr);
        return test::Ref<CRootSceneNode>(
            static_cast<CRootSceneNode*>(database.constructScene(true)));
    }

    template <class T> static T* find(scene::ISceneNode* root, const char* uid)
    {
        return dynamic_cast<T*>(root->getSceneNodeFromUID(uid));
    }
};

// Gives null past the last child, so a missing node shows up as a failed check instead of a read
// outside the array. The node passed in must not be null itself.
scene::ISceneNode* child(scene::ISceneNode* node, u32 i)
{
    return i < node->getChildren().size() ? node->getChildren()[i] : nullptr;
}

} // namespace

// Walks the tree level by level in record order. Positions in the child lists are part of what is
// tested, so adding an instance or node to the rich scene shifts the indices used here.
TEST_F(SceneConstruction, TreeFollowsTheRecordsInOrder)
{
    test::Ref<CRootSceneNode> root = build(test::richScene());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getType(), ESNT_COLLADA_ROOT);
    EXPECT_STREQ(root->getUID(), path("s.bdae").c_str());
    EXPECT_EQ(root->getAutomaticCulling(), scene::EAC_FRUSTUM_BOX);
    // No animations, animated images or events: no animator.
    EXPECT_EQ(root->getAnimators().size(), 0u);

    // Only the kind-6 instance builds: one visual-scene node, named by its
    // display name, over the two top-level nodes.
    ASSERT_EQ(root->getChildren().size(), 1u);
    scene::ISceneNode* main = child(root.get(), 0);
    EXPECT_STREQ(main->getName(), "Main");
    // The display name does not double as UID: a visual-scene node leaves its UID empty.
    EXPECT_STREQ(main->getUID(), "");
    ASSERT_EQ(main->getChildren().size(), 2u);

    scene::ISceneNode* quad = child(main, 0);
    EXPECT_EQ(quad->getType(), ESNT_COLLADA_NODE);
    ASSERT_EQ(quad->getChildren().size(), 1u);
    EXPECT_EQ(child(quad, 0)->getType(), ESNT_COLLADA_MESH);
    EXPECT_STREQ(child(quad, 0)->getUID(), "quad");

    scene::ISceneNode* parent = child(main, 1);
    EXPECT_STREQ(parent->getName(), "Parent");
    EXPECT_STREQ(parent->getScopeID(), "scope");
    scene::ISceneNode* board = child(parent, 0);
    EXPECT_STREQ(board->getUID(), "board");
    EXPECT_STREQ(board->getUserPropertyStr(), "kind=board");
    // The geometry instance builds with its layer; kind 7 builds nothing.
    ASSERT_EQ(board->getChildren().size(), 1u);
    EXPECT_EQ(child(board, 0)->getRenderingLayer(), 3);

    scene::ISceneNode* cameraNode = child(parent, 1);
    EXPECT_FLOAT_EQ(cameraNode->getPosition().Z, -5.f);
    ASSERT_EQ(cameraNode->getChildren().size(), 2u);
    EXPECT_EQ(child(cameraNode, 0)->getType(), ESNT_COLLADA_CAMERA);
    ASSERT_EQ(root->Cameras.size(), 1u);
    ASSERT_EQ(root->Lights.size(), 1u);
    // The root's lists point at the very nodes in the tree, not at copies. The light is child 1
    // because the camera instance comes before it in the record.
    EXPECT_EQ(root->Lights[0], child(cameraNode, 1));

    // Particle systems are found by UID, letter case aside.
    root->addParticleSystem(board);
    EXPECT_EQ(root->getParticleSystem("BOARD"), board);
    EXPECT_EQ(root->getParticleSystem("boards"), nullptr);

    // The camera looks at the node its record names.
    EXPECT_EQ(root->Cameras[0]->getTargetNode(), quad);
    // The camera has no offset of its own here: its z of -5 comes from the node above it.
    EXPECT_FLOAT_EQ(child(cameraNode, 0)->getAbsolutePosition().Z, -5.f);

    // The attribute set is created for the caller, who has to drop it once the values are read.
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(nullptr);
    root->serializeAttributes(attributes);
    EXPECT_STREQ(attributes->getAttributeAsString("Source").c_str(), path("s.bdae").c_str());
    attributes->drop();
}

// Looks records up by position, with indices on both sides of the valid range. The two extreme
// integers would expose a bounds check that overflows or that treats a negative index as a valid
// one.
TEST_F(SceneConstruction, IndexLookupsGiveTheIthRecordOfTheLibraryOrNull)
{
    bdae::SScene s = test::quadScene();
    s.Controllers = {{0, "skin"}, {1, "morph"}};
    s.Animation.Animations = {bdae::SAnimationLibrary::keyed("first", 16, {0}, {1, 2, 3}),
                              bdae::SAnimationLibrary::keyed("second", 16, {0}, {4, 5, 6})};
    const CColladaDatabase database(write("s.bdae", s).c_str(), nullptr);
    // A database without a file must answer every index in the table with a null record, even 0
    // and 1.
    const CColladaDatabase none;
    struct SCase
    {
        s32 Index;
        const char* Controller; // null: no record
        const char* Animated;
    };
    const SCase cases[] = {
        {0, "skin", "first"},   {1, "morph", "second"},        {2, nullptr, nullptr},
        {-1, nullptr, nullptr}, {INT32_MAX, nullptr, nullptr}, {INT32_MIN, nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        const SController controller = database.getController(c.Index);
        const SAnimation animation = database.getAnimation(c.Index);
        EXPECT_EQ(static_cast<bool>(controller), c.Controller != nullptr) << c.Index;
        EXPECT_EQ(static_cast<bool>(animation), c.Animated != nullptr) << c.Index;
        if (c.Controller) {
            EXPECT_STREQ(controller.getName(), c.Controller);
            // The kind equals the index only because the list above pairs 0 with the skin and 1
            // with the morph.
            EXPECT_EQ(controller.getKind(), c.Index == 1 ? 1u : 0u);
            EXPECT_STREQ(animation.getChannel().getBindURI(), c.Animated);
        }
        EXPECT_FALSE(none.getController(c.Index)) << c.Index;
        EXPECT_FALSE(none.getAnimation(c.Index)) << c.Index;
    }
}

// With the switch on, a node with exactly one instance is replaced by whatever that instance
// builds. If the instance builds nothing, the node disappears together with its children. Nodes
// with no instance or with two stay plain nodes either way.
TEST_F(SceneConstruction, OptimisedOneInstanceNodesAreTheNodeTheirInstanceBuilds)
{
    bdae::SScene s = test::quadScene();
    bdae::SLight lamp;
    lamp.Name = "lamp";
    s.Lights = {lamp};
    bdae::SNode quad = s.VisualScenes[0].Nodes[0];
    quad.Name = "Quad";
    // The offset of 3 and the child "Inner" are markers: they show whether transformation and
    // children survive when another node takes the place of this one.
    quad.Position[0] = 3.f;
    bdae::SNode inner;
    inner.Name = "Inner";
    quad.Children = {inner};
    // Each variation is a copy of the quad node, so it carries the same offset and the same child;
    // only name and instances differ.
    const auto withInstances = [&](const char* name, std::vector<bdae::SInstance> instances) {
        bdae::SNode n = quad;
        n.Name = name;
        n.Instances = std::move(instances);
        return n;
    };
    const bdae::SInstance mesh = quad.Instances[0];
    s.VisualScenes[0].Nodes = {
        quad,
        withInstances("Lamp", {bdae::SInstance{4, "", "#lamp", {}, 0}}),
        withInstances("Idle", {bdae::SInstance{7, "", "#quad", {}, 0}}),
        withInstances("Missing", {bdae::SInstance{4, "", "#nobody", {}, 0}}),
        withInstances("Two", {mesh, mesh}),
        withInstances("Bare", {}),
    };

    struct SCase
    {
        // The counts include "Inner". Plain "Quad" has 2 children, the mesh node and "Inner";
        // optimised, the mesh node is "Quad" itself and keeps only "Inner". "Two" has two mesh
        // nodes and "Inner", 3 in both passes.
        const char* Name;
        // Type and child count of the node named so, plain and optimised;
        // a count of -1: no node.
        scene::ESCENE_NODE_TYPE Plain;
        int PlainChildren;
        scene::ESCENE_NODE_TYPE Optimised;
        int OptimisedChildren;
    };
    const SCase cases[] = {
        {"Quad", ESNT_COLLADA_NODE, 2, ESNT_COLLADA_MESH, 1},
        {"Lamp", ESNT_COLLADA_NODE, 2, scene::ESNT_LIGHT, 1},
        {"Idle", ESNT_COLLADA_NODE, 1, ESNT_COLLADA_NODE, -1},
        {"Missing", ESNT_COLLADA_NODE, 1, ESNT_COLLADA_NODE, -1},
        {"Two", ESNT_COLLADA_NODE, 3, ESNT_COLLADA_NODE, 3},
        {"Bare", ESNT_COLLADA_NODE, 1, ESNT_COLLADA_NODE, 1},
    };
    for (bool optimise : {false, true}) {
        // The switch is static and not part of a database, so it has to be set before build()
        // constructs the scene.
        CColladaDatabase::OptimizeSceneNodes = optimise;
        test::Ref<CRootSceneNode> root = build(s, optimise ? "optimised.bdae" : "plain.bdae");
        ASSERT_TRUE(root);
        scene::ISceneNode* main = child(root.get(), 0);
        ASSERT_NE(main, nullptr);
        // Advances only for nodes that should exist, so a node that wrongly survives shifts all
        // later names. Plain, it ends at 6; optimised, "Idle" and "Missing" drop out and it ends
        // at 4.
        u32 next = 0;
        for (const SCase& c : cases) {
            const int children = optimise ? c.OptimisedChildren : c.PlainChildren;
            if (children < 0)
                continue;
            scene::ISceneNode* n = child(main, next++);
            ASSERT_NE(n, nullptr) << c.Name << optimise;
            EXPECT_STREQ(n->getName(), c.Name) << optimise;
            EXPECT_EQ(n->getType(), optimise ? c.Optimised : c.Plain) << c.Name << optimise;
            EXPECT_EQ(n->getChildren().size(), static_cast<u32>(children)) << c.Name << optimise;
            // The record's transformation and children go to whichever node stands for it.
            EXPECT_FLOAT_EQ(n->getPosition().X, 3.f) << c.Name << optimise;
            // Instances are built before child records, which puts "Inner" last whatever the
            // instances produced.
            if (children > 0) {
                EXPECT_STREQ(child(n, static_cast<u32>(children) - 1)->getName(), "Inner")
                    << c.Name << optimise;
            }
        }
        EXPECT_EQ(main->getChildren().size(), next) << optimise;
        ASSERT_EQ(root->Lights.size(), 1u);
        // "Lamp" is child 1 in both passes. Optimised, that child is the light itself; plain, it
        // is a node with the light below it, so the two pointers differ.
        EXPECT_EQ(root->Lights[0] == child(main, 1), optimise);
    }
}

TEST_F(SceneConstruction, EmptyFileKeepsTheDefaultBoxAndNestedMeshesSetIt)
{
    bdae::SScene empty = test::quadScene();
    // Without a scene instance nothing refers to the visual scene, so the root gets no children
    // although the records are in the file.
    empty.SceneInstances.clear();
    test::Ref<CRootSceneNode> root = build(empty, "empty.bdae");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(root->getBoundingBox(), core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f));

    // The quad two levels below plain nodes, moved and scaled.
    bdae::SScene nested = test::quadScene();
    bdae::SNode outer;
    outer.Position[0] = 10.f;
    // The quad reaches from -1 to 1 in x and y at z 0. Doubling y gives -2 to 2, and the outer
    // node's offset of 10 moves x to 9 to 11. The box must combine the transformations of both
    // levels.
    nested.VisualScenes[0].Nodes[0].Scale[1] = 2.f;
    outer.Children = nested.VisualScenes[0].Nodes;
    nested.VisualScenes[0].Nodes = {outer};
    root = build(nested, "nested.bdae");
    EXPECT_EQ(root->getBoundingBox(), core::aabbox3df(9.f, -2.f, 0.f, 11.f, 2.f, 0.f));
}

// Covers what a camera takes from its own record and what it takes from the scene, such as the up
// axis. A target that cannot be used leaves the camera without one; it does not stop the scene
// from building.
TEST_F(SceneConstruction, CamerasTakeFieldOfViewUpAxisAndTargets)
{
    bdae::SScene s = test::richScene();
    // Up axis 2 is z, so the up vector expected below is (0, 0, 1).
    s.UpAxis = 2;
    // No node has this UID, so the lookup fails and the target stays null.
    s.Cameras[0].Target = "#nobody";
    test::Ref<CRootSceneNode> root = build(s);
    ASSERT_EQ(root->Cameras.size(), 1u);
    CCameraSceneNode* camera = root->Cameras[0];
    EXPECT_NEAR(camera->getFOV(), 3.14159265f / 2.f, 1e-6f);
    EXPECT_EQ(camera->getUpVector(), core::vector3df(0.f, 0.f, 1.f));
    EXPECT_STREQ(camera->getUID(), "cam");
    EXPECT_EQ(camera->getTargetNode(), nullptr);

    // Its own ancestor is no target: the camera would hold its own tree.
    s.Cameras[0].Target = "#parent";
    // The temporary root lives until the end of this statement, long enough for the camera pointer
    // to be read.
    EXPECT_EQ(build(s, "ancestor.bdae")->Cameras[0]->getTargetNode(), nullptr);

    // An orthographic camera keeps its aspect and the magnification over it.
    CColladaDatabase database(path("s.bdae").c_str(), nullptr);
    // Built straight from its record, with no scene around it. The database opened above reads the
    // first file again, as the one used by build() no longer exists.
    test::Ref<CCameraSceneNode> ortho(new CCameraSceneNode(database, database.getCamera("ortho")));
    EXPECT_TRUE(ortho->isOrthogonal());
    EXPECT_FLOAT_EQ(ortho->getAspectRatio(), 2.f);
    EXPECT_FLOAT_EQ(ortho->getFOV(), 2.f);
}

// One light per case, built directly from its record. The table pairs each kind number with the
// light type, the colours it fills and, further down, the fields that only some kinds take over.
TEST_F(SceneConstruction, LightsTakeColourIntensityAndKind)
{
    struct SCase
    {
        uint32_t Kind;
        float Intensity;
        video::E_LIGHT_TYPE Type;
        video::SColorf Diffuse, Specular, Ambient;
    };
    // A colour byte is divided by 255 and multiplied by the intensity, alpha included. At
    // intensity 1 the green byte 128 becomes 128 / 255; at intensity 255 it becomes 128 again, as
    // in the raw colour below.
    const video::SColorf unit(1.f, 128.f / 255.f, 0.f, 1.f);
    const video::SColorf raw(255.f, 128.f, 0.f, 255.f);
    // An ambient light puts its colour into the ambient term alone and leaves diffuse and specular
    // at zero, alpha too. The other kinds do the reverse, with an opaque black ambient term.
    const video::SColorf none(0.f, 0.f, 0.f, 0.f);
    const video::SColorf black(0.f, 0.f, 0.f, 1.f);
    const SCase cases[] = {
        {1, 1.f, video::ELT_SPOT, unit, unit, black},
        {1, 255.f, video::ELT_SPOT, raw, raw, black},
        {0, 1.f, video::ELT_POINT, unit, unit, black},
        {2, 1.f, video::ELT_DIRECTIONAL, unit, unit, black},
        {3, 1.f, video::ELT_AMBIENT, none, none, unit},
    };
    for (const SCase& c : cases) {
        bdae::SScene s;
        bdae::SLight light;
        light.Name = "l";
        light.Kind = c.Kind;
        light.Color = {255, 128, 0, 255};
        light.Intensity = c.Intensity;
        light.Attenuation[1] = 0.5f;
        light.OuterCone = 30.f;
        light.Falloff = 7.f;
        s.Lights = {light};
        // Kind 1 occurs twice and so reuses its file name. The node and database of the earlier
        // case are gone by the time the file is written again.
        const std::string p = write("light" + std::to_string(c.Kind) + ".bdae", s);
        CColladaDatabase database(p.c_str(), nullptr);
        test::Ref<CLightSceneNode> node(new CLightSceneNode(database, database.getLight("l")));
        const video::SLight& data = node->getLightData();
        EXPECT_EQ(data.LightType, c.Type) << c.Kind;
        // Compares component by component, starting at r, which relies on the four floats of a
        // colour lying one after another.
        for (int k = 0; k < 4; ++k) {
            const float* d = &data.DiffuseColor.r;
            const float* sp = &data.SpecularColor.r;
            const float* a = &data.AmbientColor.r;
            EXPECT_FLOAT_EQ(d[k], (&c.Diffuse.r)[k]) << c.Kind;
            EXPECT_FLOAT_EQ(sp[k], (&c.Specular.r)[k]) << c.Kind;
            EXPECT_FLOAT_EQ(a[k], (&c.Ambient.r)[k]) << c.Kind;
        }
        const bool spot = c.Type == video::ELT_SPOT;
        // Cone and falloff are taken from the record for spot lights only; the other types keep
        // the defaults 45 and 2.
        EXPECT_FLOAT_EQ(data.OuterCone, spot ? 30.f : 45.f) << c.Kind;
        EXPECT_FLOAT_EQ(data.Falloff, spot ? 7.f : 2.f) << c.Kind;
        // Attenuation applies to kinds 0 and 1, point and spot. For directional and ambient lights
        // the 0.5 in the record is ignored.
        EXPECT_FLOAT_EQ(data.Attenuation.Y, c.Kind <= 1 ? 0.5f : 0.f) << c.Kind;
    }
}

// Three nodes draw the same geometry: two with the same material binding and one with none. The
// material must be created once and shared, and the node without a binding must not pick it up.
TEST_F(SceneConstruction, NodesBindingOneMaterialShareItAndMissingBindingsFallBack)
{
    bdae::SScene s = test::quadScene();
    bdae::SNode second = s.VisualScenes[0].Nodes[0];
    second.UID = "second";
    s.VisualScenes[0].Nodes.push_back(second);
    bdae::SNode unbound = second;
    unbound.UID = "unbound";
    // Only the bindings are removed; the instance still names the geometry, so the mesh node is
    // built all the same.
    unbound.Instances[0].Bindings.clear();
    s.VisualScenes[0].Nodes.push_back(unbound);
    test::Ref<CRootSceneNode> root = build(s);

    auto meshNode = [&](const char* uid) {
        return dynamic_cast<scene::CColladaMeshSceneNode*>(
            child(root->getSceneNodeFromUID(uid), 0));
    };
    scene::CColladaMeshSceneNode* a = meshNode("quadNode");
    scene::CColladaMeshSceneNode* b = meshNode("second");
    scene::CColladaMeshSceneNode* c = meshNode("unbound");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(root->Materials.size(), 1u);
    // Addresses are compared, not values: two equal copies of the material would fail here.
    EXPECT_EQ(a->getMaterial(0), &root->Materials[0]->getMaterial());
    EXPECT_EQ(b->getMaterial(0), a->getMaterial(0));
    // Three references fit the root's list and the two bound nodes. The unbound node adds none.
    EXPECT_EQ(root->Materials[0]->getReferenceCount(), 3);
    EXPECT_EQ(root->Materials[0]->getMaterial().EmissiveColor, video::SColor(255, 255, 0, 0));
    // Without a binding the buffer draws with its own material.
    EXPECT_EQ(c->getMaterialCount(), 1u);
    // The slot exists, as the count of 1 shows, but holds null; callers have to expect that.
    EXPECT_EQ(c->getMaterial(0), nullptr);
}

// Construction descends through child records, so both very deep and circular data must come to an
// end. Depth is cut off at MaxNodeDepth, and a record already being built further up is not
// entered again.
TEST_F(SceneConstruction, NodeRecordsThatLoopOrNestTooDeeplyStop)
{
    bdae::SScene s = test::quadScene();
    bdae::SNode deepest;
    deepest.UID = "deep";
    // Wraps the node from the inside out. With the innermost one this makes 201 levels of records.
    for (int i = 0; i < 200; ++i) {
        bdae::SNode outer;
        outer.Children = {deepest};
        deepest = outer;
    }
    s.VisualScenes[0].Nodes = {deepest};
    test::Ref<CRootSceneNode> root = build(s);
    u32 depth = 0;
    // Starts at the visual-scene node and counts the steps down to the first node without
    // children, so that node itself is not part of the depth.
    for (scene::ISceneNode* n = child(root.get(), 0); n && !n->getChildren().empty();
         n = child(n, 0))
        ++depth;
    EXPECT_EQ(depth, CColladaDatabase::MaxNodeDepth);

    // A child slot pointing back at its parent record builds the parent once.
    bdae::SScene loop = test::quadScene();
    bdae::SNode inner;
    inner.UID = "inner";
    loop.VisualScenes[0].Nodes[0].Children = {inner};
    const std::string p = write("loop.bdae", loop);
    CColladaDatabase database(p.c_str(), nullptr);
    const SNode outerRecord = database.getVisualScene("main").getNodes()[0];
    SNode innerRecord = outerRecord.getChildren()[0];
    // The loop has to be patched into the loaded records, because the description holds children
    // by value and cannot express one. The record writes through to the database's data, so
    // constructScene() below sees the change.
    innerRecord.setU32(56, 1);
    innerRecord.setU32(60, outerRecord.offset());
    test::Ref<scene::ISceneNode> built(database.constructScene());
    scene::ISceneNode* outer = child(child(built.get(), 0), 0);
    ASSERT_NE(outer, nullptr);
    // Child 0 is the mesh node of the quad, so the first child record comes out as child 1.
    scene::ISceneNode* innerNode = child(outer, 1);
    ASSERT_NE(innerNode, nullptr);
    EXPECT_STREQ(innerNode->getUID(), "inner");
    // The patched slot leads back to the outer record, which is still being built, so it yields
    // nothing.
    EXPECT_TRUE(innerNode->getChildren().empty());
}

// Each case damages one field of an otherwise good quad. A buffer that fails its checks still
// exists, so the mesh keeps its layout, but it reports no indices and a draw has nothing to read
// out of bounds.
TEST_F(SceneConstruction, MeshBuffersThatDoNotFitTheirFileDrawNothing)
{
    struct SCase
    {
        const char* What;
        void (*Break)(bdae::SGeometry& g);
    };
    // The quad has vertices 0 to 3, so an index or last vertex of 4 is one too far. Its positions
    // need 4 * 3 = 12 values, so a count of 10 is short.
    const SCase cases[] = {
        {"index past the range", [](bdae::SGeometry& g) { g.Buffers[0].Indices[2] = 4; }},
        {"last vertex past the data", [](bdae::SGeometry& g) { g.Buffers[0].LastVertex = 4; }},
        {"first after last", [](bdae::SGeometry& g) { g.Buffers[0].FirstVertex = 3; }},
        {"primitive code", [](bdae::SGeometry& g) { g.Buffers[0].Primitive = 5; }},
        {"no positions", [](bdae::SGeometry& g) { g.Buffers[0].Position = -1; }},
        {"stream number", [](bdae::SGeometry& g) { g.Buffers[0].Normal = 3; }},
        {"stream type", [](bdae::SGeometry& g) { g.Streams[0].Type = 9; }},
        {"short separate positions", [](bdae::SGeometry& g) { g.Streams[0].Type = 2; }},
        {"too few values", [](bdae::SGeometry& g) { g.Streams[0].ValueCount = 10; }},
        {"no indices", [](bdae::SGeometry& g) { g.Buffers[0].Indices.clear(); }},
    };
    // These only make sense with interleaved vertices. Three shorts take 6 bytes, so a position
    // moved to offset 4 would end at 10, past the stride of 8.
    const SCase interleaved[] = {
        {"no scale and offset", [](bdae::SGeometry& g) { g.Layout[0].HasScaleOffset = false; }},
        {"component past stride", [](bdae::SGeometry& g) { g.Layout[0].Offset = 4; }},
        {"vertex count", [](bdae::SGeometry& g) { g.VertexCount = 3; }},
        {"float position", [](bdae::SGeometry& g) { g.Layout[0].Type = 6; }},
    };
    // The packed flag selects the interleaved quad, which the second table needs because it
    // changes layout entries.
    auto check = [&](const SCase& c, bool packed) {
        bdae::SScene s = test::quadScene(packed);
        c.Break(s.Geometries[0]);
        const std::string p = write("broken.bdae", s);
        test::LogCapture log;
        CColladaDatabase database(p.c_str(), nullptr);
        test::Ref<scene::IColladaMesh> mesh(database.constructGeometry("quad", nullptr));
        ASSERT_TRUE(mesh) << c.What;
        auto* buffer = static_cast<scene::CColladaMeshBuffer*>(mesh->getMeshBuffer(0));
        EXPECT_FALSE(buffer->isValid()) << c.What;
        EXPECT_EQ(buffer->getIndexCount(), 0u) << c.What;
        EXPECT_EQ(buffer->getIndices(), nullptr) << c.What;
    };
    for (const SCase& c : cases)
        check(c, false);
    for (const SCase& c : interleaved)
        check(c, true);
}

// Runs the same quad with separate streams and with interleaved ones. The counts must agree, while
// strides, types and the position lookup depend on the layout.
TEST_F(SceneConstruction, MeshBuffersDescribeTheirDataInPlace)
{
    for (bool packed : {false, true}) {
        bdae::SScene s = test::quadScene(packed);
        // Takes the colour stream away. The array then has no data, but its type and stride must
        // still be filled in.
        s.Geometries[0].Buffers[0].Color = -1;
        const std::string p = write(packed ? "packed.bdae" : "separate.bdae", s);
        CColladaDatabase database(p.c_str(), nullptr);
        test::Ref<scene::IColladaMesh> mesh(database.constructGeometry("quad", nullptr));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getType(), scene::ECMT_STATIC);
        EXPECT_EQ(mesh->getMeshBuffer(1), nullptr);
        auto* buffer = static_cast<scene::CColladaMeshBuffer*>(mesh->getMeshBuffer(0));
        ASSERT_TRUE(buffer->isValid());
        EXPECT_EQ(buffer->getPrimitiveType(), scene::EPT_TRIANGLES);
        EXPECT_EQ(buffer->getVertexType(), video::EVT_COMPONENT_ARRAYS);
        EXPECT_EQ(buffer->getVertexCount(), 4u);
        // The end is exclusive: the last vertex is 3, so the end is 4. The 6 indices make two
        // triangles.
        EXPECT_EQ(buffer->getVertexIndexEnd(), 4u);
        EXPECT_EQ(buffer->getIndexCount(), 6u);
        const auto* arrays =
            static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
        EXPECT_EQ(arrays->Color.Data, nullptr);
        EXPECT_EQ(arrays->Color.Type, static_cast<u32>(video::EVCT_UNSIGNED_BYTE));
        // Separate colours are four bytes apart; interleaved ones are a whole vertex of 8 bytes
        // apart.
        EXPECT_EQ(arrays->Color.Stride, packed ? 8u : 4u);
        if (packed) {
            EXPECT_EQ(arrays->Position.Type, static_cast<u32>(video::EVCT_SHORT));
            EXPECT_FLOAT_EQ(arrays->PositionScale[0], 0.001f);
            // Only float positions are answered; others read as zero.
            EXPECT_EQ(buffer->getPosition(1), core::vector3df(0.f, 0.f, 0.f));
        } else {
            EXPECT_EQ(buffer->getPosition(1), core::vector3df(1.f, -1.f, 0.f));
            // Vertex 9 lies beyond the four vertices, and the lookup answers zero instead of
            // reading past the data.
            EXPECT_EQ(buffer->getPosition(9), core::vector3df(0.f, 0.f, 0.f));
        }
        // One call marks both halves, which brings each change counter to 2. The mapping hint
        // after it names only the index half, so the vertex half must stay at its old value.
        buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
        buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
        EXPECT_EQ(buffer->getChangedID_Vertex(), 2u);
        EXPECT_EQ(buffer->getChangedID_Index(), 2u);
        EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), scene::EHM_NEVER);
        EXPECT_EQ(buffer->getHardwareMappingHint_Index(), scene::EHM_STATIC);
    }
}

TEST_F(SceneConstruction, SceneManagerOpensSceneFilesThroughTheCache)
{
    const std::string p = write("through.bdae", test::quadScene());
    scene::ISceneManager* smgr = Device->getSceneManager();
    // The reference to the root belongs to the caller; dropping it further down is what releases
    // the file.
    scene::ISceneNode* root = smgr->loadColladaScene(p.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getType(), ESNT_COLLADA_ROOT);
    // The file stays cached, held by the scene.
    CResFile* file = CResFileManager::s_Inst->get(p.c_str(), false);
    ASSERT_NE(file, nullptr);
    EXPECT_GT(file->getReferenceCount(), 1);
    // Unloading is refused while the scene holds the file, and the cache entry stays.
    EXPECT_EQ(CResFileManager::s_Inst->unload(p.c_str(), false), CResFileManager::EUR_IN_USE);
    // Its last holder gone, the file leaves the cache.
    root->drop();
    // The file pointer from above must not be used from here on, as the object may be gone with
    // its last holder.
    EXPECT_EQ(CResFileManager::s_Inst->get(p.c_str(), false), nullptr);
}

TEST_F(SceneConstruction, SceneManagerBuildsBdaeFilesWhateverTheLetterCase)
{
    test::LogCapture log;
    scene::ISceneManager* smgr = Device->getSceneManager();
    io::IAttributes* parameters = smgr->getParameters();
    // Set to false by hand, so that the check after loading shows that the load leaves the
    // caller's setting as it was.
    parameters->setAttribute("COLLADA_CreateSceneInstances", false);
    scene::ISceneNode* root = smgr->getRootSceneNode();
    // Both counts are taken before anything is loaded, so the later checks cover the scene load
    // and the two mesh requests together.
    const u32 before = root->getChildren().size();
    const u32 meshes = smgr->getMeshCache()->getMeshCount();

    // Loaded as a scene: the caller attaches it.
    test::Ref<scene::ISceneNode> scene(
        smgr->loadColladaScene(write("Kitchen.BDAE", test::quadScene()).c_str()));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_EQ(log.count("Loaded mesh", ELL_INFORMATION), 1u);
    EXPECT_FALSE(parameters->getAttributeAsBool("COLLADA_CreateSceneInstances"));

    // Asked for as a mesh: the scene joins the root each time and no mesh is cached.
    const std::string name = write("Kitchen.BDAE.bak", test::quadScene());
    // Null is the expected answer here, not a failure: the result is the scene added under the
    // root. Nothing is cached, so the second request builds a second scene.
    EXPECT_EQ(smgr->getMesh(name.c_str()), nullptr);
    EXPECT_EQ(smgr->getMesh(name.c_str()), nullptr);
    ASSERT_EQ(root->getChildren().size(), before + 2);
    EXPECT_EQ(root->getChildren().getLast()->getType(), ESNT_COLLADA_ROOT);
    EXPECT_EQ(smgr->getMeshCache()->getMeshCount(), meshes);
}

// Uses the loader without the manager in front of it. It delivers its scene by attaching it to the
// manager's root, so its return value says nothing about success.
TEST_F(SceneConstruction, BinaryLoaderHangsTheSceneUnderTheManagersRoot)
{
    scene::ISceneManager* smgr = Device->getSceneManager();
    test::Ref<scene::CColladaBinaryFileLoader> loader(
        new scene::CColladaBinaryFileLoader(smgr, Device->getFileSystem()));
    // The loader looks for the extension anywhere in the name but only in lower case, and it must
    // cope with a null name.
    EXPECT_TRUE(loader->isALoadableFileExtension("scene.bdae.old"));
    EXPECT_FALSE(loader->isALoadableFileExtension("SCENE.BDAE"));
    EXPECT_FALSE(loader->isALoadableFileExtension(nullptr));

    const u32 before = smgr->getRootSceneNode()->getChildren().size();
    io::IReadFile* file = io::createReadFile(write("loaded.bdae", test::quadScene()).c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(loader->createMesh(file), nullptr);
    // The loader does not take over the caller's reference to the file, so it is dropped here.
    file->drop();
    ASSERT_EQ(smgr->getRootSceneNode()->getChildren().size(), before + 1);
    EXPECT_EQ(smgr->getRootSceneNode()->getChildren().getLast()->getType(), ESNT_COLLADA_ROOT);
}

TEST_F(SceneConstruction, BillboardTurnsItsFirstAxisTowardsTheCamera)
{
    // Every mode and facing agrees for a camera level with the billboard.
    const uint32_t kinds[][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (const auto& kind : kinds) {
        bdae::SScene s;
        bdae::SNode parent;
        parent.Position[1] = 2.f;
        bdae::SNode board;
        board.UID = "board";
        board.IsBillboard = true;
        board.Billboard.Mode = kind[0];
        board.Billboard.Facing = kind[1];
        parent.Children = {board};
        s.VisualScenes = {bdae::SVisualScene{"main", "", {parent}}};
        s.SceneInstances = {bdae::SSceneInstance{6, "#main"}};
        test::Ref<CRootSceneNode> root =
            build(s, "board" + std::to_string(kind[0] + kind[1]) + ".bdae");
        scene::ISceneManager* smgr = Device->getSceneManager();
        // The billboard turns towards the manager's camera, so its tree is attached to the same
        // manager before the transformation is worked out.
        smgr->getRootSceneNode()->addChild(root.get());
        scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
            nullptr, core::vector3df(10.f, 2.f, 0.f), core::vector3df(0.f, 2.f, 0.f));
        // No frame is drawn in this test, so the camera is registered by hand before the billboard
        // is updated.
        camera->OnRegisterSceneNode();

        scene::ISceneNode* node = root->getSceneNodeFromUID("board");
        ASSERT_NE(node, nullptr);
        node->updateAbsolutePosition(false);
        const core::matrix4& m = node->getAbsoluteTransformation();
        // The camera is at (10, 2, 0) and the billboard at (0, 2, 0), so the direction between
        // them is +x. The billboard's local z axis has to end up there, while its y axis stays
        // upright.
        core::vector3df facing, up;
        m.rotateVect(facing, core::vector3df(0.f, 0.f, 1.f));
        m.rotateVect(up, core::vector3df(0.f, 1.f, 0.f));
        EXPECT_TRUE(facing.equals(core::vector3df(1.f, 0.f, 0.f)))
            << kind[0] << kind[1] << ": " << facing.X << " " << facing.Y << " " << facing.Z;
        EXPECT_TRUE(up.equals(core::vector3df(0.f, 1.f, 0.f))) << kind[0] << kind[1];
        // The height of 2 comes from the parent, so turning must not disturb the inherited
        // position.
        EXPECT_TRUE(m.getTranslation().equals(core::vector3df(0.f, 2.f, 0.f)));
        // Both leave the scene so that the next pair starts without an old billboard or a second
        // camera.
        root->remove();
        camera->remove();
    }
}
