// The menu manager beside the menu layer doing the same work on the same
// sample movies (written from content/movies as contentbuilder writes them),
// drawing into a driver that draws nothing:
// - building every menu of loading group 1 with its textures, and unloading
//   them, beside loading and unloading the same movies with DavevuVA alone;
// - one frame of the level menu while a finger drags its strip (the touch
//   dispatched, the gesture read, the strip moved through the movie's
//   functions, the movie updated and drawn) beside the same cursor update,
//   ActionScript calls, update and draw made straight on the movie.
// No sound player: the button sounds cost nothing on either side. Allocations
// per iteration are reported once warm.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/SampleMenuLayer.h"
#include "bench/support/WarmRun.h"
#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/MinigameManager.h"
#include "game/text/Localisation.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/as_value.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/SampleMovies.h"
#include "tools/content/MovieDescription.h"

namespace
{

//! Hears every event and does nothing with it, as a menu that plays no
//! sound.
class Listener : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
};

//! The layer, the sample movies and the hub's career set up once.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::useSampleMenuLayer();
    Application* hub = Application::GetInstance();
    hub->m_Levels = new Levels();
    for (int n = 1; n <= 5; ++n) {
        LevelInformation level;
        level.number = n;
        level.name = "Level_" + std::to_string(n);
        hub->m_Levels->appendLevel(level);
    }
    hub->m_Minigames = new MinigameManager();
    hub->m_TouchScreen = new TouchScreenBase();
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
}

//! The group-1 movies that exist among the samples.
std::vector<std::string> groupOnePaths()
{
    std::vector<std::string> paths;
    for (const MenuManager::Registration& r : MenuManager::registrations()) {
        DavevuVA probe;
        if ((r.group & 1) && probe.Load(r.path, nullptr))
            paths.push_back(r.path);
    }
    return paths;
}

void BM_BuildGroupOneMenus(benchmark::State& state)
{
    setUp();
    MenuManager menus;
    for (auto _ : state) {
        menus.preloadAllRegisteredMenus(1);
        menus.unloadAllMenus(1);
        menus.unloadAllMenus(3);
    }
}
BENCHMARK(BM_BuildGroupOneMenus)->Unit(benchmark::kMicrosecond);

void BM_LoadGroupOneMoviesAlone(benchmark::State& state)
{
    setUp();
    const std::vector<std::string> paths = groupOnePaths();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            DavevuVA movie;
            movie.Load(path.c_str(), nullptr);
            movie.SetViewport(0, 0, 320, 480);
        }
    }
    state.counters["movies"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_LoadGroupOneMoviesAlone)->Unit(benchmark::kMicrosecond);

//! The strip's finger position in a sweep of the given frame.
int fingerX(long step)
{
    const int phase = static_cast<int>(step % 200);
    return 100 + (phase < 100 ? phase : 200 - phase);
}

void BM_LevelMenuFrameWhileDragging(benchmark::State& state)
{
    setUp();
    Application* hub = Application::GetInstance();
    MenuManager menus;
    menus.switchMenu("LevelMenu");
    menus.update(16);
    STTouch touch;
    touch.touchId = 1;
    touch.phase = 0;
    touch.x = 100;
    touch.y = 300;
    hub->m_TouchScreen->consume(&touch, 0);
    touch.phase = 2;
    long step = 0;
    const auto frame = [&] {
        touch.x = fingerX(step++);
        hub->m_TouchScreen->consume(&touch, step * 16);
        hub->m_TouchScreen->update(16);
        DefaultTouchGesture.update(16);
        menus.update(16);
        menus.draw();
        hub->m_TouchScreen->postUpdate();
        DefaultTouchGesture.postUpdate();
    };
    bench::runWarm(state, frame);
    touch.phase = 1;
    hub->m_TouchScreen->consume(&touch, step * 16);
    DefaultTouchGesture.reset();
}
BENCHMARK(BM_LevelMenuFrameWhileDragging);

void BM_LevelMenuFrameStraightOnTheMovie(benchmark::State& state)
{
    setUp();
    DavevuVA movie;
    movie.Load("gfx/2d/Menu/LevelMenu2.S", nullptr);
    movie.SetViewport(0, 0, 320, 480);
    Listener listener;
    movie.SetEventListener(&listener);
    swfplayer::character* clip = movie.Find("LevelMenu");
    // The state the level menu's attach leaves: the same calls.
    const auto call = [&](const char* function, std::vector<swfplayer::as_value> arguments) {
        movie.InvokeASCallback(clip, function, arguments.data(),
                               static_cast<int>(arguments.size()));
    };
    // The localisation pass and the glyph preloading the menu's attach runs.
    utils::processL10N(&movie, nullptr, nullptr);
    call("onAttach", {});
    call("setForRunning", {});
    call("clearLevels", {});
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "Level_" + std::to_string(n);
        call("addLevel", {swfplayer::as_value(name.c_str())});
        call("lockIcon", {swfplayer::as_value(n - 1), swfplayer::as_value(n > 1)});
    }
    call("setTitle", {swfplayer::as_value(""), swfplayer::as_value("LC_MENU_LOCK_MESSAGE")});
    movie.PreloadGlyphs(nullptr);
    DavevuVA::Cursor cursor;
    cursor.pressed = 1;
    long step = 0;
    const auto frame = [&] {
        const int x = fingerX(step++);
        cursor.x = static_cast<float>(x);
        cursor.y = 300.0f;
        movie.UpdateCursor(cursor, 0);
        const swfplayer::as_value arrow(3);
        movie.InvokeASCallback(clip, "showArrow", &arrow, 1);
        const swfplayer::as_value position(static_cast<float>(240 + x - 100));
        movie.InvokeASCallback(clip, "setIconsPosx", &position, 1);
        movie.Update(16, false);
        movie.Render();
    };
    bench::runWarm(state, frame);
}
BENCHMARK(BM_LevelMenuFrameStraightOnTheMovie);

} // namespace
