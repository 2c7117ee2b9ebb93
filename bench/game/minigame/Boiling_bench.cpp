// One frame of the pot game in play with 60 soup pieces circulating, as the
// hub runs it: the mini-game manager steps the director (the temperature
// step, the judgements, every piece moved, turned and written into its
// drawing node's unit), then the scene is animated and drawn; beside the
// scene animated and drawn alone with the pieces standing still, so the
// ratio shows what the game adds to a frame. Both draw through the OpenGL
// ES driver in the shared headless context, the GL work finished each frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/CountingAllocations.h"
#include "game/core/GameLog.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/BenchContext.h"
#include "tests/support/HeatStage.h"

namespace
{

const long FrameMs = 16;

//! Sixty pieces: thirty of each sample name.
std::string sixtyPieces()
{
    std::string list = "Game.Config.Foods_Move = {";
    for (int i = 0; i < 60; ++i)
        list += i % 2 ? " 'Leek'," : " 'Carrot',";
    return list + " }\nGame.TimeLimit = 86400\n";
}

test::HeatStage& playing()
{
    test::HeatStage& stage = test::HeatStage::shared(true);
    if (stage.Manager->hasCurrentMinigame())
        return stage;
    // Quiet: the stage has no HUD, whose absence the frame logs.
    setGameLogSink([](const char*, void*) {}, nullptr);
    if (!stage.start("Boiling", sixtyPieces()))
        std::abort();
    auto* game = static_cast<Boiling*>(stage.game());
    for (int i = 0; i < 2000 && game->m_state != 2; ++i)
        stage.frame(FrameMs);
    if (game->m_state != 2 || game->m_units.size() != 60)
        std::abort();
    for (int i = 0; i < 100; ++i)
        stage.frame(FrameMs);
    return stage;
}

void BM_BoilingFrame(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    test::HeatStage& stage = playing();
    auto* game = static_cast<Boiling*>(stage.game());
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        // The score held below a win and nothing stuck: play goes on.
        game->m_boiler.m_boilScore = 5.f;
        game->m_boiler.m_stuck = false;
        if (stage.frame(FrameMs))
            std::abort();
        platform::gl.glFinish();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoilingFrame)->Unit(benchmark::kMicrosecond);

void BM_SoupSceneStillAnimateAndDraw(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    test::keepLargeBlocksOnTheHeap();
    test::HeatStage& stage = playing();
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        stage.animateAndDraw(FrameMs);
        platform::gl.glFinish();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoupSceneStillAnimateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
