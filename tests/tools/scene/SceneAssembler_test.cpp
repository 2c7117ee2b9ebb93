// Scene sources written by CSceneWriter and built back by the engine's
// CColladaDatabase::constructScene.
#include "tools/scene/SceneAssembler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CSkinnedMeshSceneNode.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/ColladaSceneTest.h"
#include "tests/support/EmitterSceneTest.h"
#include "tests/support/GLFileDeviceTest.h"
#include "tests/support/SceneSources.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/content/ContentBuilder.h"
#include "tools/scene/SceneSourceReader.h"

using namespace viz;
using tools::scene::SceneAssembler;
using tools::scene::SceneSourceReader;
using tools::scene::SSceneSource;

namespace
{

//! Scenes written into a temporary application folder and built by a
//! device of the OpenGL ES driver, which makes their textures.
class SceneRoundTrip : public test::GLFileDeviceTest
{
protected:
    void TearDown() override
    {
        // The handle is let go before the base fixture's TearDown, so this fixture holds no scene
        // when the base takes down its own state.
        Object = GameObjectHandle();
        GLFileDeviceTest::TearDown();
    }

    //! The scene's animation at the clock: values applied, events fired.
    void animate(u32 clockMs) { Object->getRootNode()->OnAnimate(clockMs); }

    //! Reads "a.scene" among the sources, writes it as name and builds it
    //! with its animator; the scene's root as Object.
    void build(const std::map<std::string, std::string>& sources,
               const std::string& name = "a.bdae")
    {
        // The sources stay in memory; the assembled scene goes to disk, because CColladaDatabase
        // opens its document by path.
        SceneSourceReader reader(test::memorySources(sources));
        SSceneSource source;
        std::string error;
        ASSERT_TRUE(reader.read("a.scene", source, error)) << error;
        // A test that builds several scenes passes a name for each, so no build overwrites the
        // file of an earlier one.
        Services.writeFile(Services.AppDir + name,
                           tools::bdae::CSceneWriter::write(SceneAssembler::assemble(source)));
        collada::CColladaDatabase database((Services.AppDir + name).c_str(),
                                           &collada::CColladaDatabase::DefaultFactory);
        scene::ISceneNode* root = database.constructScene(true);
        ASSERT_NE(root, nullptr);
        // Object takes over the scene before the reference that constructScene returned is
        // dropped. In the other order the root could be gone before the handle had it. A second
        // build() replaces the scene Object refers to.
        Object = GameObjectManager::convertSceneNodeToGameObject(root);
        root->drop();
    }
    void build(const std::string& text) { build({{"a.scene", text}}); }

    scene::ISceneNode* node(const char* name)
    {
        // The name is tried first and the UID second. A miss fails the test here and still returns
        // null, so callers that go on to use the node check it again.
        scene::ISceneNode* n = Object->getRootNode()->getSceneNodeFromName(name);
        if (!n)
            n = Object->getRootNode()->getSceneNodeFromUID(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    //! The mesh of the node's first mesh child.
    scene::IColladaMesh* mesh(const char* name)
    {
        // The named node is a plain transform and the geometry hangs below it, hence the search by
        // type. That search is also what makes the static_cast valid. A missing node or a node
        // without a mesh gives null.
        scene::ISceneNode* n = node(name);
        auto* m = n ? static_cast<scene::CColladaMeshSceneNode*>(
                          n->getSceneNodeFromType(collada::ESNT_COLLADA_MESH))
                    : nullptr;
        return m ? static_cast<scene::IColladaMesh*>(m->getMesh()) : nullptr;
    }

    // Root of the scene built last; node(), mesh() and animate() work on it, so build() has to
    // come first.
    GameObjectHandle Object;
};

//! The scene the source "a.scene" assembles to; empty when it does not read.
tools::bdae::SScene assembled(const std::string& text)
{
    const std::map<std::string, std::string> files = {{"a.scene", text}};
    SceneSourceReader reader(test::memorySources(files));
    SSceneSource source;
    std::string error;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(reader.read("a.scene", source, error)) << error;
    return SceneAssembler::assemble(source);
}

// Texts of the events fired so far, in order. The engine's callback is a plain function and cannot
// carry a fixture, so the list is global and outlives a test: clear it before playing a clip.
std::vector<std::string> s_Events;
void recordEvent(const char* text)
{
    s_Events.push_back(text);
}

} // namespace

// Lines may name nodes that are defined further down: Board comes before its parent Counter, and
// the include before Hob. Pan has no parent of its own and goes under Hob, while Handle keeps the
// parent its part gave it.
TEST_F(SceneRoundTrip, NodesKeepNamesAndParentsAndIncludesGoUnderTheirNode)
{
    build({{"a.scene", "node Board parent Counter at 0 90 0\nnode Counter at 10 0 0\n"
                       "include parts/pan.part under Hob\nnode Hob parent Counter"},
           {"parts/pan.part", "node Pan\nnode Handle parent Pan at 15 0 0"}});
    const struct
    {
        const char* Node;
        const char* Parent;
    } cases[] = {{"Board", "Counter"}, {"Hob", "Counter"}, {"Pan", "Hob"}, {"Handle", "Pan"}};
    for (const auto& c : cases) {
        scene::ISceneNode* n = node(c.Node);
        ASSERT_NE(n, nullptr);
        EXPECT_STREQ(n->getParent()->getName(), c.Parent) << c.Node;
        EXPECT_STREQ(n->getUID(), c.Node);
    }
    // Absolute positions are stored in the nodes and must be brought up to date before they are
    // read. Board's 0 90 0 added to Counter's 10 0 0 gives 10 90 0.
    Object->getRootNode()->updateAbsolutePosition(true);
    const core::vector3df board = node("Board")->getAbsolutePosition();
    EXPECT_EQ(board, core::vector3df(10.f, 90.f, 0.f));
}

// Three different angles are used, so that axes swapped or turns applied in another order would
// show.
TEST_F(SceneRoundTrip, TurnsReadBackAsTheirEulerAngles)
{
    build("node R turn 30 45 60");
    const GameObjectHandle r = GameObjectManager::convertSceneNodeToGameObject(node("R"));
    // The source gives degrees and the engine answers in radians, so the result is scaled by 180 /
    // pi before comparing.
    const core::vector3df angles = r->getRotationEular() * (180.f / 3.14159265f);
    EXPECT_NEAR(angles.X, 30.f, 1e-3);
    EXPECT_NEAR(angles.Y, 45.f, 1e-3);
    EXPECT_NEAR(angles.Z, 60.f, 1e-3);
}

// Solids stand on y = 0 and are centred in x and z, so a box of height 20 runs from 0 to 20 and a
// sphere of radius 5 from 0 to 10. An "at" on the primitive's line moves its vertices: 1 2 3 turns
// the corner -5 0 -15 into -4 2 -12.
TEST_F(SceneRoundTrip, PrimitivesHaveTheirVertexCountsAndBoxes)
{
    const struct
    {
        const char* Line;
        // Faces share no vertices, and a closed ring repeats its first vertex. Box with segments 2
        // 3: four sides of 3 x 4 and two ends of 3 x 3 make 66. Cylinder with 8 2: a side of 9 x 3
        // and two caps of 8 + 2 make 47. Cone with 4: a side of 5 x 2 and one base of 6 make 16.
        // Sphere with 4 2: 5 x 3 = 15. Without segments the round shapes have 16 around, so the
        // cylinder has 34 + 36 = 70 and the sphere, 8 high, 17 x 9 = 153.
        u32 Vertices;
        // The round cases have 4, 8 or 16 segments around, which puts vertices on both the x and z
        // axes, so the box reaches the full radius. A count not divisible by four would give a
        // smaller box.
        core::aabbox3df Box;
    } cases[] = {
        {"box N 10 20 30", 24, {-5, 0, -15, 5, 20, 15}},
        {"box N 10 20 30 segments 2 3 at 1 2 3", 66, {-4, 2, -12, 6, 22, 18}},
        {"cylinder N 5 10", 70, {-5, 0, -5, 5, 10, 5}},
        {"cylinder N 5 10 segments 8 2", 47, {-5, 0, -5, 5, 10, 5}},
        {"cone N 5 10", 52, {-5, 0, -5, 5, 10, 5}},
        {"cone N 5 10 segments 4", 16, {-5, 0, -5, 5, 10, 5}},
        {"sphere N 5", 153, {-5, 0, -5, 5, 10, 5}},
        {"sphere N 5 segments 4 2", 15, {-5, 0, -5, 5, 10, 5}},
        {"plane N 10 20", 4, {-5, 0, -10, 5, 0, 10}},
        {"plane N 10 20 segments 3 2", 12, {-5, 0, -10, 5, 0, 10}},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The cases go to p0.bdae up to p9.bdae, so none is loaded under the file name of another.
        build({{"a.scene", std::string("node N\n") + c.Line}}, "p" + std::to_string(i++) + ".bdae");
        scene::IColladaMesh* m = mesh("N");
        ASSERT_NE(m, nullptr) << c.Line;
        ASSERT_EQ(m->getMeshBufferCount(), 1u);
        EXPECT_EQ(m->getMeshBuffer(0)->getVertexCount(), c.Vertices) << c.Line;
        const core::aabbox3df& box = m->getBoundingBox();
        for (int k = 0; k < 3; ++k) {
            // Steps through X, Y and Z as neighbouring floats, with k as the axis; the message
            // ends with k to tell which axis is off.
            EXPECT_NEAR((&box.MinEdge.X)[k], (&c.Box.MinEdge.X)[k], 1e-4) << c.Line << " " << k;
            EXPECT_NEAR((&box.MaxEdge.X)[k], (&c.Box.MaxEdge.X)[k], 1e-4) << c.Line << " " << k;
        }
    }
}

// The box N is 10 high, so its gradient shows "low" at y = 0 and "high" at y = 10. Both files
// define steel, and the includer's 9 8 7 must win over the part's own 1 2 3 on the sphere S.
TEST_F(SceneRoundTrip, GradientsRunFromBottomToTopAndIncludersOverrideColours)
{
    build({{"a.scene", "colour low 10 20 30\ncolour high 200 150 100\ncolour steel 9 8 7\n"
                       "node N\nbox N 4 10 4 gradient low high\nnode P\n"
                       "include part.part under P"},
           {"part.part", "colour steel 1 2 3\nnode S\nsphere S 1 colour steel"}});
    const struct
    {
        const char* Node;
        // Height of the vertices to check, in the mesh's own space. For S it is 1, the middle ring
        // of a sphere of radius 1 that stands on y = 0.
        float Y;
        u8 Rgb[3];
    } cases[] = {{"N", 0.f, {10, 20, 30}}, {"N", 10.f, {200, 150, 100}}, {"S", 1.f, {9, 8, 7}}};
    for (const auto& c : cases) {
        scene::IMeshBuffer* b = mesh(c.Node)->getMeshBuffer(0);
        const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(b->getVertices());
        const u8* colours = static_cast<const u8*>(arrays->Color.Data);
        // Without this flag a height at which no vertex lies would pass with nothing compared.
        bool seen = false;
        for (u32 v = 0; v < b->getVertexCount(); ++v) {
            if (std::fabs(b->getPosition(v).Y - c.Y) > 1e-4)
                continue;
            seen = true;
            // The stride is counted in bytes, so the step is taken on a byte pointer. Four bytes
            // are read from there in the order red, green, blue, alpha, and alpha must be opaque.
            const u8* rgba = colours + v * arrays->Color.Stride;
            EXPECT_EQ(std::vector<u8>(rgba, rgba + 4),
                      (std::vector<u8>{c.Rgb[0], c.Rgb[1], c.Rgb[2], 255}))
                << c.Node << " " << c.Y;
        }
        EXPECT_TRUE(seen) << c.Node;
    }
}

TEST_F(SceneRoundTrip, ATextureLiesOnLayerZero)
{
    // The image has to be in the folder before the scene is built, since building makes the
    // texture. Its four pixels keep their default value; the test asks whether a texture is there,
    // not what it looks like.
    Services.writeFile(Services.AppDir + "tiles.tga", tools::content::ContentBuilder::targa(
                                                          2, 2, std::vector<tools::swf::Rgba>(4)));
    build("texture tiles tiles.tga\nnode F\nplane F 100 100 texture tiles\n"
          "node G\nplane G 10 10");
    // G is the counter-check: a plane without a texture must keep layer 0 empty, so F cannot pass
    // through some default texture.
    const struct
    {
        const char* Node;
        bool Textured;
    } cases[] = {{"F", true}, {"G", false}};
    for (const auto& c : cases) {
        auto* n = static_cast<scene::CColladaMeshSceneNode*>(
            node(c.Node)->getSceneNodeFromType(collada::ESNT_COLLADA_MESH));
        ASSERT_NE(n, nullptr);
        video::ITexture* texture = n->getMaterial(0)->TextureLayer[0].Texture;
        EXPECT_EQ(texture != nullptr, c.Textured) << c.Node;
        EXPECT_EQ(n->getMaterial(0)->TextureLayer[1].Texture, nullptr);
    }
}

TEST_F(SceneRoundTrip, CamerasAndLightsTakeTheirRecords)
{
    // The camera and light nodes are looked up as the owner's name with "-camera" or "-light"
    // added. Look is a bare node that serves as a target.
    build("colour w 200 100 50\nnode Look at 0 0 100\nnode C\ncamera C fov 90 aspect 1 look Look\n"
          "node D\ncamera D fov 60\n"
          "node L0\nlight L0 ambient w\nnode L1\nlight L1 directional w intensity 0.5\n"
          "node L2\nlight L2 point w\nnode L3\nlight L3 spot w");
    auto* c = static_cast<scene::ICameraSceneNode*>(node("C-camera"));
    auto* d = static_cast<scene::ICameraSceneNode*>(node("D-camera"));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    // The source's fov is measured across the picture and getFOV is the angle up it. At aspect 1
    // the two are equal, so 90 degrees stays pi / 2. Camera D gives no aspect: tan 30 is 0.577,
    // times 0.75 is 0.433, and twice its arctangent is about 46.8 degrees.
    EXPECT_NEAR(c->getFOV(), 3.14159265f / 2, 1e-6);
    // 60 degrees across the engine camera's 4:3.
    EXPECT_NEAR(d->getFOV(), 2 * std::atan(std::tan(3.14159265 / 6) * 0.75), 1e-6);
    EXPECT_EQ(c->getTargetNode(), node("Look"));
    const struct
    {
        const char* Node;
        video::E_LIGHT_TYPE Type;
        // Red of the colour w as a fraction of 255. Intensity scales it: 200 x 0.5 leaves 100 /
        // 255 for L1.
        float Red;
    } lights[] = {{"L0-light", video::ELT_AMBIENT, 200 / 255.f},
                  {"L1-light", video::ELT_DIRECTIONAL, 100 / 255.f},
                  {"L2-light", video::ELT_POINT, 200 / 255.f},
                  {"L3-light", video::ELT_SPOT, 200 / 255.f}};
    for (const auto& l : lights) {
        auto* light = static_cast<scene::ILightSceneNode*>(node(l.Node));
        ASSERT_NE(light, nullptr);
        const video::SLight& data = light->getLightData();
        EXPECT_EQ(data.LightType, l.Type) << l.Node;
        // An ambient light carries its colour in AmbientColor, the other kinds in DiffuseColor.
        const video::SColorf& colour =
            l.Type == video::ELT_AMBIENT ? data.AmbientColor : data.DiffuseColor;
        EXPECT_NEAR(colour.r, l.Red, 1e-6) << l.Node;
    }
}

// Key times lie on one timeline shared by the clips, not counted from a clip's start: "serve"
// begins at 1000 and its bell at 1800 comes 800 ms into it.
TEST_F(SceneRoundTrip, KeysBlendOrStepAndEventsComeOnce)
{
    build("node N\nnode S\nnode V\nclip move 0 1000\nclip serve 1000 2500\n"
          "key N 0 at 0 0 0 scale 1 1 1\nkey N 1000 at 10 0 0 scale 3 1 1\n"
          "key S 0 at 0 0 0 step\nkey S 1000 at 10 0 0\n"
          "key V 0 hide\nkey V 400 show\n"
          "event 1800 bell");
    Object->setEventsCallBack(recordEvent);
    s_Events.clear();
    Object->playAnim("move", false);
    Object->jumpToAndPlayAnim(0);
    // The first animate after a jump only sets the clock's zero. Clock 1000 is scene time 0, so
    // 1250 is 250 ms: a quarter of the way from 0 to 10 is 2.5, and from scale 1 to 3 is 1.5. S
    // has a step key and holds 0, and V stays hidden until 400.
    animate(1000);
    animate(1250);
    EXPECT_NEAR(node("N")->getPosition().X, 2.5f, 1e-4);
    EXPECT_NEAR(node("N")->getScale().X, 1.5f, 1e-4);
    EXPECT_EQ(node("S")->getPosition().X, 0.f);
    EXPECT_FALSE(node("V")->isVisible());
    animate(1500);
    EXPECT_NEAR(node("N")->getPosition().X, 5.f, 1e-4);
    EXPECT_TRUE(node("V")->isVisible());

    Object->playAnim("serve", false);
    // The jump goes to the clip's start on the shared timeline, which for "serve" is not 0 as it
    // was for "move".
    Object->jumpToAndPlayAnim(Object->getCurrentAnimStart());
    // Clock 3000 is scene time 1000, so 3800 lands on the bell at 1800 and 3900 is just past it.
    // 4500 is the clip's end and 5000 lies beyond it; none of these later steps may ring again.
    for (u32 clock : {3000u, 3500u, 3800u, 3900u, 4500u, 5000u})
        animate(clock);
    EXPECT_EQ(s_Events, std::vector<std::string>{"bell"});
    // S has no key after 1000, so it keeps that key's value through the whole of "serve".
    EXPECT_EQ(node("S")->getPosition().X, 10.f);
}

TEST_F(SceneRoundTrip, MorphTargetsAreTheBaseResizedAndTheirWeightsAreKeyedInClips)
{
    build("colour dough 230 200 150\nnode Dough\ncylinder Dough 4 1 segments 8 colour dough\n"
          "morph Dough-morpher Dough\ntarget Dough-morpher size 8 0.5\n"
          "target Dough-morpher at 2 0 0\nclip roll 0 1000\nclip flat 1000 2000\n"
          "weight Dough-morpher 1 0 0\nweight Dough-morpher 1 1000 1\n"
          "weight Dough-morpher 2 0 0.25 step\nweight Dough-morpher 2 1500 1");
    // The morph mesh is searched for through the root's IRootSceneNode interface, which the plain
    // scene node pointer does not offer.
    auto* root = dynamic_cast<collada::IRootSceneNode*>(Object->getRootNode());
    ASSERT_NE(root, nullptr);
    collada::CColladaMorphingMesh* morph = root->findMorphMesh("Dough-morpher");
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(morph->Targets.size(), 3u) << "the base and two targets";
    // Index 0 is the base, so the source's target numbers 1 and 2 are also the indices here.
    // Target 1 is the cylinder made again with radius 8 and height 0.5; target 2 keeps the base's
    // radius 4 and moves it by 2, which gives 6.
    EXPECT_EQ(morph->Targets[1].Mesh->getBoundingBox().MaxEdge.X, 8.f);
    EXPECT_EQ(morph->Targets[1].Mesh->getBoundingBox().MaxEdge.Y, 0.5f);
    EXPECT_EQ(morph->Targets[2].Mesh->getBoundingBox().MaxEdge.X, 6.f) << "moved by 2";
    EXPECT_EQ(morph->getBoundingBox().MaxEdge.X, 4.f);

    Object->playAnim("roll", false);
    Object->jumpToAndPlayAnim(0);
    // Clock 1000 is scene time 0, so 1500 is 500 ms: weight 1 is halfway from 0 to 1, and weight 2
    // holds 0.25 because its next key is at 1500. Clock 2000 reaches the end of "roll", where
    // weight 1 must be fully on.
    animate(1000);
    animate(1500);
    EXPECT_NEAR(morph->Targets[1].Weight, 0.5f, 1e-4);
    EXPECT_NEAR(morph->Targets[2].Weight, 0.25f, 1e-4) << "held by its step";
    animate(2000);
    EXPECT_NEAR(morph->Targets[1].Weight, 1.f, 1e-4);
}

namespace
{

class ControllerRoundTrip : public test::ColladaSceneTest
{
protected:
    //! The drawn vertices' box along x.
    std::pair<float, float> drawnX() const
    {
        // The range starts inside out, so the first vertex replaces both ends. With nothing drawn
        // it stays that way and fails the comparisons that follow.
        std::pair<float, float> range(1e9f, -1e9f);
        if (Driver->Draws.empty())
            return range;
        // Looks at the last draw alone, so the primitive under test must be the last thing the
        // frame draws.
        for (const core::vector3df& p : Driver->Draws.back().Positions) {
            range.first = std::min(range.first, p.X);
            range.second = std::max(range.second, p.X);
        }
        return range;
    }
};

} // namespace

// Food at 1 and Rind at 2 put the centre at x = 3, and the box is 2 wide, so it must be drawn from
// 2 to 4. A parent's offset applied twice, or left out, would shift this range.
TEST_F(ControllerRoundTrip, ASkinnedPrimitiveRestsWhereItsNodeIsAndFollowsItsBone)
{
    collada::CRootSceneNode* root =
        load(assembled("node Food at 1 0 20\nnode Rind parent Food at 2 0 0 scale 1 2 1\n"
                       "box Rind 2 1 2\nnode Dummy parent Rind at 0 1 0\nskin Rind Dummy"));
    ASSERT_NE(root, nullptr);
    scene::ISceneNode* skin = root->getSceneNodeFromType(collada::ESNT_COLLADA_SKIN);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getParent(), root->getSceneNodeFromName("Rind"));
    frame();
    std::pair<float, float> x = drawnX();
    EXPECT_NEAR(x.first, 2.f, 1e-5);
    EXPECT_NEAR(x.second, 4.f, 1e-5);
    // The skin's box is where its vertices are, in the world.
    EXPECT_NEAR(skin->getTransformedBoundingBox().MinEdge.X, 2.f, 1e-5);
    EXPECT_NEAR(skin->getTransformedBoundingBox().MaxEdge.X, 4.f, 1e-5);
    scene::ISceneNode* bone = root->getSceneNodeFromName("Dummy");
    // Only x changes, by 0.5; y keeps the 1 of the source. No parent scales x, so the drawn
    // vertices and the skin's box must both move by exactly 0.5, to 2.5 and 4.5.
    bone->setPosition(core::vector3df(0.5f, 1.f, 0.f));
    root->OnAnimate(1);
    frame();
    x = drawnX();
    EXPECT_NEAR(x.first, 2.5f, 1e-5) << "half a unit along the bone";
    EXPECT_NEAR(x.second, 4.5f, 1e-5);
    EXPECT_NEAR(skin->getTransformedBoundingBox().MinEdge.X, 2.5f, 1e-5);
    EXPECT_NEAR(skin->getTransformedBoundingBox().MaxEdge.X, 4.5f, 1e-5);
    root->remove();
}

namespace
{
// Adds nothing to its base; it gives these tests a suite name of their own.
class EmitterRoundTrip : public test::EmitterSceneTest
{
};
} // namespace

TEST_F(EmitterRoundTrip, AnEmitterTakesItsCountsAndColour)
{
    collada::CRootSceneNode* root =
        load(assembled("colour spark 255 200 0\nnode Sparks at 0 5 0\n"
                       "emitter Sparks count 12 rate 30 life 0.5 size 2 speed 4 colour spark"));
    ASSERT_NE(root, nullptr);
    collada::CParticleSystemSceneNode* node = emitter(root);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), root->getSceneNodeFromName("Sparks"));
    // getParameter hands back an untyped pointer and the cast takes it for an f32, so use this for
    // float parameters only. The source's rate, life and speed are found as BirthRate, Life and
    // Speed.
    auto parameter = [node](const char* name) {
        return *static_cast<f32*>(node->getParticleSystem()->getParameter(name));
    };
    EXPECT_EQ(parameter("BirthRate"), 30.f);
    EXPECT_EQ(parameter("Life"), 0.5f);
    EXPECT_EQ(parameter("Speed"), 4.f);
    ASSERT_GE(node->getMaterialCount(), 1u);
    // The emitter's colour arrives as the diffuse colour of its first material.
    const video::SColor diffuse = node->getMaterial(0)->DiffuseColor;
    EXPECT_EQ(diffuse.getRed(), 255u);
    EXPECT_EQ(diffuse.getGreen(), 200u);
    EXPECT_EQ(diffuse.getBlue(), 0u);
    root->remove();
}
