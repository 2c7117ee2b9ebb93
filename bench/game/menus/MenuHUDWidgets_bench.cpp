// The HUD manager beside the same movies driven directly, drawing into a
// driver that draws nothing: one frame of five widgets (stopwatch, progress
// meter, feedback badge, pause button and countdown) with the progress meter
// gliding to a new value every second, against the same five sample movies
// updated, drawn and given the same meter calls straight through DavevuVA.
// Allocations per iteration are reported once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/SampleMenuLayer.h"
#include "bench/support/WarmRun.h"
#include "game/core/Application.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/Minigame.h"
#include "game/text/Localisation.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/as_value.h"

namespace
{

const char* const kMovies[] = {"gfx/2d/InGameMenu/Clock.S", "gfx/2d/InGameMenu/Progress.S",
                               "gfx/2d/InGameMenu/GameScore2.S", "gfx/2d/InGameMenu/IGM_ICON.S",
                               "gfx/2d/InGameMenu/Countdown.S"};

void BM_HUDFrameFiveWidgets(benchmark::State& state)
{
    bench::useSampleMenuLayer();
    Minigame game;
    MenuHUDWidgets hud;
    hud.initializeWidgetsForGame(&game);
    for (const auto& widget : std::vector<std::shared_ptr<HUDWidget>>{
             MenuHUDWidgets::s_stopwatch, MenuHUDWidgets::s_progress, MenuHUDWidgets::s_feedback,
             MenuHUDWidgets::s_igm, MenuHUDWidgets::s_countdown})
        hud.useCommonHUD(widget, nullptr);
    long step = 0;
    const auto frame = [&] {
        if (step++ % 60 == 0)
            MenuHUDWidgets::s_progress->setPercentMesureByHandred(static_cast<int>(step % 10000));
        hud.update(16);
        hud.draw();
    };
    bench::runWarm(state, frame);
    hud.unloadAllHuds();
    MenuHUDWidgets::resetStatics();
}
BENCHMARK(BM_HUDFrameFiveWidgets);

void BM_FiveHUDMoviesDirectly(benchmark::State& state)
{
    bench::useSampleMenuLayer();
    std::vector<std::unique_ptr<DavevuVA>> movies;
    for (const char* path : kMovies) {
        movies.push_back(std::make_unique<DavevuVA>());
        movies.back()->Load(path, nullptr);
        movies.back()->SetViewport(0, 0, 320, 480);
    }
    DavevuVA& progress = *movies[1];
    swfplayer::character* meter = progress.Find("PercentageMeter");
    long step = 0;
    int from = 0;
    int target = 0;
    int elapsed = 0;
    const auto frame = [&] {
        if (step++ % 60 == 0) {
            from = target;
            target = static_cast<int>(step % 10000);
            elapsed = 0;
        }
        for (auto& movie : movies)
            movie->Update(16, false);
        // The meter's glide, as the widget computes it.
        float t = static_cast<float>(elapsed) / static_cast<float>(HUDProgress::s_glideTime);
        if (t > 1.0f)
            t = 1.0f;
        elapsed = elapsed + 16 < HUDProgress::s_glideTime ? elapsed + 16 : HUDProgress::s_glideTime;
        const int value = static_cast<int>(t * static_cast<float>(target) +
                                           (1.0f - t) * static_cast<float>(from));
        const swfplayer::as_value text(utils::formatNumber(value, 2));
        progress.InvokeASCallback(meter, "setPercent", &text, 1);
        for (auto& movie : movies)
            movie->Render();
    };
    bench::runWarm(state, frame);
}
BENCHMARK(BM_FiveHUDMoviesDirectly);

} // namespace
