// One frame of the memorising game in play, as the hub and the game state
// run it: the mini-game manager steps the director (the game's listener
// checks every condiment, the pot and the spoon with a pick ray through the
// camera), the scene is animated and drawn; beside the scene animated and
// drawn alone, so the ratio shows what the game adds to a frame. The game
// is the sample kitchen of boxes, started through the manager and the
// loader and played past its memorising, with a time limit no run reaches.
// The null driver draws: the figure is the game's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/CountingAllocations.h"
#include "bench/support/WarmRun.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsStage.h"

namespace
{

const long FrameMs = 16;

//! One game in play for both measurements, so that they animate and draw
//! the very same nodes in the same memory.
test::StepsStage& playing()
{
    test::StepsStage& stage = test::StepsStage::shared();
    if (stage.Manager->hasCurrentMinigame())
        return stage;
    if (!stage.start("Memorize",
                     std::string(test::MemorizeConfig) + "Game.GameTime = 1000000000\n"))
        std::abort();
    auto* game = static_cast<Memorize*>(stage.Manager->m_Current.instance);
    for (int i = 0; i < 2000 && !game->started; ++i)
        stage.frame(FrameMs);
    if (!game->started)
        std::abort();
    // Warm: the listener's first frames and every container grown.
    for (int i = 0; i < 100; ++i)
        stage.frame(FrameMs);
    return stage;
}

void BM_MemorizeFrame(benchmark::State& state)
{
    test::StepsStage& stage = playing();
    bench::runWarm(
        state,
        [&] {
            if (stage.frame(FrameMs))
                std::abort();
        },
        0);
}
BENCHMARK(BM_MemorizeFrame)->Unit(benchmark::kMicrosecond);

void BM_RawSceneAnimateAndDraw(benchmark::State& state)
{
    test::StepsStage& stage = playing();
    bench::runWarm(state, [&] { stage.animateAndDraw(FrameMs); }, 0);
}
BENCHMARK(BM_RawSceneAnimateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
