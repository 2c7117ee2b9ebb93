/*
 * Exercises the scene manager as root node, clock, search entry point, deletion queue and factory
 * for further managers. Small stub nodes and animators record what reaches them, so each test sets
 * up a tree, makes one or two calls and reads the counters or reference counts. Time passes only
 * through update, and queued deletions take effect in drawAll. The last tests cover Collada scenes
 * that cannot be opened or built, which yield null and a log line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/SEvent.h"
#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/os.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestAnimator;
using test::TestSceneNode;

namespace
{

struct SceneManagerTest : test::SceneTest
{
    TestSceneNode* add(const char* name, ISceneNode* parent = nullptr)
    {
        // The parent's reference is the only one left after the drop, so the returned pointer is
        // valid just as long as the node stays in the tree. Without a parent the node goes below
        // the manager.
        TestSceneNode* node = new TestSceneNode(name);
        (parent ? parent : Manager)->addChild(node);
        node->drop();
        return node;
    }
};

// A file of the given name holding nothing.
Ref<io::IReadFile> namedFile(const char* name)
{
    // The manager goes by the name here; a length of zero means there is no content to parse.
    return Ref<io::IReadFile>(new io::CMemoryReadFile(nullptr, 0, name, false));
}

} // namespace

TEST_F(SceneManagerTest, TheManagerIsItsOwnRoot)
{
    EXPECT_EQ(Manager->getRootSceneNode(), static_cast<ISceneNode*>(Manager));
    EXPECT_EQ(Manager->getSceneManager(), Manager);
    EXPECT_EQ(Manager->getType(), ESNT_SCENE_MANAGER);
    EXPECT_EQ(Manager->getID(), -1);
    EXPECT_EQ(Manager->getSceneNodeRenderPass(), ESNRP_NONE);
    EXPECT_EQ(Manager->getShadowColor(), video::SColor(150, 0, 0, 0));
    EXPECT_TRUE(Manager->isCullingEnabled());
    EXPECT_EQ(Manager->getMeshManipulator(), Driver->getMeshManipulator());

    TestSceneNode* a = add("a");
    TestSceneNode* b = add("b", a);
    // A node two levels down reports the same manager, although it was added to another node and
    // not to the manager itself.
    EXPECT_EQ(b->getSceneManager(), Manager);
}

TEST_F(SceneManagerTest, TheClockAddsStepsOrTakesTheDeviceTimer)
{
    TestAnimator* animator = new TestAnimator();
    add("n")->addAnimator(animator);
    animator->drop();

    Manager->update(16.5f);
    Manager->update(16.5f);
    // Fractions are carried between steps: 16.5 + 16.5 gives 33, whereas cutting each step to
    // whole milliseconds would give 32.
    EXPECT_EQ(animator->LastTime, 33u);

    const u32 saved = os::Timer::getTime();
    os::Timer::setTime(5000);
    // With the flag set the step is ignored, hence the absurd value, and the clock jumps to the
    // device timer.
    Manager->update(-123456.0f, true);
    // The timer is shared by the whole process, so it is put back before anything else runs.
    os::Timer::setTime(saved);
    EXPECT_EQ(animator->TimeUpdates, 1);
    // Still the two runs from before: taking the device time tells animators about the jump but
    // does not run them. The next update, with a step of zero, runs them at 5000.
    EXPECT_EQ(animator->Runs, 2);
    Manager->update(0.0f);
    EXPECT_EQ(animator->LastTime, 5000u);
}

TEST_F(SceneManagerTest, FindsStartAtTheRootUnlessGivenAStart)
{
    TestSceneNode* a = add("Alpha");
    TestSceneNode* b = add("beta", a);
    b->setID(4);
    b->Type = ESNT_LIGHT;
    TestSceneNode* c = add("gamma");
    c->Type = ESNT_LIGHT;

    // The search tests the start node before its descendants, so the root with its default ID of
    // -1 is the first match.
    EXPECT_EQ(Manager->getSceneNodeFromId(-1), Manager);
    EXPECT_EQ(Manager->getSceneNodeFromId(4), b);
    // The second argument limits the search to that node's subtree, and b lies under a.
    EXPECT_EQ(Manager->getSceneNodeFromId(4, c), nullptr);
    EXPECT_EQ(Manager->getSceneNodeFromType(ESNT_ANY), Manager);
    EXPECT_EQ(Manager->getSceneNodeFromType(ESNT_LIGHT), b);
    EXPECT_EQ(Manager->getSceneNodeFromType(ESNT_LIGHT, c), c);
    EXPECT_EQ(Manager->getSceneNodeFromName("ALPHA"), a);
    EXPECT_EQ(Manager->getSceneNodeFromName("BETA", a), b);
    EXPECT_EQ(Manager->getSceneNodeFromUID("x"), nullptr);

    core::array<ISceneNode*> lights;
    Manager->getSceneNodesFromType(ESNT_LIGHT, lights);
    ASSERT_EQ(lights.size(), 2u);
    // Depth first: b, a child of a, comes before c, the next sibling of a.
    EXPECT_EQ(lights[0], b);
    EXPECT_EQ(lights[1], c);
}

TEST_F(SceneManagerTest, ANodeQueuedTwiceIsRemovedOnceAndReleasedTwice)
{
    TestSceneNode* node = add("doomed");
    node->grab();
    Manager->addToDeletionQueue(node);
    Manager->addToDeletionQueue(node);
    Manager->addToDeletionQueue(nullptr);
    // One reference from the tree, one from the test's grab and one for each of the two queue
    // entries; null adds nothing.
    EXPECT_EQ(node->getReferenceCount(), 4);
    Manager->drawAll();
    EXPECT_EQ(node->getParent(), nullptr);
    // Removal from the tree releases one reference and the emptied queue two, which leaves the
    // test's own.
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_TRUE(Manager->getChildren().empty());
    node->drop();
    // The node is gone by now, so this frame would touch freed memory if the queue still listed
    // it.
    Manager->drawAll();
}

TEST_F(SceneManagerTest, RemoveAllKeepsTheRootsAnimatorsAndClearsTheCamera)
{
    TestAnimator* animator = new TestAnimator();
    Manager->addAnimator(animator);
    animator->drop();
    ICameraSceneNode* camera = scene()->addCameraSceneNode();
    ASSERT_EQ(Manager->getActiveCamera(), camera);
    add("n");

    Manager->clear();
    EXPECT_TRUE(Manager->getChildren().empty());
    // The manager must forget the camera as well, or later frames and events would go to a removed
    // node.
    EXPECT_EQ(Manager->getActiveCamera(), nullptr);
    EXPECT_EQ(Manager->getAnimators().size(), 1u);
}

TEST_F(SceneManagerTest, EventsGoToTheActiveCamera)
{
    SEvent event{};
    // With no active camera there is no receiver, so the event counts as unhandled.
    EXPECT_FALSE(Manager->postEventFromUser(event));
    ICameraSceneNode* camera = scene()->addCameraSceneNode();
    TestAnimator* animator = new TestAnimator();
    animator->TakesEvents = true;
    animator->AbsorbsEvents = true;
    camera->addAnimator(animator);
    animator->drop();
    EXPECT_TRUE(Manager->postEventFromUser(event));
    EXPECT_EQ(animator->Events, 1);
}

TEST_F(SceneManagerTest, SettingTheRenderPassAnswersThePreviousOne)
{
    // The return value lets a caller put the earlier pass back, as the next line does.
    EXPECT_EQ(Manager->setSceneNodeRenderPass(ESNRP_SOLID), ESNRP_NONE);
    EXPECT_EQ(Manager->setSceneNodeRenderPass(ESNRP_NONE), ESNRP_SOLID);
}

TEST_F(SceneManagerTest, ANewManagerSharesTheServicesAndMayCopyTheScene)
{
    add("a")->Box = core::aabbox3df(0, 0, 0, 2, 2, 2);
    TestSceneNode* fixed = add("b");
    // A node that yields no clone is left out of the copy, so only "a" is expected there.
    fixed->Clonable = false;
    Manager->setName("world");
    // Taken just before the copy, so the difference below is due to the new manager alone.
    const s32 driverRefs = Driver->getReferenceCount();

    Ref<ISceneManager> copy(Manager->createNewSceneManager(true));
    // One reference for the new manager, one for its collision manager.
    EXPECT_EQ(Driver->getReferenceCount(), driverRefs + 2);
    ISceneNode* root = copy->getRootSceneNode();
    EXPECT_STREQ(root->getName(), "world");
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_STREQ(root->getChildren()[0]->getName(), "a");
    // Cloned nodes must be tied to the new manager, not to the one they were copied from.
    EXPECT_EQ(root->getChildren()[0]->getSceneManager(), copy.get());

    Ref<ISceneManager> empty(Manager->createNewSceneManager());
    EXPECT_TRUE(empty->getRootSceneNode()->getChildren().empty());
}

TEST_F(SceneManagerTest, RootAttributesAreNameIdAndAmbientLightAndReadingResetsTheRoot)
{
    Manager->setName("scene");
    Manager->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    io::CAttributes attributes;
    Manager->serializeAttributes(&attributes);
    EXPECT_EQ(attributes.getAttributeCount(), 3u);

    // No driver or file system is passed: reading root attributes works without them.
    Ref<CSceneManager> other(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    // These three are moved away from their defaults and are not among the saved attributes, so
    // the checks below show that reading resets them.
    other->setPosition(core::vector3df(1, 2, 3));
    other->setVisible(false);
    other->setAutomaticCulling(EAC_OFF);
    other->deserializeAttributes(&attributes);
    EXPECT_STREQ(other->getName(), "scene");
    EXPECT_EQ(other->getAmbientLight().g, 0.5f);
    EXPECT_EQ(other->getPosition(), core::vector3df(0, 0, 0));
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(other->getAutomaticCulling(), EAC_BOX);
}

// Scenes that build are loaded through the scene runtime (CColladaDatabase_test).
TEST_F(SceneManagerTest, SceneFilesThatDoNotBuildAreLoggedAsUnsupported)
{
    test::LogCapture log;
    // Set explicitly so that the last check can tell whether failed loads leave the parameter as
    // it was.
    Manager->getParameters()->setAttribute("COLLADA_CreateSceneInstances", false);

    EXPECT_EQ(Manager->loadColladaScene(namedFile("kitchen.dae").get()), nullptr);
    EXPECT_EQ(log.count("Could not load mesh, file format seems to be unsupported", ELL_ERROR), 1u);

    // No resource cache runs here, so even a ".bdae" file builds nothing.
    EXPECT_EQ(Manager->loadColladaScene(namedFile("kitchen.bdae").get()), nullptr);
    // The capture keeps counting across both calls, so two means one message per failed load.
    EXPECT_EQ(log.count("Could not load mesh, file format seems to be unsupported", ELL_ERROR), 2u);
    EXPECT_FALSE(Manager->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances"));
}

TEST_F(SceneManagerTest, AMissingSceneFileIsLogged)
{
    test::LogCapture log;
    Ref<io::CFileSystem> fs(new io::CFileSystem());
    // Loading by name has to open the file first, so this manager gets a file system of its own.
    Ref<CSceneManager> manager(new CSceneManager(Driver, fs.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(manager->loadColladaScene("no/such/scene.bdae"), nullptr);
    ASSERT_EQ(log.count("Could not load mesh, because file could not be opened.", ELL_ERROR), 1u);
    // The hint carries the path as the caller gave it, which identifies the file in the log.
    EXPECT_EQ(log.lines().back().Hint, "no/such/scene.bdae");
}
