// The shell on the sample content written next to cookgame: a headless
// start-up from the view's creation to the first frame drawn with the main
// menu on top, and one main-menu frame through the hub (display tick, frame
// time, updatables, menu manager drawing) beside the same menu's DavevuVA
// advanced and drawn directly. Frames report the C heap allocations each
// makes once warm, and how many of them the OpenGL driver makes itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/CountingAllocations.h"
#include "bench/support/FrameTiming.h"
#include "engine/ViriroreDevice.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuManager.h"
#include "swf/menufx/DavevuVA.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLTest.h"
#include "tests/support/SampleGame.h"

namespace
{

const std::string GameDir = COOKGAME_DIR;

//! The game on the sample content beside cookgame.
struct SGame : test::SampleGame
{
    SGame() : SampleGame(GameDir, GameDir + "/bench-user/") {}
};

//! The game started and run until the main menu is drawn; null, with the benchmark
//! skipped, when the menu never comes.
std::unique_ptr<SGame> startToMainMenu(benchmark::State& state)
{
    auto game = std::make_unique<SGame>();
    if (!game->runToMainMenu()) {
        state.SkipWithError("the main menu never came");
        return nullptr;
    }
    return game;
}

//! As startToMainMenu, on the bench context, which is made current before the game's view
//! is built on it.
std::unique_ptr<SGame> gameOnMainMenu(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return nullptr;
    return startToMainMenu(state);
}

void BM_StartUpToTheMainMenu(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    int frames = 0;
    for (auto _ : state) {
        const std::unique_ptr<SGame> game = startToMainMenu(state);
        if (!game)
            return;
        frames = static_cast<int>(test::SampleGame::Now / 16);
        bench::finishGL();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MainMenuFrameThroughTheHub(benchmark::State& state)
{
    const std::unique_ptr<SGame> game = gameOnMainMenu(state);
    if (!game)
        return;
    bench::timeFrames(state, [&] { game->tick(); });
}
BENCHMARK(BM_MainMenuFrameThroughTheHub)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrameDavevuVADirectly(benchmark::State& state)
{
    const std::unique_ptr<SGame> game = gameOnMainMenu(state);
    if (!game)
        return;
    std::shared_ptr<DavevuVA> fx = Application::GetInstance()->m_Menus->currentMenu()->getFx();
    viz::video::IVideoDriver* driver = game->View->device()->getVideoDriver();
    bench::timeFrames(state, [&] {
        test::SampleGame::Now += 16;
        game->View->device()->run();
        test::GLTest::sharedView()->makeCurrent();
        driver->clearBuffers(3);
        driver->beginScene();
        fx->Update(16, false);
        fx->Render();
        driver->endScene();
    });
}
BENCHMARK(BM_MainMenuFrameDavevuVADirectly)->Unit(benchmark::kMicrosecond);

} // namespace
