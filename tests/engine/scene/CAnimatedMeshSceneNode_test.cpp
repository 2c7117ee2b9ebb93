/*
 * Tests the playback, drawing, shadows, cloning and serialization of the animated mesh node. The
 * fixture sets the engine clock to 1000 ms and holds a mesh of 25 distinguishable frames; tests
 * add nodes, then pass OnAnimate a later time or run a whole frame against a recording driver. The
 * node turns the time gone by into a frame number at a speed kept in frames per millisecond, 0.025
 * by default. Shadows depend on the driver's Stencil switch, which is off unless a test sets it.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/os.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CShadowVolumeSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

const u32 Start = 1000;

//! Counts its calls.
struct EndCounter : IAnimationEndCallBack
{
    void OnAnimationEnd(IAnimatedMeshSceneNode* node) override
    {
        ++Calls;
        Last = node;
    }
    int Calls = 0;
    IAnimatedMeshSceneNode* Last = nullptr;
};

// Frames 0 to count - 1, frame i a triangle reaching to x = i + 1.
SAnimatedMesh* framesMesh(u32 count)
{
    SAnimatedMesh* animated = new SAnimatedMesh;
    for (u32 i = 0; i < count; ++i) {
        const f32 x = static_cast<f32>(i + 1);
        SMesh* frame =
            test::meshOf({vector3df(0, 0, 0), vector3df(x, 0, 0), vector3df(0, 1, 0)}, {0, 1, 2});
        // The shininess carries the frame number, so materials of different frames can be told
        // apart.
        frame->getMeshBuffer(0)->getMaterial().Shininess = static_cast<f32>(i);
        animated->addMesh(frame);
        // addMesh keeps its own reference, so the one from meshOf is given back.
        frame->drop();
    }
    animated->recalculateBoundingBox();
    return animated;
}

struct AnimatedMeshTest : test::NodeSceneTest
{
    // The time must be fixed before a node is made, since the expected frames count from Start;
    // the destructor resets it so that later tests do not inherit it.
    AnimatedMeshTest() { os::Timer::setTime(Start); }
    ~AnimatedMeshTest() override { os::Timer::reset(); }

    CAnimatedMeshSceneNode* node()
    {
        return static_cast<CAnimatedMeshSceneNode*>(Scene->addAnimatedMeshSceneNode(Mesh.get()));
    }

    test::Ref<SAnimatedMesh> Mesh{framesMesh(25)};
};

} // namespace

TEST_F(AnimatedMeshTest, FramesAtGivenTimes)
{
    struct Case
    {
        const char* Name;
        bool Looping;
        f32 FramesPerSecond;
        s32 Begin, End;
        u32 Elapsed;
        f32 Frame;
        int EndCalls;
    };
    // At 25 frames a second, frames 0 to 24 last 24 / 0.025 = 960 ms. So 500 ms gives 500 × 0.025
    // = 12.5, and 1000 ms is 40 ms into the second round, frame 1. Backwards, 24 - 12.5 = 11.5.
    // The range 10 to 5 is swapped, and 120 ms add 3 frames to 5. The last loop lasts 0.0001 ms,
    // zero in whole milliseconds, and must still give a valid frame.
    const Case cases[] = {
        {"default speed", true, 25, 0, 24, 500, 12.5f, 0},
        {"second round of the loop", true, 25, 0, 24, 1000, 1.f, 0},
        {"looping backwards", true, -25, 0, 24, 500, 11.5f, 0},
        {"reversed loop plays 5 to 10", true, 25, 10, 5, 120, 8.f, 0},
        {"past the end", false, 25, 0, 24, 2000, 24.f, 1},
        {"backwards past the start", false, -25, 0, 24, 2000, 0.f, 1},
        {"speed 0", true, 0, 3, 24, 500, 3.f, 0},
        {"start equals end", true, 25, 7, 7, 500, 7.f, 0},
        {"a loop shorter than a millisecond", true, 1e7f, 0, 1, 12345, 0.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CAnimatedMeshSceneNode* n = node();
        test::Ref<EndCounter> counter(new EndCounter);
        n->setAnimationEndCallback(counter.get());
        n->setLoopMode(c.Looping);
        n->setAnimationSpeed(c.FramesPerSecond);
        n->setFrameLoop(c.Begin, c.End);
        n->OnAnimate(Start + c.Elapsed);
        EXPECT_NEAR(n->getFrameNr(), c.Frame, 1e-3f);
        EXPECT_EQ(counter->Calls, c.EndCalls);
        n->remove();
    }
}

TEST_F(AnimatedMeshTest, TheEndCallbackIsCalledAtEveryStepPastTheEnd)
{
    CAnimatedMeshSceneNode* n = node();
    test::Ref<EndCounter> counter(new EndCounter);
    n->setAnimationEndCallback(counter.get());
    n->setLoopMode(false);
    // 900 ms is frame 22.5, still short of the end at 960 ms; the two later steps are both past
    // it, and each calls back.
    n->OnAnimate(Start + 900);
    EXPECT_EQ(counter->Calls, 0);
    n->OnAnimate(Start + 1000);
    n->OnAnimate(Start + 1100);
    EXPECT_EQ(counter->Calls, 2);
    EXPECT_EQ(counter->Last, n);
    n->setAnimationEndCallback(nullptr);
    // Clearing the callback gives up the node's reference, leaving the test's own.
    EXPECT_EQ(counter->getReferenceCount(), 1);
}

TEST_F(AnimatedMeshTest, FrameLoopsAreClampedToTheMesh)
{
    CAnimatedMeshSceneNode* n = node();
    EXPECT_EQ(n->getEndFrame(), 24);
    EXPECT_TRUE(n->setFrameLoop(-5, 100));
    EXPECT_EQ(n->getStartFrame(), 0);
    EXPECT_EQ(n->getEndFrame(), 24);

    // The last argument asks for a node even without a mesh; its range is then 0 to 0. With that
    // argument left out, a null mesh gives no node.
    IAnimatedMeshSceneNode* empty = Scene->addAnimatedMeshSceneNode(
        nullptr, nullptr, -1, vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1), true);
    ASSERT_NE(empty, nullptr);
    empty->setFrameLoop(3, 9);
    EXPECT_EQ(empty->getStartFrame(), 0);
    EXPECT_EQ(empty->getEndFrame(), 0);
    EXPECT_EQ(Scene->addAnimatedMeshSceneNode(nullptr), nullptr);
}

TEST_F(AnimatedMeshTest, SettingTheFrameMovesTheClock)
{
    CAnimatedMeshSceneNode* n = node();
    // Playback goes on from the frame set here: 40 ms later the node is one frame further, at 21.
    // At speed 0 no elapsed time corresponds to a frame, yet the frame set must still be returned.
    n->setCurrentFrame(20.f);
    n->OnAnimate(Start + 40);
    EXPECT_NEAR(n->getFrameNr(), 21.f, 1e-3f);
    n->setAnimationSpeed(0);
    n->setCurrentFrame(5.f);
    EXPECT_EQ(n->getFrameNr(), 5.f);
}

TEST_F(AnimatedMeshTest, DrawsTheCurrentFrameWithFrameZeroMaterials)
{
    Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    CAnimatedMeshSceneNode* n = node();
    n->setAutomaticCulling(EAC_OFF);
    EXPECT_EQ(n->getMaterialCount(), 1u);
    n->getMaterial(0)->Shininess = 77.f;
    n->OnAnimate(Start + 400);
    // The box is that of the whole mesh: frame 10 alone reaches only to x = 11.
    EXPECT_EQ(n->getBoundingBox().MaxEdge.X, 25.f);
    frame();
    ASSERT_EQ(Driver->Draws.size(), 1u);
    // 400 ms × 0.025 is frame 10.
    EXPECT_EQ(Driver->Draws[0].Buffer, Mesh->getMesh(10)->getMeshBuffer(0));
    EXPECT_EQ(Smgr->Registrations.back().Pass, ESNRP_SOLID);
}

// The setter takes frames per second, while the getter and the attribute hold frames per
// millisecond. Reading the attribute back must therefore not divide by 1000 again, or 0.025 would
// become 0.000025.
TEST_F(AnimatedMeshTest, FramesPerSecondAttributeHoldsTheStoredSpeed)
{
    CAnimatedMeshSceneNode* n = node();
    n->setAnimationSpeed(25.f);
    EXPECT_FLOAT_EQ(n->getAnimationSpeed(), 0.025f);
    n->setLoopMode(false);
    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    n->serializeAttributes(attributes.get());
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("FramesPerSecond"), 0.025f);
    EXPECT_FALSE(attributes->getAttributeAsBool("Looping"));

    CAnimatedMeshSceneNode* other = node();
    other->deserializeAttributes(attributes.get());
    EXPECT_FLOAT_EQ(other->getAnimationSpeed(), 0.025f);
}

TEST_F(AnimatedMeshTest, NoShadowWithoutTheStencilFeature)
{
    CAnimatedMeshSceneNode* n = node();
    EXPECT_EQ(n->addShadowVolumeSceneNode(nullptr, -1, true, 1000.f), nullptr);
    EXPECT_TRUE(n->getChildren().empty());
}

TEST_F(AnimatedMeshTest, OneShadowChildForgottenThroughRemoveChild)
{
    Driver->Stencil = true;
    CAnimatedMeshSceneNode* n = node();
    IShadowVolumeSceneNode* shadow = n->addShadowVolumeSceneNode(nullptr, 5, true, 1000.f);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), n);
    EXPECT_EQ(shadow->getType(), ESNT_SHADOW_VOLUME);
    {
        test::LogCapture log;
        EXPECT_EQ(n->addShadowVolumeSceneNode(nullptr, 6, true, 1000.f), nullptr);
        EXPECT_EQ(log.count("This node already has a shadow.", ELL_WARNING), 1u);
    }

    test::Ref<ISceneNode> copy(n->clone());
    EXPECT_EQ(static_cast<CAnimatedMeshSceneNode*>(copy.get())->getShadow(), nullptr);
    EXPECT_TRUE(copy->getChildren().empty());

    // Removing the shadow as an ordinary child must also clear the node's pointer to it; otherwise
    // the pointer would go stale and a new shadow would be refused.
    EXPECT_TRUE(n->removeChild(shadow));
    EXPECT_EQ(n->getShadow(), nullptr);
    EXPECT_EQ(n->getChildren().size(), 1u);
    EXPECT_NE(n->addShadowVolumeSceneNode(nullptr, 7, true, 1000.f), nullptr);
}

TEST_F(AnimatedMeshTest, ClonesPlayOnWithTheSameMeshAndCallback)
{
    CAnimatedMeshSceneNode* n = node();
    test::Ref<EndCounter> counter(new EndCounter);
    n->setAnimationEndCallback(counter.get());
    n->setFrameLoop(4, 9);
    n->setAnimationSpeed(50.f);
    n->setReadOnlyMaterials(true);
    test::Ref<CAnimatedMeshSceneNode> copy(static_cast<CAnimatedMeshSceneNode*>(n->clone()));
    EXPECT_EQ(copy->getMesh(), Mesh.get());
    EXPECT_EQ(copy->getStartFrame(), 4);
    EXPECT_EQ(copy->getEndFrame(), 9);
    EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 0.05f);
    EXPECT_TRUE(copy->isReadOnlyMaterials());
    // One reference each for the test, the node and its clone.
    EXPECT_EQ(counter->getReferenceCount(), 3);
    EXPECT_EQ(copy->getJointCount(), 0u);
    test::LogCapture log;
    EXPECT_EQ(copy->getJointNode(0u), nullptr);
    EXPECT_EQ(log.count("Joint not loaded into node", ELL_WARNING), 1u);
}

TEST_F(AnimatedMeshTest, TheShadowFollowsTheLightsOfTheFrame)
{
    Driver->Stencil = true;
    Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    CAnimatedMeshSceneNode* n = node();
    n->setAutomaticCulling(EAC_OFF);
    n->addShadowVolumeSceneNode(nullptr, -1, false, 100.f);
    Scene->addLightSceneNode(nullptr, vector3df(0, 0, -5), video::SColorf(1, 1, 1), 10.f);
    Scene->addLightSceneNode(nullptr, vector3df(0, 0, 5), video::SColorf(1, 1, 1), 10.f);
    // This light is 50 units from the triangle with a radius of 10, so it gets no volume.
    Scene->addLightSceneNode(nullptr, vector3df(0, 0, 50), video::SColorf(1, 1, 1), 10.f);
    frame();
    ASSERT_EQ(Driver->Volumes.size(), 2u);
    EXPECT_FALSE(Driver->Volumes[0].ZFail);
    // The triangle faces +z: the first light, behind it, lights nothing; the second
    // extrudes its edges away from itself, along -z, until the 15 places of a volume of
    // three indices have fewer than six left.
    EXPECT_TRUE(Driver->Volumes[0].Vertices.empty());
    ASSERT_EQ(Driver->Volumes[1].Vertices.size(), 12u);
    // The light stands at z = 5 and the vertex at 0, so the offset of -5 times the given length of
    // 100 gives -500.
    EXPECT_EQ(Driver->Volumes[1].Vertices[2].Z, -500.f);
}

TEST_F(AnimatedMeshTest, DebugViewsOfTheCurrentFrame)
{
    Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    CAnimatedMeshSceneNode* n = node();
    n->setAutomaticCulling(EAC_OFF);
    n->setDebugDataVisible(EDS_BBOX | EDS_BBOX_BUFFERS | EDS_NORMALS | EDS_MESH_WIRE_OVERLAY);
    Driver->Log.clear();
    frame();
    size_t boxes = 0;
    // rfind with position 0 looks only at the start of the line, so this counts lines beginning
    // with box: one for the node and one for its single buffer.
    for (const std::string& line : Driver->Log)
        boxes += line.rfind("box", 0) == 0;
    EXPECT_EQ(boxes, 2u);
    // The frame, an arrow of two buffers on each of its three vertices, the wireframe.
    EXPECT_EQ(Driver->Draws.size(), 1u + 3 * 2 + 1);
    EXPECT_EQ(Driver->drawsOf(Mesh->getMesh(0)->getMeshBuffer(0)), 2u);
}

TEST_F(AnimatedMeshTest, TagsAskedForByNameAreKept)
{
    CAnimatedMeshSceneNode* n = node();
    n->setPosition(vector3df(1, 2, 3));
    n->setRotation(core::quaternion(vector3df(0, core::PI / 2, 0)));
    n->updateAbsolutePosition();
    // The first request for a name stores the node's absolute pose under it; later requests return
    // the same object, so moving the node to (9, 9, 9) leaves the tag at (1, 2, 3).
    const SMD3QuaterionTag& hand = n->getMD3TagTransformation("hand");
    EXPECT_EQ(hand.Name, core::stringc("hand"));
    EXPECT_EQ(hand.position, vector3df(1, 2, 3));
    // A turn by 90 degrees has the sine of 45 degrees as its y part; the absolute value accepts
    // either sign, as both quaternions mean the same rotation.
    EXPECT_NEAR(fabsf(hand.rotation.Y), sinf(core::PI / 4), 1e-5f);
    n->setPosition(vector3df(9, 9, 9));
    n->updateAbsolutePosition();
    EXPECT_EQ(&n->getMD3TagTransformation("hand"), &hand);
    EXPECT_EQ(n->getMD3TagTransformation("hand").position, vector3df(1, 2, 3));
}
