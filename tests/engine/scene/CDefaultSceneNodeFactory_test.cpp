/*
 * Tests how the scene turns type names and codes into nodes, first with the engine's own factory
 * and then with a second one registered beside it. A created node goes under the given parent or,
 * without one, under the scene manager itself. The custom factory leaves recognisable marks in its
 * results, so the last test can tell which factory answered. A later node factory takes precedence
 * over an earlier one, while for animator names the earlier factory wins.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"

using namespace viz;
using namespace viz::scene;

namespace
{

//! Creates empty nodes for "cube" and names the cube code and the rotation animator its
//! own way.
struct CubeFactory : ISceneNodeFactory, ISceneNodeAnimatorFactory
{
    explicit CubeFactory(ISceneManager* manager) : Manager(manager) {}

    ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent) override
    {
        // The empty type and the id 99 mark a node as made here, since the engine's factory gives
        // a cube node with id -1. Null is how this factory declines other types.
        return type == ESNT_CUBE ? Manager->addEmptySceneNode(parent, 99) : nullptr;
    }
    ISceneNode* addSceneNode(const c8* name, ISceneNode* parent) override
    {
        // The null test must come first, because strcmp may not be given a null pointer.
        return name && std::strcmp(name, "cube") == 0 ? addSceneNode(ESNT_CUBE, parent) : nullptr;
    }
    u32 getCreatableSceneNodeTypeCount() const override { return 1; }
    ESCENE_NODE_TYPE getCreateableSceneNodeType(u32) const override { return ESNT_CUBE; }
    // Differs from the accepted name "cube", so a test can tell a name lookup from a creation by
    // name.
    const c8* getCreateableSceneNodeTypeName(u32) const override { return "myCube"; }
    const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override
    {
        return type == ESNT_CUBE ? "myCube" : nullptr;
    }

    ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE, ISceneNode*) override
    {
        return nullptr;
    }
    ISceneNodeAnimator* createSceneNodeAnimator(const c8*, ISceneNode*) override { return nullptr; }
    u32 getCreatableSceneNodeAnimatorTypeCount() const override { return 1; }
    ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32) const override
    {
        return ESNAT_ROTATION;
    }
    const c8* getCreateableSceneNodeAnimatorTypeName(u32) const override { return "spin"; }
    const c8* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE) const override
    {
        // Answers for any type code, so "spin" would show up if the scene asked this factory
        // before the default one.
        return "spin";
    }

    // Held without a reference, so the manager must still be alive whenever a node is requested
    // here.
    ISceneManager* Manager;
};

using NodeFactoryTest = test::SceneTest;

} // namespace

TEST_F(NodeFactoryTest, NamesAndCodesOfTheEngineTypes)
{
    ISceneNodeFactory* factory = scene()->getDefaultSceneNodeFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(scene()->getRegisteredSceneNodeFactoryCount(), 1u);
    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 18u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), ESNT_CUBE);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(17u), "cameraFPS");
    // Eighteen types take the indices 0 to 17, so 18 is the first one refused.
    EXPECT_EQ(factory->getCreateableSceneNodeType(18), ESNT_UNKNOWN);
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(18u), nullptr);
    EXPECT_STREQ(scene()->getSceneNodeTypeName(ESNT_SHADOW_VOLUME), "shadowVolume");
    EXPECT_STREQ(scene()->getSceneNodeTypeName(ESNT_BILLBOARD), "billBoard");
    EXPECT_EQ(scene()->getSceneNodeTypeName(ESNT_UNKNOWN), nullptr);
    EXPECT_EQ(scene()->getSceneNodeFactory(1), nullptr);
}

TEST_F(NodeFactoryTest, NodesByNameAreCaseSensitiveAndHangUnderTheRoot)
{
    struct Case
    {
        const char* Name;
        ESCENE_NODE_TYPE Type;
    };
    const Case created[] = {{"cube", ESNT_CUBE},
                            {"sphere", ESNT_SPHERE},
                            {"skyBox", ESNT_SKY_BOX},
                            {"mesh", ESNT_MESH},
                            {"light", ESNT_LIGHT},
                            {"empty", ESNT_EMPTY},
                            {"dummyTransformation", ESNT_DUMMY_TRANSFORMATION},
                            {"camera", ESNT_CAMERA},
                            {"billBoard", ESNT_BILLBOARD},
                            {"animatedMesh", ESNT_ANIMATED_MESH}};
    for (const Case& c : created) {
        SCOPED_TRACE(c.Name);
        ISceneNode* node = scene()->addSceneNode(c.Name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), c.Type);
        EXPECT_EQ(node->getParent(), Manager);
        EXPECT_EQ(node->getID(), -1);
    }
    // Taken after the successful requests; the refused ones below must leave it unchanged.
    const u32 count = Manager->getChildren().size();
    // One wrong capital is enough for a refusal, as "billboard" shows against "billBoard". A known
    // name is not enough either: shadowVolume has one, yet the factory creates no such node.
    for (const char* refused :
         {"billboard", "Cube", "shadowVolume", "text", "waterSurface", "", "nothing"})
        EXPECT_EQ(scene()->addSceneNode(refused), nullptr) << refused;
    EXPECT_EQ(scene()->addSceneNode(nullptr), nullptr);
    ISceneNodeFactory* factory = scene()->getDefaultSceneNodeFactory();
    for (ESCENE_NODE_TYPE type : {ESNT_SHADOW_VOLUME, ESNT_TEXT, ESNT_WATER_SURFACE, ESNT_ANY})
        EXPECT_EQ(factory->addSceneNode(type), nullptr);
    EXPECT_EQ(Manager->getChildren().size(), count);

    ISceneNode* group = scene()->addEmptySceneNode();
    EXPECT_EQ(scene()->addSceneNode("cube", group)->getParent(), group);
}

TEST_F(NodeFactoryTest, LaterNodeFactoriesWinAnimatorFactoriesKeepTheirOrder)
{
    // Null registrations are ignored, so both counts stay at the single default factory.
    scene()->registerSceneNodeFactory(nullptr);
    scene()->registerSceneNodeAnimatorFactory(nullptr);
    EXPECT_EQ(scene()->getRegisteredSceneNodeFactoryCount(), 1u);
    EXPECT_EQ(scene()->getRegisteredSceneNodeAnimatorFactoryCount(), 1u);

    test::Ref<CubeFactory> mine(new CubeFactory(scene()));
    scene()->registerSceneNodeFactory(mine.get());
    scene()->registerSceneNodeAnimatorFactory(mine.get());
    EXPECT_EQ(scene()->getSceneNodeFactory(1), mine.get());
    EXPECT_EQ(scene()->getDefaultSceneNodeFactory(), scene()->getSceneNodeFactory(0));

    ISceneNode* node = scene()->addSceneNode("cube");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_EMPTY);
    EXPECT_EQ(node->getID(), 99);
    EXPECT_STREQ(scene()->getSceneNodeTypeName(ESNT_CUBE), "myCube");
    // The custom factory has no name for a sphere, so the lookup falls back to the default
    // factory.
    EXPECT_STREQ(scene()->getSceneNodeTypeName(ESNT_SPHERE), "sphere");
    // For animators the default factory, registered first, answers before the custom one can say
    // "spin".
    EXPECT_STREQ(Manager->getAnimatorTypeName(ESNAT_ROTATION), "rotation");
}
