/*
 * Checks which nodes and boxes the scene manager rejects for each culling type. The fixture sets a
 * camera at the origin and draws one frame, because the tests need a built frustum; nodeAt then
 * puts a node at a chosen place. A table drives the node tests, while separate cases cover bare
 * boxes and the per-frame counters. The culling switch and the active camera are state of the
 * manager that the tests change as they go.
 */
#include <gtest/gtest.h>

#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

namespace
{

// Where a unit box lies against a camera at the origin looking along +z.
enum EPlace
{
    InFront,
    Behind,
    // Inside the frustum's box, beyond a side plane.
    BesideRight,
    // Inside the frustum's box, above the top plane.
    Above
};

// At a depth of 20 the frustum is much narrower than 200, but its bounding box is as wide and high
// as its far end. BesideRight and Above thus lie outside the frustum and still inside its box.
core::vector3df positionOf(EPlace place)
{
    switch (place) {
    case InFront:
        return core::vector3df(0, 0, 50);
    case Behind:
        return core::vector3df(0, 0, -50);
    case BesideRight:
        return core::vector3df(200, 0, 20);
    case Above:
        return core::vector3df(0, 200, 20);
    }
    return core::vector3df();
}

struct CullingCase
{
    E_CULLING_TYPE Type;
    EPlace Place;
    // The expected answer of isCulled, and the opposite of what registration should answer.
    bool Culled;
};

// Readable, stable test names in CTest.
void PrintTo(const CullingCase& c, std::ostream* os)
{
    *os << "type " << c.Type << " place " << c.Place << (c.Culled ? " culled" : " drawn");
}

// GetParam works only in the TEST_P case. The TEST_F cases share this fixture without a parameter
// and must not call it.
class Culling : public test::SceneTest, public ::testing::WithParamInterface<CullingCase>
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Camera = scene()->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                             core::vector3df(0, 0, 100));
        // One frame builds the camera's frustum.
        Manager->drawAll();
    }
    TestSceneNode* nodeAt(EPlace place, E_CULLING_TYPE type)
    {
        TestSceneNode* node = new TestSceneNode("n", positionOf(place));
        node->setAutomaticCulling(type);
        Manager->addChild(node);
        // The manager holds the node from addChild on, so the creating reference can go and
        // callers get a borrowed pointer.
        node->drop();
        return node;
    }

    ICameraSceneNode* Camera = nullptr;
};

} // namespace

TEST_P(Culling, EachTypeMakesItsTests)
{
    const CullingCase& c = GetParam();
    TestSceneNode* node = nodeAt(c.Place, c.Type);
    EXPECT_EQ(Manager->isCulled(node), c.Culled);

    node->registersFor(ESNRP_SOLID);
    node->OnRegisterSceneNode();
    // Registration has to agree with isCulled: the node records one answer for its single pass.
    EXPECT_EQ(node->Accepted, std::vector<bool>{!c.Culled});

    Manager->disableCulling();
    EXPECT_FALSE(Manager->isCulled(node));
    Manager->enableCulling();
    // Without an active camera there is no frustum to test against, so nothing is culled, even
    // with the switch on again.
    Manager->setActiveCamera(nullptr);
    EXPECT_FALSE(Manager->isCulled(node));
}

// Above is the row that tells the two plane tests apart: EAC_FRUSTUM_BOX culls it and
// EAC_FRUSTUM_BOX_3 draws it. The sphere type lets a node pass even behind the camera.
INSTANTIATE_TEST_SUITE_P(Types, Culling,
                         ::testing::Values(CullingCase{EAC_OFF, Behind, false},
                                           CullingCase{EAC_FRUSTUM_SPHERE, Behind, false},
                                           CullingCase{EAC_BOX, InFront, false},
                                           CullingCase{EAC_BOX, Behind, true},
                                           CullingCase{EAC_BOX, BesideRight, false},
                                           CullingCase{EAC_BOX, Above, false},
                                           CullingCase{EAC_FRUSTUM_BOX, InFront, false},
                                           CullingCase{EAC_FRUSTUM_BOX, Behind, true},
                                           CullingCase{EAC_FRUSTUM_BOX, BesideRight, true},
                                           CullingCase{EAC_FRUSTUM_BOX, Above, true},
                                           CullingCase{EAC_FRUSTUM_BOX_3, InFront, false},
                                           CullingCase{EAC_FRUSTUM_BOX_3, Behind, true},
                                           CullingCase{EAC_FRUSTUM_BOX_3, BesideRight, true},
                                           CullingCase{EAC_FRUSTUM_BOX_3, Above, false}));

TEST_F(Culling, ABoxIsTestedWithoutTheSwitchAndWithoutTheThreePlaneType)
{
    // The same places as Behind and BesideRight, given as boxes that reach 1 to each side of the
    // centre.
    const core::aabbox3df behind(-1, -1, -51, 1, 1, -49);
    const core::aabbox3df beside(199, -1, 19, 201, 1, 21);
    // Switched off on purpose: the overload for boxes ignores the switch that the overload for
    // nodes obeys.
    Manager->disableCulling();
    EXPECT_TRUE(Manager->isCulled(behind, EAC_BOX));
    EXPECT_FALSE(Manager->isCulled(beside, EAC_BOX));
    EXPECT_TRUE(Manager->isCulled(beside, EAC_FRUSTUM_BOX));
    // The three-plane type is not applied to bare boxes, although a node at this place is culled
    // by it.
    EXPECT_FALSE(Manager->isCulled(behind, EAC_FRUSTUM_BOX_3));
    EXPECT_FALSE(Manager->isCulled(behind, EAC_OFF));
    Manager->setActiveCamera(nullptr);
    EXPECT_FALSE(Manager->isCulled(behind, EAC_BOX));
}

TEST_F(Culling, RejectedRegistrationsAreCountedAsCulled)
{
    // The counters belong to the class and SetUp has already drawn a frame, so they start from
    // zero here.
    CSceneManager::resetRenderStats();
    nodeAt(Behind, EAC_BOX)->registersFor(ESNRP_SOLID).registersFor(ESNRP_SHADOW);
    nodeAt(Behind, EAC_BOX)->registersFor(ESNRP_LIGHT).registersFor(ESNRP_SKY_BOX);
    Manager->drawAll();
    // The camera asks twice and the nodes four times, which makes 6 calls. The camera's second
    // request and two of the nodes' requests are refused, which makes 3.
    EXPECT_EQ(Manager->getParameters()->getAttributeAsInt("calls"), 6);
    EXPECT_EQ(Manager->getParameters()->getAttributeAsInt("culled"), 3);
}
