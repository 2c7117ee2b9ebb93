/*
 * Starts the game inside the test process, drives it frame by frame and shuts it down again. The
 * constructor sets paths, language and clock before it creates the view and the delegate, since
 * start-up may read them. The clock and content folder are shared by the whole process, so only
 * one SampleGame should exist at a time.
 */
#include "tests/support/SampleGame.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/player.h"
#include "tests/support/GLTest.h"
#include "tests/support/MovieFiles.h"

namespace test
{

unsigned SampleGame::Now = 0;

namespace
{

// Kept at file scope because the opener is passed as a plain function, with no argument to carry
// the folder.
std::string ContentDir;

viz::u32 frameClock()
{
    return SampleGame::Now;
}

// The player opens its files below the content folder of the game's
// directory, as the game itself does beside its executable.
swfplayer::bq_file* contentOpener(const char* path)
{
    std::FILE* file = std::fopen((ContentDir + "data2/" + path).c_str(), "rb");
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return MovieFiles::open(bytes);
}

} // namespace

SampleGame::SampleGame(const std::string& applicationDir, const std::string& userDataDir)
{
    ContentDir = applicationDir + "/";
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", ContentDir.c_str());
    setUserDataPath(userDataDir.c_str());
    const char* language = std::getenv("LANGUAGE");
    // The flag tells an unset LANGUAGE from an empty one, so that the destructor knows whether to
    // restore or unset it.
    HadLanguage = language != nullptr;
    SavedLanguage = language ? language : "";
    setenv("LANGUAGE", "en", 1);
    Now = 0;
    // Installed before the view is created, so that the engine's start-up already runs on Now.
    viz::os::Timer::setRealTimeSource(frameClock);
    View = std::make_unique<EAGLView>(GLTest::sharedView());
    View->initWithCoder();
    // The menu layer is set up first so that the content opener stays.
    initializeMenuLayer(View->device()->getVideoDriver());
    swfplayer::register_file_opener_callback(contentOpener);
    Delegate = std::make_unique<GameNameHereAppDelegate>(View.get());
    Delegate->applicationDidFinishLaunching();
}

SampleGame::~SampleGame()
{
    // The order matters: the delegate and the application shut down while the view's device still
    // exists, and the real time source is removed once nothing of the game is left to read it.
    Delegate->applicationWillTerminate();
    Application::GetInstance()->reset();
    DavevuVA::Finalize();
    setSwfTextureDriver(nullptr);
    View->releaseDevice();
    Delegate.reset();
    View.reset();
    viz::os::Timer::setRealTimeSource(nullptr);
    viz::os::Timer::reset();
    if (HadLanguage)
        setenv("LANGUAGE", SavedLanguage.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

void SampleGame::tick()
{
    Now += 16;
    View->drawView();
}

void SampleGame::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}

bool SampleGame::onMainMenu() const
{
    const MenuManager* menus = Application::GetInstance()->m_Menus;
    return menus && menus->isCurrentMenu("MainMenu");
}

bool SampleGame::runToMainMenu()
{
    for (int frame = 0; frame < 2000; ++frame) {
        // Checked before the tick, so that true means a whole frame has run since the menu was
        // seen on top. The 2000 frames of 16 ms allow 32 seconds of game time.
        const bool ready = onMainMenu();
        tick();
        if (ready)
            return true;
    }
    return false;
}

} // namespace test
