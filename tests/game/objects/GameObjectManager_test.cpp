/*
 * Checks the manager that loads scene files as named objects, keeps one of them as the current
 * scene and hangs others under a world node. Tests write small scenes to the application folder,
 * then follow the order the manager needs: set up a scene, pick a node in it as world centre, and
 * only then clone or load into the world. Handles share ownership, so an object replaced or
 * removed in the manager lives on while a test holds it. Lua scripts and the loader reach the same
 * manager by their own routes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/lua/luna.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using tools::bdae::SNode;
using tools::bdae::SScene;

namespace
{

//! The animated quad scene with an empty node "P_Center" at (5, 0, 0) and a
//! still quad "shelf" at (0, 3, 0).
SScene kitchenScene()
{
    SScene s = test::clipScene();
    SNode centre;
    centre.UID = centre.Name = "P_Center";
    centre.Position[0] = 5.f;
    SNode shelf = s.VisualScenes[0].Nodes[0];
    // The copy needs its own identifier: the animation belongs to the original quad, and the shelf
    // has to stay still.
    shelf.UID = shelf.Name = "shelf";
    shelf.Position[1] = 3.f;
    // The centre goes in right after the quad, because SetUp finds it again as node 1.
    s.VisualScenes[0].Nodes.push_back(centre);
    s.VisualScenes[0].Nodes.push_back(shelf);
    return s;
}

class GameObjectManagers : public test::GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        writeScene("a.bdae", test::clipScene());
        writeScene("b.bdae", test::richScene());
        SScene kitchen = kitchenScene();
        writeScene("kitchen/scene.bdae", kitchen);
        // The cellar is the same scene with its centre renamed and moved to the other side, so a
        // change of world shows in both name and position.
        kitchen.VisualScenes[0].Nodes[1].Name = "P_Other";
        kitchen.VisualScenes[0].Nodes[1].Position[0] = -5.f;
        writeScene("cellar/scene.bdae", kitchen);
        M = new GameObjectManager(Smgr);
    }
    void TearDown() override
    {
        // The manager works on the scene manager of the base fixture, so it goes first. A test
        // that has already deleted it sets M to null, which makes this harmless.
        delete M;
        GameObjectTest::TearDown();
    }

    //! The kitchen as scene and its centre as world.
    void setupWorld()
    {
        ASSERT_TRUE(Loki::GetImpl(M->setupScene("kitchen")));
        // The lower-case spelling is deliberate: the node is called P_Center, and the search for
        // it ignores case.
        ASSERT_TRUE(Loki::GetImpl(M->setupWorldCenter("p_center")));
    }
    const core::array<scene::ISceneNode*>& topNodes()
    {
        return Smgr->getRootSceneNode()->getChildren();
    }
    lua_State* script() { return Application::GetInstance()->m_Script; }

    GameObjectManager* M = nullptr;
};

} // namespace

TEST_F(GameObjectManagers, LoadingUnderATakenNameReplacesTheEntry)
{
    GameObjectHandle first = M->loadObject("pan", "a.bdae");
    ASSERT_TRUE(Loki::GetImpl(first));
    // A loaded object hangs under no node until it is added to the world.
    EXPECT_EQ(first->getRootNode()->getParent(), nullptr);
    EXPECT_EQ(first->getFile(), "a.bdae");
    ASSERT_NE(first->getTimeline(), nullptr);
    GameObjectHandle second = M->loadObject("pan", "b.bdae");
    ASSERT_EQ(M->getObjects().size(), 1u);
    EXPECT_EQ(Loki::GetImpl(M->getObject("pan")), Loki::GetImpl(second));
    EXPECT_EQ(M->getObject("pan")->getFile(), "b.bdae");
    // The first object lives on with its holder.
    EXPECT_EQ(first->getAnimLength("long"), 2000);
    // Unlike node names, object names are matched with their case.
    EXPECT_FALSE(Loki::GetImpl(M->getObject("Pan")));
}

TEST_F(GameObjectManagers, UnreadableFilesAnswerEmptyHandles)
{
    const std::vector<uint8_t> whole = tools::bdae::CSceneWriter::write(test::clipScene());
    // The first 40 bytes of a good file give a proper start with the rest cut off, a different
    // failure from plain text or no file at all.
    writeFile(AppDir + "cut.bdae", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
    writeFile(AppDir + "text.bdae", std::string("not a scene at all"));
    for (const char* path : {"missing.bdae", "cut.bdae", "text.bdae"}) {
        Log.clear();
        EXPECT_FALSE(Loki::GetImpl(M->loadObject("x", path))) << path;
        EXPECT_TRUE(logged(std::string("cannot load ") + path)) << path;
    }
    EXPECT_TRUE(M->getObjects().empty());
    writeFile(AppDir + "broken/scene.bdae", std::string("nothing"));
    EXPECT_FALSE(Loki::GetImpl(M->setupScene("broken")));
    EXPECT_FALSE(Loki::GetImpl(M->setupScene("../app/kitchen")));
    EXPECT_TRUE(logged("refused path ../app/kitchen"));
    // A readable scene now lies where an empty name would lead, so the refusal below comes from
    // the path and not from a missing file.
    writeFile(AppDir + "scene.bdae", whole);
    EXPECT_FALSE(Loki::GetImpl(M->setupScene("")));
    EXPECT_TRUE(logged("refused path /scene.bdae"));
    // With "/scene.bdae" added, this path is 261 characters long.
    EXPECT_FALSE(Loki::GetImpl(M->setupScene(std::string(250, 'k').c_str())));
    EXPECT_EQ(M->getSceneNode(), nullptr);
    EXPECT_TRUE(topNodes().empty());
}

TEST_F(GameObjectManagers, WorldOperationsNeedAWorld)
{
    GameObjectHandle dough = M->loadObject("dough", "a.bdae");
    EXPECT_FALSE(Loki::GetImpl(M->loadObjectToWorld("bowl", "b.bdae")));
    EXPECT_FALSE(Loki::GetImpl(M->clone(dough, nullptr)));
    // The copy's name is made up before the world is looked for, so the message can carry it.
    EXPECT_TRUE(logged("no world for dough|clone_0"));
    M->addLoadedObjectToWorld();
    // The bowl and the failed clone left no entry behind; only the dough is stored.
    EXPECT_EQ(M->getObjects().size(), 1u);
    EXPECT_FALSE(Loki::GetImpl(M->setupWorldCenter("P_Center"))); // no scene yet
    ASSERT_TRUE(Loki::GetImpl(M->setupScene("kitchen")));
    EXPECT_FALSE(Loki::GetImpl(M->setupWorldCenter("P_Nowhere")));
    EXPECT_TRUE(logged("no world centre P_Nowhere"));
    EXPECT_EQ(M->getWorldNode(), nullptr);
}

TEST_F(GameObjectManagers, ClonesAreNumberedByOneCounterForTheRun)
{
    setupWorld();
    GameObjectHandle dough = M->loadObject("dough", "a.bdae");
    GameObjectHandle bowl = M->loadObject("bowl", "b.bdae");
    // The source is moved and put on another clip, so that any state carried over to a copy would
    // show below.
    dough->setPosition(core::vector3df(0.f, 9.f, 0.f));
    dough->playAnim("short", true);
    std::vector<std::string> names;
    for (const GameObjectHandle& source : {dough, dough, bowl})
        names.push_back(M->clone(source, nullptr)->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"dough|clone_0", "dough|clone_1", "bowl|clone_2"}));

    // A copy is a fresh load of the file, placed in the world.
    GameObjectHandle copy = M->getObject("dough|clone_0");
    EXPECT_NE(copy->getRootNode(), dough->getRootNode());
    EXPECT_NE(copy->getTimeline(), dough->getTimeline());
    EXPECT_EQ(copy->getRootNode()->getParent(), M->getWorldNode());
    EXPECT_EQ(copy->getPosition(), core::vector3df(0.f, 0.f, 0.f));
    EXPECT_STREQ(copy->getCurrentAnimName(), "long");
    EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(5.f, 0.f, 0.f));

    // A clone given a taken name replaces that entry, just as a load does. The dough handle still
    // holds the old object.
    GameObjectHandle named = M->clone(bowl, "dough");
    EXPECT_EQ(Loki::GetImpl(M->getObject("dough")), Loki::GetImpl(named));
    EXPECT_EQ(named->getFile(), "b.bdae");
    // Names are cut to 255 characters, here from 300.
    EXPECT_EQ(M->clone(bowl, std::string(300, 'n').c_str())->getName().size(), 255u);

    M->removeAll();
    setupWorld();
    GameObjectHandle again = M->loadObject("dough", "a.bdae");
    // Three clones went unnamed and used 0 to 2. The two named ones took no number, and removeAll
    // does not start the count again, so 3 is next.
    EXPECT_EQ(M->clone(again, nullptr)->getName(), "dough|clone_3");
}

TEST_F(GameObjectManagers, ScriptsCloneByName)
{
    setupWorld();
    M->loadObject("dough", "a.bdae");
    // The script gets back the name of the copy, not the object. The first call brings its own
    // name, so the second still receives number 0.
    ASSERT_TRUE(lunaLoads(script(), "Made = GameObjectManager:clone('dough', 'copy')\n"
                                    "Unnamed = GameObjectManager:clone('dough')"))
        << lunaGetError();
    EXPECT_STREQ(lunaGetString(script(), "Made"), "copy");
    EXPECT_STREQ(lunaGetString(script(), "Unnamed"), "dough|clone_0");
    EXPECT_TRUE(Loki::GetImpl(M->getObject("copy")));

    EXPECT_FALSE(lunaLoads(script(), "GameObjectManager:clone('missing')"));
    EXPECT_NE(std::string(lunaGetError()).find("Error, object missing is not found!"),
              std::string::npos);
    EXPECT_FALSE(lunaLoads(script(), "GameObjectManager:clone({})"));
    // The dough and its two copies: the failing calls stored nothing.
    EXPECT_EQ(M->getObjects().size(), 3u);

    // A script that outlives the manager cannot reach it.
    delete M;
    // TearDown deletes M again, so it must be null by then.
    M = nullptr;
    EXPECT_FALSE(lunaLoads(script(), "GameObjectManager:clone('dough')"));
}

TEST_F(GameObjectManagers, TheSceneLoadsOnceWhileCurrentAndIsFrozenAndOptimisedEachTime)
{
    GameObjectHandle scene = M->setupScene("kitchen");
    ASSERT_TRUE(Loki::GetImpl(scene));
    scene::ISceneNode* root = M->getSceneNode();
    EXPECT_EQ(root, scene->getRootNode());
    EXPECT_STREQ(root->getName(), "kitchen");
    EXPECT_EQ(root->getParent(), Smgr->getRootSceneNode());
    // The scene is frozen by a timeline scale of 0 at tick 0.
    EXPECT_EQ(scene->getAnimTimlineTick(), 0);
    EXPECT_EQ(scene->getTimeline()->getScale(), 0.f);

    // The still shelf collapsed into its mesh; the animated quad node stays.
    scene::ISceneNode* shelf = root->getSceneNodeFromName("shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->getType(), collada::ESNT_COLLADA_MESH);
    EXPECT_EQ(shelf->getPosition(), core::vector3df(0.f, 3.f, 0.f));
    EXPECT_EQ(root->getSceneNodeFromName("quadNode")->getType(), collada::ESNT_COLLADA_NODE);
    EXPECT_FALSE(shelf->getMaterial(0)->Flags & video::EMF_LIGHTING);

    // Set the scene running away from tick 0, so that the second setup has something to undo. It
    // must keep the same root, which shows that nothing was loaded again, yet rewind and freeze
    // it.
    scene->playAnim("long", false);
    scene->jumpToAndPlayAnim(700);
    GameObjectHandle again = M->setupScene("kitchen");
    EXPECT_EQ(again->getRootNode(), root);
    EXPECT_EQ(topNodes().size(), 1u);
    EXPECT_EQ(again->getAnimTimlineTick(), 0);
    EXPECT_EQ(again->getTimeline()->getScale(), 0.f);

    GameObjectHandle cellar = M->setupScene("cellar");
    // The new scene takes the place of the old one under the root, so there is still one top node.
    ASSERT_EQ(topNodes().size(), 1u);
    EXPECT_STREQ(topNodes()[0]->getName(), "cellar");
    EXPECT_EQ(root->getParent(), nullptr); // held by the old handles only
    EXPECT_EQ(M->getScene()->getRootNode(), cellar->getRootNode());
}

TEST_F(GameObjectManagers, ANewWorldCentreTakesTheWorldsObjectsAlong)
{
    setupWorld();
    scene::ISceneNode* first = M->getWorldNode();
    EXPECT_STREQ(first->getName(), "<dynamic scene>");
    EXPECT_EQ(first->getAbsolutePosition(), core::vector3df(5.f, 0.f, 0.f));
    GameObjectHandle pan = M->loadObjectToWorld("pan", "a.bdae");
    pan->setPosition(core::vector3df(1.f, 0.f, 0.f));
    // An extra reference keeps the old world node alive after it is replaced, so it can be
    // examined below; the drop at the end gives it back.
    first->grab();

    ASSERT_TRUE(Loki::GetImpl(M->setupScene("cellar")));
    GameObjectHandle centre = M->setupWorldCenter("P_Other");
    ASSERT_TRUE(Loki::GetImpl(centre));
    EXPECT_EQ(centre->getRootNode(), M->getWorldNode());
    EXPECT_EQ(pan->getRootNode()->getParent(), M->getWorldNode());
    // The pan keeps its position of 1 relative to the world, and the new centre lies at -5, which
    // makes -4. Under the old centre it stood at 6.
    EXPECT_EQ(pan->getAbsolutePosition(), core::vector3df(-4.f, 0.f, 0.f));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(first->getChildren().empty());
    first->drop();
}

TEST_F(GameObjectManagers, LoadedObjectsJoinTheWorldInNameOrderAndLeaveWithRemoveAll)
{
    // Loaded in reverse and before there is a world, so the order found below can come only from
    // the names.
    M->loadObject("b", "b.bdae");
    M->loadObject("a", "a.bdae");
    setupWorld();
    M->addLoadedObjectToWorld();
    const core::array<scene::ISceneNode*>& inWorld = M->getWorldNode()->getChildren();
    ASSERT_EQ(inWorld.size(), 2u);
    EXPECT_EQ(inWorld[0], M->getObject("a")->getRootNode());
    EXPECT_EQ(inWorld[1], M->getObject("b")->getRootNode());
    EXPECT_EQ(M->getObject("a")->getAbsolutePosition(), core::vector3df(5.f, 0.f, 0.f));

    M->removeAll();
    EXPECT_FALSE(Loki::GetImpl(M->getScene()));
    EXPECT_FALSE(Loki::GetImpl(M->getObject("a")));
    EXPECT_EQ(M->getWorldNode(), nullptr);
    EXPECT_TRUE(topNodes().empty());
}

namespace
{

// Shared with the callback, which is a plain function and gets nothing but a pointer. The test
// empties it first, since it outlives a single run.
std::vector<std::string> s_Updated;
void recordUpdate(void* name)
{
    s_Updated.push_back(static_cast<const char*>(name));
}

} // namespace

TEST_F(GameObjectManagers, UpdatePollsEveryStoredObjectInNameOrder)
{
    s_Updated.clear();
    for (const char* name : {"b", "a"}) {
        GameObjectHandle object = M->loadObject(name, "a.bdae");
        // Each entry sits at the start of the clip the object is playing, so one update is enough
        // to fire it. The cast only fits the name into the callback's untyped argument; the
        // callback just reads it.
        object->getAnimCallbacks().m_Entries.push_back(
            {recordUpdate, const_cast<char*>(name), object->getTimeline()->getCurrentClipIndex(), 0,
             0, 0});
    }
    M->update(16);
    EXPECT_EQ(s_Updated, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameObjectManagers, LoaderStepsLoadScenesAndObjectsThroughTheHubsManager)
{
    // The loader is given no manager; its steps find the one registered here.
    Application::GetInstance()->m_GameObjects = M;
    Loader loader;
    loader.addAsset("scene", "kitchen");
    loader.addAsset("bdae", "a.bdae");
    // A file that cannot be loaded must not hold up the queue: the loop still ends, and no entry
    // is stored under its name.
    loader.addAsset("bdae", "missing.bdae");
    while (loader.hasNext())
        loader.advance();
    // The fixture owns the manager and deletes it in TearDown, so the application must not keep
    // the pointer.
    Application::GetInstance()->m_GameObjects = nullptr;

    EXPECT_TRUE(Loki::GetImpl(M->getScene()));
    EXPECT_TRUE(Loki::GetImpl(M->getObject("a.bdae"))) << "the file's name is the object's";
    EXPECT_FALSE(Loki::GetImpl(M->getObject("missing.bdae")));
}
