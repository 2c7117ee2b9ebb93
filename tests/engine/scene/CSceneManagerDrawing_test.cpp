/*
 * Draws small scenes and compares the order in which things were drawn with the expected one.
 * Nodes made by add state their passes through registersFor; drawAll then collects the entries of
 * each pass, sorts them and renders them, and the nodes and the driver write their lines to one
 * shared log. Tests of the order read that log, others read the counters that the manager leaves
 * in its parameters or look at the manager from inside a node's render callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/SMaterial.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"
#include "tests/support/TestSceneNode.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;
using Log = std::vector<std::string>;

namespace
{

// A scene whose camera at the origin looks along +z; every node and the
// driver write to the driver's log.
struct DrawingTest : test::SceneTest
{
    // Tests that skip this have no active camera, so their logs lack the "projection" and "view"
    // lines and their counters lack the camera's calls.
    ICameraSceneNode* addCamera()
    {
        return scene()->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                           core::vector3df(0, 0, 100));
    }

    TestSceneNode* add(const char* name,
                       const core::vector3df& position = core::vector3df(0, 0, 20))
    {
        TestSceneNode* node = new TestSceneNode(name, position);
        node->Log = &Driver->Log;
        Manager->addChild(node);
        // addChild took its own reference, so the returned pointer is borrowed from the manager.
        node->drop();
        return node;
    }

    //! The log of one frame, without the option lines.
    Log drawnFrame(ISceneNode* root = nullptr)
    {
        // Cleared first, so a test can draw several frames and compare each one by itself.
        Driver->Log.clear();
        Manager->drawAll(root);
        Log drawn;
        for (const std::string& line : Driver->Log)
            if (line.compare(0, 6, "option") != 0)
                drawn.push_back(line);
        return drawn;
    }

    s32 parameter(const char* name) { return Manager->getParameters()->getAttributeAsInt(name); }
};

} // namespace

TEST_F(DrawingTest, PassesAreDrawnInTheirOrderAndSortedWithin)
{
    addCamera();
    // One fewer than the lights added below, so the farthest light has to drop out.
    Driver->MaxLights = 2;
    // The nodes are added in a mixed order, so the expected log can come only from the passes and
    // their sorting.
    add("transparent near", core::vector3df(0, 0, 5))->registersFor(ESNRP_TRANSPARENT);
    add("shadow")->registersFor(ESNRP_SHADOW);
    add("solid 0")->registersFor(ESNRP_SOLID, nullptr, 0);
    add("light far", core::vector3df(0, 0, 30))->registersFor(ESNRP_LIGHT);
    add("transparent far", core::vector3df(0, 0, 10))->registersFor(ESNRP_TRANSPARENT);
    add("solid 1")->registersFor(ESNRP_SOLID, nullptr, 1);
    add("sky")->registersFor(ESNRP_SKY_BOX);
    add("light near", core::vector3df(0, 0, 10))->registersFor(ESNRP_LIGHT);
    add("light middle", core::vector3df(0, 0, 20))->registersFor(ESNRP_LIGHT);

    Driver->Log.clear();
    Manager->drawAll();
    // Lights run from near to far and stop at the limit: 10 and 20 are drawn, 30 is not. Solid
    // entries put the higher layer first, and transparent ones run from far to near, 10 before 5.
    // The whole log is compared here because the option lines around the solid pass matter too.
    EXPECT_EQ(Driver->Log, (Log{"option 64 off", "projection", "view", "light near", "light middle",
                                "sky", "option 256 on", "solid 1", "solid 0", "option 256 off",
                                "shadow", "transparent far", "transparent near"}));
    EXPECT_EQ(Manager->getSceneNodeRenderPass(), ESNRP_NONE);
}

TEST_F(DrawingTest, TheActiveCameraRegistersOnceAFrame)
{
    ICameraSceneNode* camera = addCamera();
    EXPECT_EQ(drawnFrame(), (Log{"projection", "view"}));
    // The walk of the tree meets the camera a second time and is turned away.
    EXPECT_EQ(parameter("calls"), 2);
    EXPECT_EQ(parameter("culled"), 1);
    // A direct request is refused for the pass ESNRP_NONE, and the next one for a null node, even
    // though its pass is a real one.
    EXPECT_FALSE(Manager->registerNodeForRendering(camera, nullptr, nullptr, ESNRP_NONE));
    EXPECT_FALSE(Manager->registerNodeForRendering(nullptr, nullptr, nullptr, ESNRP_LIGHT));
}

TEST_F(DrawingTest, TheCameraOffsetCountsInTheTransparentDistance)
{
    addCamera();
    add("near with offset", core::vector3df(0, 0, 10))->registersFor(ESNRP_TRANSPARENT);
    add("far", core::vector3df(0, 0, 12))->registersFor(ESNRP_TRANSPARENT);
    // Transparent nodes are sorted by squared distance, so 12 * 12 = 144 is drawn before 10 * 10 =
    // 100.
    EXPECT_EQ(drawnFrame(), (Log{"projection", "view", "far", "near with offset"}));

    // 100 + 50 squared units puts the nearer node beyond 144.
    Manager->getSceneNodeFromName("near with offset")->setCameraOffset(50.0f);
    EXPECT_EQ(drawnFrame(), (Log{"projection", "view", "near with offset", "far"}));
}

TEST_F(DrawingTest, StatisticsCountEachFrameApart)
{
    TestSceneNode* node = add("n");
    for (int i = 0; i < 7; ++i)
        node->registersFor(ESNRP_SOLID);
    // Requests for ESNRP_NONE are refused but still counted: 7 + 3 = 10 calls, 3 of them culled.
    // There is no camera here to add calls of its own.
    for (int i = 0; i < 3; ++i)
        node->registersFor(ESNRP_NONE);
    Manager->drawAll();
    EXPECT_EQ(parameter("calls"), 10);
    EXPECT_EQ(parameter("culled"), 3);
    EXPECT_EQ(parameter("drawn"), 0);
    EXPECT_EQ(node->Renders, 7);
    EXPECT_EQ(node->Accepted,
              (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));

    // A hidden node is not asked to register. Counters that carried on from the last frame would
    // still show 10 and 3.
    node->setVisible(false);
    Manager->drawAll();
    EXPECT_EQ(parameter("calls"), 0);
    EXPECT_EQ(parameter("culled"), 0);
}

TEST_F(DrawingTest, AutomaticRegistrationsFollowTheMaterialsRenderer)
{
    video::SMaterial opaque;
    video::SMaterial additive;
    additive.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    TestSceneNode* node = add("n");
    // Runs inside drawAll, the only time at which the manager reports a pass other than
    // ESNRP_NONE.
    node->OnRender = [&](TestSceneNode*, void*) {
        passes.push_back(Manager->getSceneNodeRenderPass());
    };
    node->registersFor(ESNRP_AUTOMATIC, &additive)
        .registersFor(ESNRP_AUTOMATIC, &opaque)
        .registersFor(ESNRP_AUTOMATIC)
        .registersFor(ESNRP_TRANSPARENT, &opaque);
    Manager->drawAll();
    // The additive material sends its automatic entry to the transparent pass; the opaque material
    // and the missing one lead to the solid pass. The explicit transparent request keeps its pass
    // despite the opaque material. That gives two of each, the solid ones first.
    EXPECT_EQ(passes, (std::vector<E_SCENE_NODE_RENDER_PASS>{
                          ESNRP_SOLID, ESNRP_SOLID, ESNRP_TRANSPARENT, ESNRP_TRANSPARENT}));

    passes.clear();
    // Turns both kinds of transparent entry into solid ones, those chosen by material and those
    // asked for by name.
    Manager->setRegisterTransparentPassAsSolid(true);
    EXPECT_TRUE(Manager->isTransparentPassRegisteredAsSolid());
    Manager->drawAll();
    EXPECT_EQ(passes, std::vector<E_SCENE_NODE_RENDER_PASS>(4, ESNRP_SOLID));
}

TEST_F(DrawingTest, NodesSeeTheEntryBeingDrawnAndTheNextOne)
{
    int a = 1;
    int b = 2;
    struct Seen
    {
        ISceneNode* Current;
        void* CurrentData;
        s32 CurrentLayer;
        ISceneNode* Next;
        void* NextData;
    };
    std::vector<Seen> seen;
    TestSceneNode* node = add("n");
    // The same node registers twice with equal layers, so only the data pointer tells the two
    // entries apart.
    node->registersFor(ESNRP_SOLID, nullptr, 3, &a).registersFor(ESNRP_SOLID, nullptr, 3, &b);
    node->OnRender = [&](TestSceneNode*, void*) {
        Seen s;
        s.Current = Manager->getCurrentRenderedNode(&s.CurrentData, &s.CurrentLayer);
        s.Next = Manager->getNextRenderedNode(&s.NextData);
        seen.push_back(s);
    };
    EXPECT_EQ(Manager->getCurrentRenderedNode(), nullptr);
    Manager->drawAll();
    // Stops the test before the indexed checks if a render is missing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Current, node);
    EXPECT_EQ(seen[0].CurrentLayer, 3);
    EXPECT_EQ(seen[0].Next, node);
    // Nothing in the sort separates the two entries, so the test does not say which comes first,
    // only that they differ and that the first one announces the second.
    EXPECT_NE(seen[0].CurrentData, seen[1].CurrentData);
    EXPECT_EQ(seen[0].NextData, seen[1].CurrentData);
    EXPECT_EQ(seen[1].Next, nullptr);
    // The struct starts uninitialised, so a null here shows that the call writes the data pointer
    // even when there is no next entry.
    EXPECT_EQ(seen[1].NextData, nullptr);
    EXPECT_EQ(Manager->getCurrentRenderedNode(), nullptr);
    EXPECT_EQ(Manager->getNextRenderedNode(), nullptr);
}

TEST_F(DrawingTest, SolidEntriesAreGroupedByMaterial)
{
    Ref<test::TestTexture> texture(new test::TestTexture("t"));
    texture->setIdentity(0x12345678);
    video::SMaterial plain;
    video::SMaterial textured;
    textured.setTexture(0, texture.get());
    // Copied before the hash is updated: equal content at another address, which must still be
    // grouped with the original.
    video::SMaterial plainCopy = plain;
    plain.updateHashValue();
    textured.updateHashValue();
    // With equal hashes the expected order below could not be worked out.
    ASSERT_NE(plain.HashValue, textured.HashValue);
    // Materials are ordered by hash, and which of the two is smaller is not known beforehand, so
    // the expected log is built to fit.
    const bool plainFirst = plain.HashValue < textured.HashValue;

    add("plain many")->registersFor(ESNRP_SOLID, &plain).VertexCount = 300;
    add("textured")->registersFor(ESNRP_SOLID, &textured);
    add("no material")->registersFor(ESNRP_SOLID);
    add("plain few")->registersFor(ESNRP_SOLID, &plainCopy).VertexCount = 30;

    // Within one material the smaller vertex count goes first, 30 before 300, against the order in
    // which the nodes were added.
    const Log plains{"plain few", "plain many"};
    // Entries without a material come before those that have one.
    Log expected{"no material"};
    if (!plainFirst)
        expected.push_back("textured");
    expected.insert(expected.end(), plains.begin(), plains.end());
    if (plainFirst)
        expected.push_back("textured");
    EXPECT_EQ(drawnFrame(), expected);
}

TEST_F(DrawingTest, ManySolidEntriesComeInTheOrderOfTheirOwnSort)
{
    // Layers, shared and equal materials and vertex counts mixed, so that
    // every step of the ordering decides somewhere; the drawn order must be
    // the one the entries' own comparison gives.
    Ref<test::TestTexture> texture(new test::TestTexture("t"));
    texture->setIdentity(0x12345678);
    video::SMaterial materials[4];
    materials[1].setTexture(0, texture.get());
    materials[2].Flags ^= 1;
    video::SMaterial copies[4] = {materials[0], materials[1], materials[2], materials[3]};
    copies[3].Shininess = 2.0f;
    core::array<CSceneManager::SDefaultNodeEntry> entries;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "solid " + std::to_string(i);
        // Odd numbers take materials[1] or materials[3], even ones copies[0] or copies[2], and i =
        // 3, 10, 17 and so on take none. materials[3] and copies[0] are both left at their
        // defaults, so equal content arrives from two addresses.
        video::SMaterial* material = i % 7 == 3 ? nullptr
                                     : i % 2    ? &materials[i % 4]
                                                : &copies[i % 4];
        const s32 layer = i % 5 == 0 ? 1 : 0;
        TestSceneNode* node = add(name.c_str());
        node->registersFor(ESNRP_SOLID, material, layer);
        // Scatters the counts over 0 to 10: i = 1, 2, 3 give 4, 8, 1. It is set before the entry
        // is sorted or drawn.
        node->VertexCount = (i * 37) % 11;
        entries.push_back(CSceneManager::SDefaultNodeEntry{node, nullptr, material, layer});
    }
    entries.sort();
    Log expected;
    for (u32 i = 0; i < entries.size(); ++i)
        expected.push_back(entries[i].Node->getName());
    EXPECT_EQ(drawnFrame(), expected);
    // The same again on the next frame, from the kept sorting block.
    EXPECT_EQ(drawnFrame(), expected);
}

TEST_F(DrawingTest, OnlyTheNearestLightsUpToTheDriversLimitAreDrawn)
{
    Driver->MaxLights = 1;
    addCamera();
    // A big light further away counts as nearer: half its squared diagonal is taken off.
    TestSceneNode* big = add("big", core::vector3df(0, 0, 40));
    // Each side is 60, so the squared diagonal is 3 * 3600 = 10800. Distance 40 then gives 1600 -
    // 5400 = -3800, well below the small light, which starts from 10 * 10 = 100.
    big->Box = core::aabbox3df(-30, -30, -30, 30, 30, 30);
    big->registersFor(ESNRP_LIGHT);
    add("small", core::vector3df(0, 0, 10))->registersFor(ESNRP_LIGHT);
    EXPECT_EQ(drawnFrame(), (Log{"projection", "view", "big"}));
}

TEST_F(DrawingTest, OnlyTheGivenSubtreeRegisters)
{
    TestSceneNode* a = add("a");
    a->registersFor(ESNRP_SOLID);
    TestSceneNode* b = add("b");
    b->registersFor(ESNRP_SOLID);
    // Node a would register too if the walk started at the root.
    EXPECT_EQ(drawnFrame(b), Log{"b"});
}

TEST_F(DrawingTest, AManagerWithoutADriverDrawsNothing)
{
    Ref<CSceneManager> manager(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    TestSceneNode* node = new TestSceneNode("n");
    node->registersFor(ESNRP_SOLID);
    manager->addChild(node);
    node->drop();
    manager->drawAll();
    EXPECT_EQ(node->Renders, 0);
    // The frame ends before the statistics are written, so the attribute does not even exist.
    EXPECT_FALSE(manager->getParameters()->existsAttribute("calls"));
}
