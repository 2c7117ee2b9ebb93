// One frame of the blender game with 30 ingredients swirling in the bowl:
// the game's rules, the swirl, tumble, lift and radius of every ingredient,
// the liquid, sediment and bubbles, then the scene animated and drawn;
// beside the scene animated and drawn alone, so the ratio shows what the
// game adds to a frame. The null driver draws: the figure is the game's own
// work.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/CountingAllocations.h"
#include "bench/support/WarmRun.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/GameLog.h"
#include "game/minigame/Mixing/Mixing.h"
#include "tests/support/PrepStage.h"

namespace
{

const long FrameMs = 16;

test::PrepStage& playing()
{
    test::PrepStage& stage = test::PrepStage::shared();
    if (stage.Game)
        return stage;
    // The stage has no HUD movies: the frame's notes of them stay unwritten.
    setGameLogSink([](const char*, void*) {}, nullptr);
    stage.enter();
    if (!stage.start(4, "Game.Config.Foods.a.num = 30\n"
                        "Game.Settings.CompleteTime = 1e9\nGame.Settings.TimeLimit = 1e6\n"))
        std::abort();
    auto* game = static_cast<Mixing*>(stage.Game.get());
    for (Mixing::MixingFood& food : game->foods)
        food.object->getRootNode()->setVisible(true);
    game->setFoodToAnchor();
    game->mixerState = Mixing::Ready;
    game->buttonListener.buttonDown = true;
    // Warm: spun up into the red zone and every container grown.
    for (int i = 0; i < 200; ++i)
        stage.frame(FrameMs);
    if (game->foods.size() != 30 || game->mixerState < Mixing::SpinUp)
        std::abort();
    return stage;
}

void BM_MixingFrame(benchmark::State& state)
{
    test::PrepStage& stage = playing();
    bench::runWarm(
        state,
        [&] {
            if (stage.frame(FrameMs))
                std::abort();
        },
        0);
}
BENCHMARK(BM_MixingFrame)->Unit(benchmark::kMicrosecond);

void BM_MixingRawSceneAnimateAndDraw(benchmark::State& state)
{
    test::PrepStage& stage = playing();
    bench::runWarm(state, [&] { stage.animateAndDraw(FrameMs); }, 0);
}
BENCHMARK(BM_MixingRawSceneAnimateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
