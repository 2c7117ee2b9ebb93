/*
 * Saves scene trees to XML in memory, loads them back and compares nodes, element text and log
 * lines. Saving walks the tree from the manager down, and an optional serializer contributes user
 * data per node; loading adds the nodes it can create below the target manager and passes user
 * data back. Other tests feed in hand-written, over-deep or cut-off text, where loading still
 * returns true and keeps what it could build. Only a file that cannot be opened makes it return
 * false.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IBillboardSceneNode.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneUserDataSerializer.h"
#include "engine/video/SLight.h"
#include "engine/video/SMaterial.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneXml.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

//! Keeps a "Tag" for nodes named "cube" and records what loading hands it.
struct UserData : ISceneUserDataSerializer
{
    explicit UserData(ISceneManager* manager) : Manager(manager) {}

    void notifyNodeLoaded(ISceneNode* node) override
    {
        Loaded.push_back(node->getName());
        // Overwritten on each notification, so it ends up with the value seen at the last one. It
        // starts out true, so a false result proves that a notification arrived while the
        // parameter was off.
        ParameterDuringLoad =
            Manager->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances");
    }
    void applyLoadedUserData(ISceneNode* node, io::IAttributes* data) override
    {
        Applied.push_back(std::string(node->getName()) + "=" +
                          data->getAttributeAsString("Tag").c_str());
    }
    io::IAttributes* collectUserData(ISceneNode* node) override
    {
        if (std::string(node->getName()) != "cube")
            return nullptr;
        // Handed out with its creation reference, since nothing is dropped here. Nodes with other
        // names answer null and get no user data element.
        io::CAttributes* data = new io::CAttributes;
        data->addString("Tag", "crunchy");
        return data;
    }

    ISceneManager* Manager;
    std::vector<std::string> Loaded;
    std::vector<std::string> Applied;
    bool ParameterDuringLoad = true;
};

struct XmlSceneTest : ::testing::Test
{
    // fresh() already uses Driver and Fs. Members are initialised in declaration order, so both
    // must stay declared above Manager.
    XmlSceneTest() : Manager(fresh()) {}
    ~XmlSceneTest() override
    {
        // The manager goes first, while the driver and file system it was built on still have the
        // fixture's references.
        Manager->drop();
        Fs->drop();
        Driver->drop();
    }

    CSceneManager* fresh() { return new CSceneManager(Driver, Fs, nullptr, nullptr, nullptr); }
    std::string text(const std::vector<uint8_t>& bytes)
    {
        // The writer's wide characters, narrowed; the byte-order mark left out.
        std::string out;
        const size_t unit = sizeof(wchar_t);
        // Starting at one unit skips the byte-order mark. With a 4-byte wchar_t the loop reads
        // bytes 4, 8, 12 and so on, the low byte of each character on a little-endian machine, so
        // only plain ASCII survives. An incomplete unit at the end is ignored.
        for (size_t i = unit; i + unit <= bytes.size(); i += unit)
            out += static_cast<char>(bytes[i]);
        return out;
    }
    ISceneNode* find(const char* name) { return Manager->getSceneNodeFromName(name); }
    ISceneManager* scene() { return Manager; }

    test::RecordingVideoDriver* Driver = new test::RecordingVideoDriver;
    io::CFileSystem* Fs = new io::CFileSystem;
    CSceneManager* Manager;
};

} // namespace

TEST_F(XmlSceneTest, SmallTreeRoundTrip)
{
    ASSERT_TRUE(test::loadSceneBytes(Manager, test::sampleSceneBytes()));
    ISceneNode* group = find("group");
    ISceneNode* cube = find("cube");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(group->getParent(), Manager);
    EXPECT_EQ(group->getPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(cube->getParent(), group);
    EXPECT_EQ(cube->getType(), ESNT_CUBE);
    EXPECT_EQ(cube->getMaterial(0)->Shininess, 20.f);
    ASSERT_EQ(cube->getAnimators().size(), 1u);
    EXPECT_EQ(cube->getAnimators()[0]->getType(), ESNAT_ROTATION);

    auto* light = static_cast<ILightSceneNode*>(find("light"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getType(), ESNT_LIGHT);
    EXPECT_EQ(light->getLightData().Radius, 50.f);
    ASSERT_NE(find("camera"), nullptr);
    EXPECT_EQ(find("camera")->getType(), ESNT_CAMERA);
    // Looked up by type, which is what makes the downcast valid; the name is then checked
    // separately.
    auto* billboard =
        static_cast<IBillboardSceneNode*>(Manager->getSceneNodeFromType(ESNT_BILLBOARD));
    ASSERT_NE(billboard, nullptr);
    EXPECT_STREQ(billboard->getName(), "billboard");
    EXPECT_EQ(billboard->getSize(), core::dimension2d<f32>(4, 2));
    EXPECT_EQ(billboard->getPosition(), vector3df(0, 5, 0));
    // Counts direct children only, so the cube, which hangs below the group, is not among the
    // four.
    EXPECT_EQ(Manager->getChildren().size(), 4u);

    // Loading adds: a second load makes every node twice.
    test::loadSceneBytes(Manager, test::sampleSceneBytes());
    EXPECT_EQ(Manager->getChildren().size(), 8u);
}

TEST_F(XmlSceneTest, ElementsAsWritten)
{
    scene()->addEmptySceneNode()->setName("kept");
    const std::string written = text(test::saveSceneBytes(Manager));
    EXPECT_NE(written.find("<viz_scene>"), std::string::npos);
    EXPECT_NE(written.find("<node type=\"empty\">"), std::string::npos);
    EXPECT_NE(written.find("</viz_scene>"), std::string::npos);
    EXPECT_NE(written.find("<attributes>"), std::string::npos);
    // Optional elements appear only when they have content: this node has no animators, and no
    // serializer was passed to the save.
    EXPECT_EQ(written.find("<animators>"), std::string::npos);
    EXPECT_EQ(written.find("userData"), std::string::npos);
}

TEST_F(XmlSceneTest, ANodeWithoutAnythingIsItsTwoTags)
{
    //! Writes no attributes of its own.
    struct Bare : test::TestSceneNode
    {
        void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const override
        {}
    };
    // With no attributes, materials, animators or children to write, not even an empty container
    // element may appear between the tags.
    Bare* bare = new Bare;
    Manager->addChild(bare);
    bare->drop();
    const std::string written = text(test::saveSceneBytes(Manager));
    const size_t start = written.find("<node type=\"\">");
    const size_t end = written.find("</node>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // 14 is the length of the opening tag searched for above, so this cuts out exactly what lies
    // between the two tags.
    const std::string between = written.substr(start + 14, end - start - 14);
    EXPECT_EQ(between.find_first_not_of("\r\n\t "), std::string::npos) << between;
}

TEST_F(XmlSceneTest, DebugObjectsAreLeftOutWithTheirChildren)
{
    ISceneNode* debug = scene()->addEmptySceneNode();
    scene()->addEmptySceneNode(debug)->setName("under debug");
    Ref<io::CAttributes> attributes(new io::CAttributes);
    // The flag is set by a round trip: write the node's attributes, change one entry, read them
    // back. The other attributes keep their current values.
    debug->serializeAttributes(attributes.get());
    attributes->setAttribute("IsDebugObject", true);
    debug->deserializeAttributes(attributes.get());
    ASSERT_TRUE(debug->isDebugObject());
    scene()->addEmptySceneNode()->setName("plain");

    const std::string written = text(test::saveSceneBytes(Manager));
    // The child is an ordinary node and would be written on its own; it is missing because the
    // writer skips the debug node's whole subtree.
    EXPECT_EQ(written.find("under debug"), std::string::npos);
    EXPECT_NE(written.find("plain"), std::string::npos);
}

TEST_F(XmlSceneTest, UnknownTypesAreDroppedWithTheirSubtree)
{
    test::TestSceneNode* unknown = new test::TestSceneNode("mystery");
    Manager->addChild(unknown);
    unknown->drop();
    // An empty node is a type the loader can create, so its absence after loading shows that the
    // content of an unknown node is skipped too. The sibling named "after" shows that reading
    // resumes behind the right closing tag.
    scene()->addEmptySceneNode(unknown)->setName("inside");
    scene()->addEmptySceneNode()->setName("after");
    const std::vector<uint8_t> bytes = test::saveSceneBytes(Manager);
    EXPECT_NE(text(bytes).find("<node type=\"\">"), std::string::npos);

    Ref<CSceneManager> loaded(fresh());
    test::LogCapture log;
    test::loadSceneBytes(loaded.get(), bytes);
    // One message for the whole dropped subtree, not one for each node in it.
    EXPECT_EQ(log.count("Could not create scene node of unknown type", ELL_INFORMATION), 1u);
    EXPECT_EQ(loaded->getSceneNodeFromName("mystery"), nullptr);
    EXPECT_EQ(loaded->getSceneNodeFromName("inside"), nullptr);
    ASSERT_NE(loaded->getSceneNodeFromName("after"), nullptr);
    EXPECT_EQ(loaded->getChildren().size(), 1u);
}

TEST_F(XmlSceneTest, UserDataAndTheInstanceParameter)
{
    Manager->getParameters()->setAttribute("COLLADA_CreateSceneInstances", true);
    UserData writer(Manager);
    // Nodes are saved from a separate manager, so whatever turns up in Manager later was created
    // by loading.
    Ref<CSceneManager> source(fresh());
    static_cast<ISceneManager*>(source.get())->addCubeSceneNode()->setName("cube");
    static_cast<ISceneManager*>(source.get())->addEmptySceneNode()->setName("other");
    const std::vector<uint8_t> bytes = test::saveSceneBytes(source.get(), &writer);
    EXPECT_NE(text(bytes).find("<userData>"), std::string::npos);

    UserData reader(Manager);
    test::loadSceneBytes(Manager, bytes, &reader);
    // Only the cube was saved with user data, so "other" is announced as loaded without an apply
    // call.
    EXPECT_EQ(reader.Applied, (std::vector<std::string>{"cube=crunchy"}));
    EXPECT_EQ(reader.Loaded, (std::vector<std::string>{"cube", "other", ""}));
    EXPECT_FALSE(reader.ParameterDuringLoad);
    // Loading switches the parameter off for its duration and then restores the caller's value,
    // here true.
    EXPECT_TRUE(Manager->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances"));
}

TEST_F(XmlSceneTest, HandWrittenFiles)
{
    struct Case
    {
        const char* Name;
        const char* Text;
        // Direct children of the manager expected after loading; nested nodes are not counted.
        u32 RootChildren;
        // Name of a node that must not exist after loading, or null when there is nothing to look
        // for.
        const char* Absent;
    };
    // The counts follow from nesting. A scene element inside a node is ignored with its content,
    // leaving one child, while an unknown element such as extra is transparent and the light
    // inside it still lands below the root. Plain text creates nothing, yet loading succeeds.
    const Case cases[] = {
        {"self-closing nodes are closed",
         "<viz_scene><node type=\"empty\"/><node type=\"cube\"/></viz_scene>", 2, nullptr},
        {"a nested scene element creates nothing",
         "<viz_scene><node type=\"empty\"><viz_scene><node type=\"cube\">"
         "<attributes><string name=\"Name\" value=\"deep\"/></attributes>"
         "</node></viz_scene></node></viz_scene>",
         1, "deep"},
        {"unknown animator types and surplus materials are skipped",
         "<viz_scene><node type=\"empty\"><animators><attributes>"
         "<string name=\"Type\" value=\"FlyCircle\"/></attributes></animators>"
         "<materials><attributes/><attributes/></materials></node></viz_scene>",
         1, nullptr},
        {"unknown elements are read through",
         "<?xml version=\"1.0\"?><viz_scene><extra><node type=\"light\"/></extra></viz_scene>", 1,
         nullptr},
        {"nothing but text", "just text", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading adds to what is there, so without this the counts would pile up from case to
        // case.
        Manager->clear();
        EXPECT_TRUE(test::loadSceneBytes(Manager, test::sceneText(c.Text)));
        EXPECT_EQ(Manager->getChildren().size(), c.RootChildren);
        if (c.Absent) {
            EXPECT_EQ(find(c.Absent), nullptr);
        }
        for (u32 i = 0; i < Manager->getChildren().size(); ++i)
            EXPECT_TRUE(Manager->getChildren()[i]->getAnimators().empty());
    }
}

TEST_F(XmlSceneTest, DeepNestingIsCutOff)
{
    std::string deep = "<viz_scene>";
    for (int i = 0; i < 5000; ++i)
        deep += "<node type=\"empty\">";
    for (int i = 0; i < 5000; ++i)
        deep += "</node>";
    // The second scene element follows the deep one to show that the reader still matches closing
    // tags after the cut-off: had it lost its place, the cube would not end up below the root.
    deep += "</viz_scene><viz_scene><node type=\"cube\"/></viz_scene>";
    test::LogCapture log;
    EXPECT_TRUE(test::loadSceneBytes(Manager, test::sceneText(deep)));
    // The top of the nested chain and the cube.
    EXPECT_EQ(Manager->getChildren().size(), 2u);
    core::array<ISceneNode*> empties;
    Manager->getSceneNodesFromType(ESNT_EMPTY, empties);
    // Of the 5000 nested nodes, the outermost 256 are created and the rest are skipped.
    EXPECT_EQ(empties.size(), 256u);
}

TEST_F(XmlSceneTest, TruncatedFilesKeepWhatWasRead)
{
    const std::vector<uint8_t> bytes = test::sampleSceneBytes();
    // The step of 37 is odd, so cuts also fall inside a wide character: lengths 0, 37, 74 and 111
    // leave 0, 1, 2 and 3 bytes over when divided by 4. Length 0 covers the empty file.
    for (size_t length = 0; length < bytes.size(); length += 37) {
        SCOPED_TRACE(length);
        // A new manager for each cut keeps the upper bound of four, the child count of the
        // complete sample, meaningful.
        Ref<CSceneManager> target(fresh());
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + length);
        EXPECT_TRUE(test::loadSceneBytes(target.get(), part));
        EXPECT_LE(target->getChildren().size(), 4u);
    }
}

TEST_F(XmlSceneTest, UnopenableFiles)
{
    test::LogCapture log;
    EXPECT_FALSE(scene()->loadScene("no such scene.xml"));
    // An assertion that stops the test, because the next line reads the last log entry and needs
    // one to exist.
    ASSERT_EQ(log.count("Unable to open scene file", ELL_ERROR), 1u);
    EXPECT_EQ(log.lines().back().Hint, "no such scene.xml");
    EXPECT_FALSE(scene()->loadScene(static_cast<io::IReadFile*>(nullptr)));
    EXPECT_EQ(log.count("Unable to open scene file", ELL_ERROR), 2u);
    EXPECT_FALSE(scene()->saveScene(static_cast<io::IWriteFile*>(nullptr)));
}
