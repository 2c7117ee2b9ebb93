// One frame of the pie-filling game with 60 berries landed on the pie, as
// the hub and the game state run it: the mini-game manager steps the
// director (the game's listener casts a pick ray for every piece), the
// scene is animated and drawn; beside the scene animated and drawn alone,
// so the ratio shows what the game adds to a frame. The berries are
// carried from their bowl and dropped near the pie's centre, overlapping,
// so the pie never fills; the time limit is one no run reaches. The null
// driver draws: the figure is the game's own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/support/CountingAllocations.h"
#include "bench/support/WarmRun.h"
#include "engine/scene/ISceneNode.h"
#include "game/minigame/FillingAndSeasoning/BowObject.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/FillingAndSeasoning/IngredientObject.h"
#include "game/minigame/FillingAndSeasoning/PieObject.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsStage.h"

using viz::core::vector3df;

namespace
{

const long FrameMs = 16;
const size_t Landed = 60;

void tap(test::StepsStage& stage, const vector3df& at)
{
    const auto p = stage.screenOf(at);
    stage.press(p.X, p.Y);
    stage.frame(FrameMs);
    stage.lift();
    stage.frame(FrameMs);
}

void frames(test::StepsStage& stage, int count)
{
    for (int i = 0; i < count; ++i)
        stage.frame(FrameMs);
}

//! One game in play with its berries landed, for both measurements, so that
//! they animate and draw the very same nodes in the same memory.
test::StepsStage& playing()
{
    test::StepsStage& stage = test::StepsStage::shared();
    if (stage.Manager->hasCurrentMinigame())
        return stage;
    if (!stage.start("FillingAndSeasoning",
                     std::string(test::FillingConfig) + "Game.GameTime = 1000000000\n"))
        std::abort();
    auto* game = static_cast<FillingAndSeasoning*>(stage.Manager->m_Current.instance);
    BowObject* berries = nullptr;
    BowObject* apples = nullptr;
    for (BowObject* bowl : game->bowls)
        (bowl->objectInBowl == "Berry" ? berries : apples) = bowl;
    if (!berries || !apples || game->pies.empty())
        std::abort();
    const vector3df bowl = berries->object->getTransformedBoundingBox(false).getCenter();
    const vector3df other = apples->object->getTransformedBoundingBox(false).getCenter();
    const vector3df pie = game->pies[0]->object->getTransformedBoundingBox(false).getCenter();
    // Two directions across the pie: between the bowls, and from them to it.
    const vector3df across = (bowl - other).normalize();
    const vector3df towards = (pie - (bowl + other) * .5f).normalize();
    // Taps on the bowl until play has begun and it hands out a berry; each
    // berry rises, is laid on the pie, then dropped by a short touch.
    for (int tries = 0; game->placed.size() < Landed && tries < 4000; ++tries) {
        const size_t before = game->ingredients.size();
        tap(stage, bowl);
        if (game->ingredients.size() == before) {
            frames(stage, 10);
            continue;
        }
        IngredientObject* piece = game->ingredients.back();
        frames(stage, 40);
        const double turn = 2.0 * M_PI * static_cast<double>(game->placed.size()) / 12.0;
        const vector3df at = pie + across * static_cast<float>(3.0 * std::cos(turn)) +
                             towards * static_cast<float>(3.0 * std::sin(turn));
        tap(stage, at);
        frames(stage, 20);
        if (piece->state == 3)
            tap(stage, piece->object->getTransformedBoundingBox(false).getCenter());
        frames(stage, 40);
    }
    if (game->placed.size() < Landed || game->done)
        std::abort();
    // Warm: every list grown.
    frames(stage, 100);
    return stage;
}

void BM_FillingFrameWith60Pieces(benchmark::State& state)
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
BENCHMARK(BM_FillingFrameWith60Pieces)->Unit(benchmark::kMicrosecond);

void BM_RawSceneAnimateAndDraw(benchmark::State& state)
{
    test::StepsStage& stage = playing();
    bench::runWarm(state, [&] { stage.animateAndDraw(FrameMs); }, 0);
}
BENCHMARK(BM_RawSceneAnimateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
