// One frame of the cutting game with 20 thrown slices in its 2-D world, as
// the game state runs it: the game steps its world and checks its thrown
// pieces, then the scene is animated and drawn; beside the world stepping
// the same bodies alone and the scene animated and drawn alone, so the
// ratio shows what the game adds. The game is the sample knife and board
// with an ingredient of 24 slices, started through the manager and the
// loader; ten strokes of two slices each throw the 20 pieces. The game's
// clock stands still, so the pieces stay in the world as bodies that move.
// The null driver draws: the figure is the game's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "game/minigame/Cut/CSliceStuffUnit.h"
#include "game/minigame/Cut/Cut.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/StepsStage.h"

namespace
{

const long FrameMs = 16;
const int Slices = 24;
const int Thrown = 20;

//! The long ingredient: Slices slices 2 wide along x, centred on the origin.
std::string longIngredient()
{
    std::string text = "colour long 240 130 30\nnode Long\n";
    for (int i = 0; i < Slices; ++i) {
        const std::string name = "slice_" + std::to_string(i);
        text += "node " + name + " parent Long at " + std::to_string(2 * i - (Slices - 1)) +
                " 0 0\nbox " + name + " 1.8 4 4 at 0 -2 2 colour long\n";
    }
    return text;
}

Cut* cutting()
{
    test::StepsStage& stage = test::StepsStage::shared();
    if (stage.Manager->hasCurrentMinigame())
        return static_cast<Cut*>(stage.Manager->m_Current.instance);
    std::vector<test::SStepsObject> objects;
    for (const char* scene : {"Cut/Knife", "Cut/Board", "Cut/Result0"})
        objects.push_back(test::sceneOfSource(
            scene,
            test::treeFile(VIZ_SOURCE_DIR, std::string("content/scenes/") + scene + ".scene")));
    objects.push_back(test::sceneOfSource("Bench/Long", longIngredient()));
    stage.addGame("Cut", Cut::create, objects);
    const std::string text =
        test::treeFile(VIZ_SOURCE_DIR, "content/data2/RecipeAndMinigameScripts/minigames/"
                                       "Cut_Play.L") +
        "\nGame.Position = \"WorkTop\"\nGame.TimeLimit = 1000000\n"
        "Game.Config = { Stuff_0 = { PreSlicedStuff = 'data/gfx/3d/Bench/Long.bdae',\n"
        "  INGREDIENT_COUNT = 1, CutRlt_0 = 'data/gfx/3d/Cut/Result0.bdae' } }\n";
    if (!stage.start("Cut", text))
        std::abort();
    auto* game = static_cast<Cut*>(stage.Manager->m_Current.instance);
    // Play starts and the unit slides onto the board: the knife blinks.
    for (int i = 0; i < 2000 && game->m_nState != 2; ++i)
        stage.frame(FrameMs);
    Cut::CSliceStuffUnit* unit = game->m_allStuffs.current();
    if (game->m_nState != 2 || !unit)
        std::abort();
    unit->InitSelf(game, false);
    // Each stroke at the second slice of what is left throws the first two.
    for (int k = 0; k < Thrown; k += 2) {
        const float x = static_cast<float>(2 * (k + 1) - (Slices - 1));
        if (!unit->CutSlice(viz::core::vector3df(x, 0.f, 10.f), viz::core::vector3df(x, 0.f, 0.f),
                            game))
            std::abort();
    }
    game->m_nState = 5;
    // Warm: every container of the world and the scene grown.
    for (int i = 0; i < 100; ++i) {
        game->update(FrameMs);
        stage.animateAndDraw(FrameMs);
    }
    return game;
}

template <class Step> void measure(benchmark::State& state, Step step)
{
    const long before = bench::Allocations.load();
    for (auto _ : state)
        step();
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}

void BM_CutFrameWith20Thrown(benchmark::State& state)
{
    Cut* game = cutting();
    test::StepsStage& stage = test::StepsStage::shared();
    measure(state, [&] {
        if (game->update(FrameMs))
            std::abort();
        stage.animateAndDraw(FrameMs);
    });
}
BENCHMARK(BM_CutFrameWith20Thrown)->Unit(benchmark::kMicrosecond);

void BM_Phys2DWorldSameBodies(benchmark::State& state)
{
    Cut* game = cutting();
    measure(state, [&] { game->m_physWorld.update(FrameMs); });
}
BENCHMARK(BM_Phys2DWorldSameBodies)->Unit(benchmark::kMicrosecond);

void BM_RawSceneAnimateAndDraw(benchmark::State& state)
{
    cutting();
    test::StepsStage& stage = test::StepsStage::shared();
    measure(state, [&] { stage.animateAndDraw(FrameMs); });
}
BENCHMARK(BM_RawSceneAnimateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
