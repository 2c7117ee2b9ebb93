/*
 * Checks an animator that hands its node to the scene manager for deletion once a given time has
 * passed. animateNode merely queues the node; the removal happens in the manager's next drawAll,
 * so the tests look at the tree before and after that call. The time passed in decides, and the
 * global timer matters just when the manager creates the animator.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CSceneNodeAnimatorDelete.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

namespace
{

struct DeleteAnimatorTest : ::testing::Test
{
    void SetUp() override
    {
        Driver.reset(new test::RecordingVideoDriver());
        Manager.reset(new CSceneManager(Driver.get(), nullptr, nullptr, nullptr, nullptr));
        Node = new TestSceneNode("doomed");
        Manager->addChild(Node);
        // Gives up the reference from new, leaving the tree as the owner. Node dangles once the
        // deletion has run.
        Node->drop();
    }

    // Looks the node up by name instead of through Node, which may already have been freed.
    bool inTree() const { return Manager->getSceneNodeFromName("doomed") != nullptr; }

    Ref<test::RecordingVideoDriver> Driver;
    Ref<CSceneManager> Manager;
    TestSceneNode* Node = nullptr;
};

} // namespace

TEST_F(DeleteAnimatorTest, TheNodeIsQueuedOnlyAfterTheDeletionTime)
{
    Ref<CSceneNodeAnimatorDelete> animator(new CSceneNodeAnimatorDelete(Manager.get(), 3000));
    EXPECT_EQ(animator->getType(), ESNAT_DELETION);

    // The deletion time itself is not yet late enough; 3001 is the first time that counts.
    animator->animateNode(Node, 3000);
    Manager->drawAll();
    EXPECT_TRUE(inTree());

    Ref<ISceneNodeAnimator> clone(animator->createClone());
    // The clone does the deleting, which shows that it carries both the time and the manager.
    clone->animateNode(Node, 3001);
    EXPECT_TRUE(inTree());
    Manager->drawAll();
    EXPECT_FALSE(inTree());
}

TEST_F(DeleteAnimatorTest, AnEditorNeverLosesTheNode)
{
    // With this parameter set the animator spares the node, however late it is.
    Manager->getParameters()->setAttribute("VIZ_Editor", true);
    Ref<CSceneNodeAnimatorDelete> animator(new CSceneNodeAnimatorDelete(Manager.get(), 10));
    animator->animateNode(Node, 100000);
    Manager->drawAll();
    EXPECT_TRUE(inTree());

    // Nothing is written or read.
    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    animator->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeCount(), 0u);

    // Without a manager there is nothing to queue the node with, so the call has no effect.
    Ref<CSceneNodeAnimatorDelete> orphan(new CSceneNodeAnimatorDelete(nullptr, 10));
    orphan->animateNode(Node, 100000);
    EXPECT_TRUE(inTree());
}

TEST_F(DeleteAnimatorTest, TheManagerTimesTheDeletionFromNow)
{
    const u32 saved = os::Timer::getTime();
    os::Timer::setTime(7000);
    Ref<ISceneNodeAnimator> animator(Manager->createDeleteAnimator(0));
    // Put back right after creation and ahead of the ASSERT, which would leave the test early and
    // skip it.
    os::Timer::setTime(saved);
    ASSERT_TRUE(animator);
    // A delay of 0 from 7000 makes 7000 the deletion time, and again the next millisecond is
    // needed.
    animator->animateNode(Node, 7000);
    Manager->drawAll();
    EXPECT_TRUE(inTree());
    animator->animateNode(Node, 7001);
    Manager->drawAll();
    EXPECT_FALSE(inTree());
}
