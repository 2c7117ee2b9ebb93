/*
 * Checks what the game state does when a mini-game run ends and in what order it draws. A fake
 * manager writes its calls into a trace and ends a run on demand with a chosen outcome; the state
 * then refills the shared loader, changes the state stack or queues a menu operation. The fixture
 * lends its own objects to the Application and takes them back after each test. Stack changes show
 * only after the following update, so the tests update twice before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GSGame.h"
#include "game/core/GSLoading.h"
#include "game/core/Loader.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/RenderPass.h"
#include "game/render/S_RenderProxy.h"

namespace
{

using Trace = std::vector<std::string>;

// A mini-game manager whose run ends when told, with the chosen outcome.
class FakeGameMinigames : public MinigameManager
{
public:
    explicit FakeGameMinigames(Trace& trace) : trace(trace) {}

    bool update(long dt) override
    {
        trace.push_back("update " + std::to_string(dt));
        // endNow works once: the update that reports the end clears it, so the next update reports
        // a run that goes on.
        const bool ended = endNow;
        endNow = false;
        return ended;
    }
    void destroyCurrentMinigame() override { trace.push_back("destroy"); }
    void setupGameLoader(const char* name, Loader* loader) override
    {
        // A null name is recorded as "setup again": the same mini-game is to be set up once more.
        trace.push_back(name ? std::string("setup ") + name : "setup again");
        loader->addExternal("game step", nullptr, nullptr);
    }
    void preDraw() override { trace.push_back(name + ".preDraw"); }
    void draw() override { trace.push_back(name + ".draw"); }

    Trace& trace;
    bool endNow = false;
    std::string name = "minigames";
};

class Pass : public RenderPass
{
public:
    explicit Pass(Trace& trace) : trace(trace) {}
    void render() override { trace.push_back("scene"); }
    Trace& trace;
};

// "kind:name" of every step of the loader.
std::vector<std::string> stepsOf(const Loader& loader)
{
    std::vector<std::string> out;
    for (const auto& step : loader.steps())
        out.push_back(step.first + ":" + step.second);
    return out;
}

// The hub gets pointers to the members below, which die with the fixture; TearDown() clears them
// so that no later test finds them.
class GameStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application* app = Application::GetInstance();
        app->m_Minigames = &Minigames;
        app->m_Loader = &Shared;
        app->m_Menus = &Menus;
        app->m_RenderProxy = &Proxy;
        // No menu movies to build while the loader runs.
        for (const char* name : {"MenuLang", "MainMenu", "Splash"})
            Menus.unregisterMenu(name);
    }
    void TearDown() override
    {
        Application* app = Application::GetInstance();
        app->m_Minigames = nullptr;
        app->m_Loader = nullptr;
        app->m_Menus = nullptr;
        app->m_RenderProxy = nullptr;
    }

    // Has to be declared before Minigames, which binds a reference to it while the members are
    // built.
    Trace trace;
    FakeGameMinigames Minigames{trace};
    Loader Shared;
    MenuManager Menus;
    S_RenderProxy Proxy;
};

} // namespace

TEST_F(GameStateTest, AnOutcomeLeadsToItsLoaderAndMenuChange)
{
    struct Case
    {
        int outcome;
        Trace calls;      // of the manager, after the first frame
        size_t stackSize; // after the next update
        int topId;
        std::vector<std::string> firstSteps;
        std::string lastStep;
        size_t menuOps; // right away, and once the loader has run out
        size_t menuOpsAtEnd;
    };
    // Outcome 1 puts a loading state over the game and sets the same mini-game up again. Outcomes
    // 2 and 3 put a loading state in the game's place, whose end step leads to a menu. Outcome 4
    // empties the stack and queues its menu operation at once. With 0 and 5 the game goes on, so
    // the manager also sees the second update.
    const std::vector<Case> cases = {
        {1,
         {"update 20", "destroy", "setup again"},
         2,
         1,
         {"func:unload textures", "func:game step"},
         "func:game step",
         0,
         0},
        {2,
         {"update 20", "destroy"},
         1,
         1,
         {"func:unload textures", "func:CleanUpGlphyCache"},
         "endstep:MainMenu",
         0,
         1},
        {3,
         {"update 20", "destroy"},
         1,
         1,
         {"func:unload textures", "func:CleanUpGlphyCache"},
         "endstep:GameMenu",
         0,
         1},
        {4,
         {"update 20", "destroy"},
         0,
         -1,
         {"func:unload textures"},
         "func:unload textures",
         1,
         1},
        {0, {"update 20", "destroy", "update 0"}, 1, 0, {"func:earlier"}, "func:earlier", 0, 0},
        {5, {"update 20", "destroy", "update 0"}, 1, 0, {"func:earlier"}, "func:earlier", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        trace.clear();
        Shared.initLoader();
        // Marks the loader's old contents: where "earlier" is still listed, the outcome did not
        // refill the loader.
        Shared.addExternal("earlier", nullptr, nullptr);
        StateMachine machine;
        machine.pushState(new GSGame, true);
        machine.update(16);
        EXPECT_EQ(trace, (Trace{"update 16"})) << "a run that goes on changes nothing";

        Minigames.endNow = true;
        Minigames.m_Outcome = c.outcome;
        machine.update(20);
        // Applies the stack change that the update before it asked for.
        machine.update(0);
        // Leaves out the "update 16" of the first frame.
        EXPECT_EQ(Trace(trace.begin() + 1, trace.end()), c.calls);
        ASSERT_EQ(machine.size(), c.stackSize);
        EXPECT_EQ(machine.top() ? machine.top()->getStateId() : -1, c.topId);

        const std::vector<std::string> steps = stepsOf(Shared);
        ASSERT_GE(steps.size(), c.firstSteps.size());
        EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + c.firstSteps.size()),
                  c.firstSteps);
        EXPECT_EQ(steps.back(), c.lastStep);
        EXPECT_EQ(Menus.queuedOps(), c.menuOps);

        // Runs the loading state until it leaves the stack. The limit of 400 frames, 6400 ms, ends
        // the loop even if it never does.
        for (int i = 0; i < 400 && machine.size() == c.stackSize && c.topId == 1; ++i)
            machine.update(16);
        EXPECT_EQ(Menus.queuedOps(), c.menuOpsAtEnd);
        // Works off what was queued, since the next case counts its operations from none.
        Menus.update(0);
    }
}

TEST_F(GameStateTest, DrawRunsThePassesBetweenTheManagersTakenAtTheFirstDraw)
{
    Pass pass(trace);
    ASSERT_TRUE(Proxy.setPass(3, &pass));
    StateMachine machine;
    machine.pushState(new GSGame, true);
    machine.update(0);
    trace.clear();
    machine.draw();
    EXPECT_EQ(trace, (Trace{"minigames.preDraw", "scene", "minigames.draw"}));

    // A manager put on the hub later is not seen by this state.
    Trace other;
    FakeGameMinigames later(other);
    // The state has drawn once already and keeps the manager it took then.
    Application::GetInstance()->m_Minigames = &later;
    trace.clear();
    machine.draw();
    EXPECT_EQ(trace, (Trace{"minigames.preDraw", "scene", "minigames.draw"}));
    EXPECT_TRUE(other.empty());
    // later dies at the end of this test, so the hub must not go on pointing at it.
    Application::GetInstance()->m_Minigames = &Minigames;
}
