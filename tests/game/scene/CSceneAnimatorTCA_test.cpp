/*
 * Tests CSceneAnimatorTCA, which reads a table of texture offsets from the Lua state and steps a
 * node's texture matrices through them. The keys are read in the constructor, so a script has to
 * be loaded before an animator is made. Each key shows for the key time without blending, and the
 * animation's length is key count times key time. Most checks feed times in by hand and read the
 * matrix; the last test draws a two-coloured texture and checks which half shows.
 */
#include <gtest/gtest.h>

#include "engine/video/ITexture.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/scene/CSceneAnimatorTCA.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/MaterialQuadNode.h"

using namespace viz;

namespace
{

const char* FourKeys = "Anim = {KeyCount = 4,"
                       " Key1 = {tx = 0.1, ty = 0.5}, Key2 = {tx = 0.2, ty = 0.5},"
                       " Key3 = {tx = 0.3, ty = 0.5}, Key4 = {tx = 0.4, ty = 0.5}}";

//! The hub's script state with a script run in it, for the animator to read.
class ScriptedTest
{
protected:
    // The ASSERT returns from this method only. On a failed load m_Script stays unset, but L is
    // already stored, so closeScript still closes the state.
    void script(const char* text)
    {
        L = lunaCreate(nullptr);
        ASSERT_TRUE(lunaLoads(L, text)) << lunaGetError();
        Application::GetInstance()->m_Script = L;
    }
    void closeScript()
    {
        // The hub's pointer is cleared before the state is closed, so it never refers to a closed
        // one. L is reset as well, which lets a test call this early and TearDown call it again.
        Application::GetInstance()->m_Script = nullptr;
        if (L)
            lunaClose(L);
        L = nullptr;
    }

    lua_State* L = nullptr;
};

class TextureAnimation : public ::testing::Test, protected ScriptedTest
{
protected:
    void TearDown() override
    {
        // Animators holds the reference from new for each animator, separate from the node's, so
        // both have to be released.
        for (CSceneAnimatorTCA* a : Animators) {
            Node.removeAnimator(a);
            a->drop();
        }
        closeScript();
    }

    CSceneAnimatorTCA* animator(const char* path, int keyTime, bool loop)
    {
        auto* a = new CSceneAnimatorTCA(path, keyTime, loop);
        Animators.push_back(a);
        Node.addAnimator(a);
        return a;
    }

    //! The texture translation the node's first material shows (-1 for none).
    f32 tx(u32 material = 0) const
    {
        // The layer has no matrix until an animator writes one. The scripts here use no negative
        // tx, so -1 cannot be mistaken for a key.
        const core::matrix4* m = Node.Materials[material].TextureLayer[0].TextureMatrix;
        return m ? (*m)[8] : -1.f;
    }

    test::MaterialQuadNode Node;
    std::vector<CSceneAnimatorTCA*> Animators;
};

} // namespace

TEST_F(TextureAnimation, OnceThroughRestsOnTheLastKey)
{
    script(FourKeys);
    CSceneAnimatorTCA* a = animator("Anim", 100, false);
    ASSERT_EQ(a->getKeys().size(), 4u);
    EXPECT_EQ(a->getLength(), 400u);
    // The clock starts at the first step, 5000, and the key index is elapsed / 100: 99 ms is still
    // the first key, 100 ms the second. At 400 ms the animation ends and the last key stays.
    const struct
    {
        u32 Time;
        f32 Tx;
        bool End;
    } steps[] = {{5000, 0.1f, false}, {5099, 0.1f, false}, {5100, 0.2f, false}, {5300, 0.4f, false},
                 {5399, 0.4f, false}, {5400, 0.4f, true},  {9000, 0.4f, true}};
    for (const auto& s : steps) {
        Node.OnAnimate(s.Time);
        EXPECT_FLOAT_EQ(tx(), s.Tx) << s.Time;
        EXPECT_FLOAT_EQ(tx(1), s.Tx) << s.Time; // every material of the node
        EXPECT_EQ(a->isAnimEnd(), s.End) << s.Time;
    }
    EXPECT_EQ((*Node.Materials[0].TextureLayer[0].TextureMatrix)[9], 0.5f);
    EXPECT_TRUE(Node.Materials[0].DirtyFlags & video::EMD_TEXTURE_MATRIX);
}

TEST_F(TextureAnimation, LoopingWrapsOncePerStep)
{
    script(FourKeys);
    CSceneAnimatorTCA* a = animator("Anim", 100, true);
    // A step takes off at most one length of 400 ms. At 2360 the elapsed time is 60 + 900 = 960,
    // cut to 560, which lies past the fourth key, so the matrix keeps 0.1. The next step makes
    // 570, cut to 170, and the second key shows.
    const struct
    {
        u32 Time;
        u32 Elapsed;
        f32 Tx;
    } steps[] = {{1000, 0, 0.1f},
                 {1350, 350, 0.4f},
                 {1460, 60, 0.1f},  // 460 wraps to 60: the first key again
                 {2360, 560, 0.1f}, // a gap of over two lengths: nothing new shows
                 {2370, 170, 0.2f}};
    for (const auto& s : steps) {
        Node.OnAnimate(s.Time);
        EXPECT_EQ(a->getElapsed(), s.Elapsed) << s.Time;
        EXPECT_FLOAT_EQ(tx(), s.Tx) << s.Time;
        EXPECT_FALSE(a->isAnimEnd());
    }

    // A clone carries the keys and the progress on.
    auto* clone = static_cast<CSceneAnimatorTCA*>(a->createClone());
    EXPECT_EQ(clone->getElapsed(), 170u);
    EXPECT_EQ(clone->getKeys().size(), 4u);
    // The clone also has the time of the last step, 2370: 110 ms more makes 170 + 110 = 280, the
    // third key.
    clone->animateNode(&Node, 2480);
    EXPECT_FLOAT_EQ(tx(), 0.3f);
    clone->drop();
}

TEST_F(TextureAnimation, TablesWithoutKeysOrKeyTimeGiveNoAnimation)
{
    script("None = {} Zero = {KeyCount = 0}"
           " Short = {KeyCount = 1e9, Key1 = {tx = 1}, Key2 = {ty = 2}, Key3 = {}, Key4 = {tx = 4}}"
           " Odd = {KeyCount = 'many'}"
           " Anim = {KeyCount = 2, Key1 = {tx = 1, ty = 1}, Key2 = {tx = 2, ty = 2}}");
    const struct
    {
        const char* Path;
        int KeyTime;
        size_t Keys;
    } cases[] = {{"None", 100, 0},
                 {"Zero", 100, 0},
                 {"Missing", 100, 0},
                 {"Odd", 100, 0},
                 {"Anim", 0, 0},
                 {"Anim", -100, 0},
                 {"Anim", 100, 2},
                 // a missing number reads as 0; the count ends at the first key with neither
                 {"Short", 100, 2}};
    for (const auto& c : cases) {
        CSceneAnimatorTCA* a = animator(c.Path, c.KeyTime, false);
        EXPECT_EQ(a->getKeys().size(), c.Keys) << c.Path << " " << c.KeyTime;
        if (c.Keys == 0) {
            EXPECT_TRUE(a->isAnimEnd()) << c.Path;
            // Stepped directly, not through Node.OnAnimate, because the node also holds the
            // animators that do have keys, and those would write a matrix and spoil the -1 check
            // below.
            a->animateNode(&Node, 100);
            a->animateNode(&Node, 300);
        }
    }
    EXPECT_EQ(tx(), -1.f); // nothing was animated
    // The last animator is the one for "Short", so that case has to stay at the end of the list.
    EXPECT_EQ(Animators.back()->getKeys()[1].tx, 0.f);
    EXPECT_EQ(Animators.back()->getKeys()[1].ty, 2.f);

    closeScript();
    EXPECT_TRUE(animator("Anim", 100, false)->getKeys().empty());
}

class TextureAnimationDrawing : public test::GameSceneTest, protected ScriptedTest
{
protected:
    void TearDown() override
    {
        // This override replaces the base TearDown, so the scene's own cleanup has to be called by
        // hand.
        closeScript();
        GameSceneTest::TearDown();
    }
};

TEST_F(TextureAnimationDrawing, KeyOffsetShiftsTheTexture)
{
    script("Scroll = {KeyCount = 2, Key1 = {tx = 0, ty = 0}, Key2 = {tx = 0.5, ty = 0}}");
    auto* node = new test::MaterialQuadNode();
    Manager->getRootSceneNode()->addChild(node);
    node->drop();
    // Left half red, right half green, sampled texel by texel.
    video::ITexture* texture =
        texture2x2("halves", {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00});
    texture->setMinFilter(0);
    texture->setMagFilter(0);
    node->Materials[0].setTexture(0, texture);
    auto* animator = new CSceneAnimatorTCA("Scroll", 100, false);
    node->addAnimator(animator);
    animator->drop();

    // The quad's u runs from 0 at world x -1 to 1 at world x 1: u 0.25 shows
    // the red texel, u 0.75 the green one, until the key moves them by half.
    const struct
    {
        u32 Time;
        int RedAtQuarter, RedAtThreeQuarters;
    } frames[] = {{1000, 255, 0}, {1150, 0, 255}};
    // 150 ms in, the second key adds 0.5 to u: 0.25 becomes 0.75, the green texel, and 0.75
    // becomes 1.25, which wraps to 0.25, the red one. Red alone tells the two texels apart.
    for (const auto& f : frames) {
        node->OnAnimate(f.Time);
        drawFrame();
        EXPECT_EQ(pixelAt(-0.5f, 0.f).R, f.RedAtQuarter) << f.Time << pixelAt(-0.5f, 0.f);
        EXPECT_EQ(pixelAt(0.5f, 0.f).R, f.RedAtThreeQuarters) << f.Time << pixelAt(0.5f, 0.f);
    }
}
