/*
 * Checks how the render proxy keeps its 32 pass slots and the bit mask of those in use, in which
 * order it runs them, and how the post-process passes forward to an attached object. Logging
 * passes write their names into a shared list, which the fixture empties before each test. The
 * fixture also puts the default pass into slot 15, so tests start with that slot taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/render/RenderPass.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"

namespace
{

std::vector<std::string> Log;

// Records each run by name. Given a proxy, it also removes itself while that proxy is still going
// through its slots.
class LoggingPass : public RenderPass
{
public:
    explicit LoggingPass(std::string name, S_RenderProxy* removeFrom = nullptr)
        : Name(std::move(name)), RemoveFrom(removeFrom)
    {}

    void render() override
    {
        Log.push_back(Name);
        if (RemoveFrom)
            RemoveFrom->remove(this);
    }

    std::string Name;
    S_RenderProxy* RemoveFrom;
};

class RenderProxy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log.clear();
        RenderPasses::useDefaultPass(&Proxy);
    }

    S_RenderProxy Proxy;
};

} // namespace

TEST_F(RenderProxy, TheDefaultPassSitsAloneInSlotFifteen)
{
    EXPECT_EQ(Proxy.m_UsedMask, 1u << 15);
    EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::defaultPass());
    LoggingPass pass("p");
    // setPass refuses a slot in use and leaves its pass alone. replacePass is the way to exchange
    // one.
    EXPECT_FALSE(Proxy.setPass(15, &pass));
    EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::defaultPass());
    EXPECT_TRUE(Proxy.setPass(3, &pass));
    EXPECT_EQ(Proxy.m_UsedMask, (1u << 15) | (1u << 3));
    Proxy.clear();
    EXPECT_EQ(Proxy.m_UsedMask, 0u);
    EXPECT_EQ(Proxy.m_Passes[15], nullptr);
}

TEST_F(RenderProxy, AppendTakesTheFirstFreeSlotFromTheGivenOne)
{
    LoggingPass pass("p");
    // The search begins at the given slot itself: 15 is taken, so it ends at 16, while the free
    // slot 2 is used directly.
    EXPECT_EQ(Proxy.appendPassAfter(15, &pass), 16);
    EXPECT_EQ(Proxy.appendPassAfter(2, &pass), 2);
    // With 15 and 16 already in use, this fills everything up to 31 and leaves nothing free from
    // 15 upwards.
    for (int slot = 17; slot < 32; ++slot)
        EXPECT_TRUE(Proxy.setPass(slot, &pass));
    // Kept to show that failed calls change nothing in the mask.
    const unsigned before = Proxy.m_UsedMask;
    EXPECT_EQ(Proxy.appendPassAfter(15, &pass), -1);
    EXPECT_EQ(Proxy.appendPassAfter(32, &pass), -1);
    EXPECT_EQ(Proxy.appendPassAfter(-1, &pass), -1);
    EXPECT_EQ(Proxy.m_UsedMask, before);

    // remove empties the first slot holding the pass, which can be set again.
    Proxy.remove(&pass);
    EXPECT_EQ(Proxy.m_Passes[2], nullptr);
    EXPECT_EQ(Proxy.m_UsedMask & (1u << 2), 0u);
    // The same pass also sits in slot 16, which remove leaves alone because slot 2 comes first.
    EXPECT_EQ(Proxy.m_Passes[16], &pass);
    EXPECT_TRUE(Proxy.setPass(2, &pass));
    EXPECT_FALSE(Proxy.setPass(32, &pass));
}

TEST_F(RenderProxy, ReplaceAnswersThePreviousPassAndSetsTheSlotInUse)
{
    LoggingPass a("a"), b("b");
    EXPECT_EQ(Proxy.replacePass(15, &a), &RenderPasses::defaultPass());
    // Null is the answer for a slot that was empty, but also for one out of range, as with 40
    // below, so it does not tell the two apart.
    EXPECT_EQ(Proxy.replacePass(4, &b), nullptr);
    EXPECT_EQ(Proxy.m_UsedMask, (1u << 15) | (1u << 4));
    EXPECT_EQ(Proxy.replacePass(40, &b), nullptr);
}

TEST_F(RenderProxy, RenderRunsUsedSlotsInOrderAndLetsAPassRemoveItself)
{
    Proxy.clear();
    LoggingPass once("once", &Proxy), early("early"), late("late");
    Proxy.setPass(20, &late);
    Proxy.setPass(7, &once);
    Proxy.setPass(1, &early);
    Proxy.replacePass(9, nullptr); // in use but empty: skipped
    Proxy.render();
    Proxy.render();
    // Slots run from low to high, 1, 7, 20, whatever the order they were set in. The pass in 7
    // removes itself during the first run without making the proxy miss slot 20, and is absent
    // from the second.
    EXPECT_EQ(Log, (std::vector<std::string>{"early", "once", "late", "early", "late"}));
    // Bit 7 is cleared by the removal, while bit 9 stays set although its slot holds no pass.
    EXPECT_EQ(Proxy.m_UsedMask, (1u << 1) | (1u << 9) | (1u << 20));
}

TEST(PostProcessPasses, RunTheirWrappedStepsAndNothingWithout)
{
    struct Counting : PostProcess
    {
        void prepare() override { ++Prepared; }
        void render() override { ++Rendered; }
        int Prepared = 0, Rendered = 0;
    } pp;
    PassPPPrepare& prepare = RenderPasses::ppPrepare();
    PassPPRender& render = RenderPasses::ppRender();
    // Nothing is attached yet, so both runs must pass without effect.
    prepare.render();
    render.render();
    prepare.m_PostProcess = &pp;
    render.m_PostProcess = &pp;
    prepare.render();
    render.render();
    render.render();
    EXPECT_EQ(pp.Prepared, 1);
    EXPECT_EQ(pp.Rendered, 2);
    // The passes are shared and outlive this test, so they have to forget the local object before
    // it goes out of scope.
    RenderPasses::reset();
    EXPECT_EQ(prepare.m_PostProcess, nullptr);
}
