// The shell on the sample content written next to cookgame: a headless
// start-up from the view's creation to the first frame drawn with the main
// menu on top, and one main-menu frame through the hub (display tick, frame
// time, updatables, menu manager drawing) beside the same menu's DavevuVA
// advanced and drawn directly. Frames report the C heap allocations each
// makes once warm, and how many of them the OpenGL driver makes itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/save/GameSetting.h"
#include "platform/gl/GLDispatch.h"
#include "swf/base/bq_file.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/player.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLTest.h"
#include "tests/support/MovieFiles.h"

namespace
{

const std::string GameDir = COOKGAME_DIR;

viz::u32 s_now = 0;

viz::u32 frameClock()
{
    return s_now;
}

// The player opens its files below the content folder of the game's
// directory, as the game itself does beside its executable.
swfplayer::bq_file* contentOpener(const char* path)
{
    std::FILE* file = std::fopen((GameDir + "/data2/" + path).c_str(), "rb");
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return test::MovieFiles::open(bytes);
}

//! The game started on the shared headless view, as cookgame starts it.
struct SGame
{
    SGame()
    {
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/", GameDir.c_str());
        setUserDataPath((GameDir + "/bench-user/").c_str());
        setenv("LANGUAGE", "en", 1);
        s_now = 0;
        viz::os::Timer::setRealTimeSource(frameClock);
        View = std::make_unique<EAGLView>(test::GLTest::sharedView());
        View->initWithCoder();
        // The menu layer is set up first so that the content opener stays.
        initializeMenuLayer(View->device()->getVideoDriver());
        swfplayer::register_file_opener_callback(contentOpener);
        Delegate = std::make_unique<GameNameHereAppDelegate>(View.get());
        Delegate->applicationDidFinishLaunching();
    }

    ~SGame()
    {
        Delegate->applicationWillTerminate();
        Application::GetInstance()->reset();
        DavevuVA::Finalize();
        setSwfTextureDriver(nullptr);
        View->releaseDevice();
        Delegate.reset();
        View.reset();
        viz::os::Timer::setRealTimeSource(nullptr);
        viz::os::Timer::reset();
    }

    void tick()
    {
        s_now += 16;
        View->drawView();
    }

    bool onMainMenu() const
    {
        const MenuManager* menus = Application::GetInstance()->m_Menus;
        return menus && menus->isCurrentMenu("MainMenu");
    }

    //! Ticks until a frame has been drawn with the main menu on top.
    bool runToMainMenu()
    {
        for (int frame = 0; frame < 2000; ++frame) {
            const bool ready = onMainMenu();
            tick();
            if (ready)
                return true;
        }
        return false;
    }

    std::unique_ptr<EAGLView> View;
    std::unique_ptr<GameNameHereAppDelegate> Delegate;
};

void finishGL()
{
    uint8_t pixel[4];
    platform::gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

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
        frames = static_cast<int>(s_now / 16);
        finishGL();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond)->Iterations(3);

//! Warms the frame up for a second of frames, then times it with the GL
//! work finished, counting the allocations it makes.
template <typename Frame> void timeFrames(benchmark::State& state, Frame frame)
{
    for (int i = 0; i < 60; ++i)
        frame();
    bench::findDriverCode();
    const long before = bench::Allocations.load();
    const long driverBefore = bench::DriverAllocations.load();
    for (auto _ : state) {
        frame();
        finishGL();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = (bench::Allocations.load() - before) / frames;
    state.counters["GL driver allocs/frame"] =
        (bench::DriverAllocations.load() - driverBefore) / frames;
}

void BM_MainMenuFrameThroughTheHub(benchmark::State& state)
{
    const std::unique_ptr<SGame> game = gameOnMainMenu(state);
    if (!game)
        return;
    timeFrames(state, [&] { game->tick(); });
}
BENCHMARK(BM_MainMenuFrameThroughTheHub)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrameDavevuVADirectly(benchmark::State& state)
{
    const std::unique_ptr<SGame> game = gameOnMainMenu(state);
    if (!game)
        return;
    std::shared_ptr<DavevuVA> fx = Application::GetInstance()->m_Menus->currentMenu()->getFx();
    viz::video::IVideoDriver* driver = game->View->device()->getVideoDriver();
    timeFrames(state, [&] {
        s_now += 16;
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
