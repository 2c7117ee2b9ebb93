/*
 * Tests nodes that group others without drawing anything themselves, and who owns a clone of such
 * a node. One test compares the driver's log for a scene of grouping nodes; the other follows
 * references from creation through addChild and clone.
 */
#include <gtest/gtest.h>

#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;

TEST(EmptySceneNode, ASceneOfGroupingNodesDrawsOnlyTheCamera)
{
    Ref<test::RecordingVideoDriver> driver(new test::RecordingVideoDriver());
    Ref<CSceneManager> manager(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    ISceneManager* scene = manager.get();
    ISceneNode* group = scene->addEmptySceneNode();
    scene->addDummyTransformationSceneNode(group);
    scene->addCameraSceneNode(group);
    // Discards what setting up the scene logged, so the comparison covers drawAll alone.
    driver->Log.clear();
    manager->drawAll();
    EXPECT_EQ(driver->Log, (std::vector<std::string>{"option 64 off", "projection", "view",
                                                     "option 256 on", "option 256 off"}));
    EXPECT_EQ(group->getType(), ESNT_EMPTY);
    EXPECT_EQ(group->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
}

TEST(EmptySceneNode, ACloneGoesUnderTheParentWhichHoldsItsOnlyReference)
{
    Ref<CSceneManager> manager(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    CEmptySceneNode* node = new CEmptySceneNode(5);
    manager->addChild(node);
    // The manager now holds the node, so the creator's reference can go and the plain pointer
    // stays valid.
    node->drop();
    node->setAutomaticCulling(EAC_FRUSTUM_BOX);
    node->setPosition(core::vector3df(1, 2, 3));

    // With a null parent the copy lands beside the original, under its parent. The result is
    // borrowed and needs no drop.
    ISceneNode* copy = node->clone(nullptr, nullptr);
    EXPECT_EQ(copy->getParent(), manager.get());
    EXPECT_EQ(copy->getSceneManager(), manager.get());
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getID(), 5);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    // The base members are copied after culling is switched off.
    EXPECT_EQ(copy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    EXPECT_EQ(manager->getChildren().size(), 2u);

    Ref<CEmptySceneNode> loose(new CEmptySceneNode(1));
    // The original has no parent to hold the copy, so the caller owns it and the Ref releases it.
    Ref<ISceneNode> looseCopy(loose->clone(nullptr, nullptr));
    EXPECT_EQ(looseCopy->getParent(), nullptr);
    EXPECT_EQ(looseCopy->getReferenceCount(), 1);
    // Calling clone without arguments yields null here, although two null arguments make a copy.
    EXPECT_EQ(loose->clone(), nullptr);
}
