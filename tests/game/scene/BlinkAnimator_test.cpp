/*
 * Tests BlinkAnimator, which fades the alpha of a node's first material down to zero over one
 * blink and repeats that for a given count. Each test calls start() with a colour, a count and a
 * speed, then feeds hand-picked millisecond times through OnAnimate and reads the material
 * parameters back. A blink lasts 1000 / speed milliseconds, counted from the first step after
 * start(). The last test draws real frames and checks pixels instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/render/MaterialParams.h"
#include "game/scene/BlinkAnimator.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/MaterialQuadNode.h"

using namespace viz;
using video::SColor;

namespace
{

//! A node without materials.
class BareNode : public scene::ISceneNode
{
public:
    BareNode() : ISceneNode(-1) {}
    void render(void*) override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    core::aabbox3df Box;
};

class Blink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator = new BlinkAnimator();
        Node.addAnimator(Animator);
    }
    void TearDown() override
    {
        // The fixture still holds the reference from new, so the node lets go first and drop()
        // then gives up the fixture's own.
        Node.removeAnimators();
        Animator->drop();
    }

    f32 param(u32 i) const { return MaterialParams::get(Node.Materials[0], i); }

    test::MaterialQuadNode Node;
    BlinkAnimator* Animator = nullptr;
};

} // namespace

TEST_F(Blink, CountedBlinksFadeTheAlphaOutThenStopAtZero)
{
    // At speed 4 a blink lasts 250 ms, so 125 ms in the alpha is 1 - 125/250 = 0.5. The end point
    // still belongs to the blink: 1250 shows 0, and 1251 starts the second one, which runs to
    // 1501. At 1502 the count of 2 is used up.
    Animator->start(SColor(255, 255, 255, 255), 2, 4.f);
    const struct
    {
        u32 Time;
        f32 Alpha;
        bool Active;
    } steps[] = {{1000, 1.f, true},  {1125, 0.5f, true}, {1250, 0.f, true},  {1251, 1.f, true},
                 {1376, 0.5f, true}, {1501, 0.f, true},  {1502, 0.f, false}, {2000, 0.f, false}};
    for (const auto& s : steps) {
        Node.OnAnimate(s.Time);
        EXPECT_FLOAT_EQ(param(3), s.Alpha) << s.Time;
        EXPECT_EQ(Animator->isActive(), s.Active) << s.Time;
    }
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(param(i), 0.f);
}

TEST_F(Blink, ChannelsGoBlueGreenRedThenTheFadedAlpha)
{
    Animator->start(SColor(128, 255, 51, 0), -1, 2.f);
    // The first step has no elapsed time, so the alpha is the unfaded 128 / 255, about 0.502.
    Node.OnAnimate(100);
    EXPECT_FLOAT_EQ(param(0), 0.f);
    EXPECT_FLOAT_EQ(param(1), 0.2f);
    EXPECT_FLOAT_EQ(param(2), 1.f);
    EXPECT_NEAR(param(3), 0.502f, 0.001f);
    // Endless: still blinking after a hundred blinks.
    for (u32 t = 700; t < 60000; t += 600)
        Node.OnAnimate(t);
    // At speed 2 a blink lasts 500 ms, so every 600 ms step of the loop began a new one.
    EXPECT_TRUE(Animator->isActive());
    EXPECT_EQ(Animator->getCount(), -1);
}

TEST_F(Blink, BindingSwitchesOnlyTheFirstMaterialAndUnbindingRestoresIt)
{
    EXPECT_EQ(Node.Materials[0].MaterialType, 34);
    EXPECT_EQ(Node.Materials[1].MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    Animator->start(SColor(255, 255, 255, 255), 1, 2.f);
    Node.OnAnimate(10);
    Node.removeAnimator(Animator);
    EXPECT_EQ(Node.Materials[0].MaterialType, video::EMT_SOLID);
    EXPECT_EQ(param(0), 1.f); // the colour stays
    Node.addAnimator(Animator);
}

TEST_F(Blink, WithoutASoundSpeedOrCountNothingBlinks)
{
    // With these speeds 1000 / speed would give an infinite, negative, NaN or zero blink length.
    const f32 speeds[] = {0.f, -2.f, std::numeric_limits<f32>::quiet_NaN(),
                          std::numeric_limits<f32>::infinity()};
    for (f32 speed : speeds) {
        Animator->start(SColor(255, 255, 255, 255), 3, speed);
        EXPECT_FALSE(Animator->isActive()) << speed;
        Node.OnAnimate(500);
        EXPECT_EQ(param(3), 0.f) << speed;
    }
    // A count of 0 stops at the first step, without a blink.
    Animator->start(SColor(255, 255, 255, 255), 0, 2.f);
    EXPECT_TRUE(Animator->isActive());
    Node.OnAnimate(500);
    EXPECT_FALSE(Animator->isActive());
    EXPECT_EQ(param(3), 0.f);

    scene::ISceneNodeAnimator* clone = Animator->createClone();
    EXPECT_FALSE(static_cast<BlinkAnimator*>(clone)->isActive());
    clone->drop();
}

TEST(BlinkAnimator, LeavesANodeWithoutMaterialsAlone)
{
    BareNode node;
    auto* animator = new BlinkAnimator();
    node.addAnimator(animator);
    animator->start(SColor(255, 255, 255, 255), 2, 4.f);
    node.OnAnimate(100);
    // 300 ms is longer than one 250 ms blink, so this step also covers the restart on a node with
    // no material to write to.
    node.OnAnimate(400);
    EXPECT_TRUE(animator->isActive());
    node.removeAnimators();
    animator->drop();
}

class BlinkDrawing : public test::GameSceneTest
{
};

TEST_F(BlinkDrawing, HalfwayThroughABlinkTheNodeShowsHalfItsColour)
{
    auto* node = new test::MaterialQuadNode();
    Manager->getRootSceneNode()->addChild(node);
    node->drop();
    node->Materials[0].setTexture(0, solidTexture("glow", 0xFFFFFFFF));
    auto* animator = new BlinkAnimator();
    node->addAnimator(animator);
    animator->drop();
    animator->start(SColor(255, 255, 255, 255), -1, 2.f);

    const struct
    {
        u32 Time;
        int Grey;
    } frames[] = {{1000, 255}, {1250, 128}, {1499, 0}};
    // Blinks last 500 ms here: 250 ms in leaves half of 255, and 499 ms in leaves 1/500 of it,
    // which reads as 0.
    for (const auto& f : frames) {
        node->OnAnimate(f.Time);
        platform::gl.glClearColor(0.f, 0.f, 0.f, 1.f);
        drawFrame();
        EXPECT_TRUE(near(pixelAt(0.f, 0.f), f.Grey, f.Grey, f.Grey, 4))
            << f.Time << " " << pixelAt(0.f, 0.f);
    }
}
