/*
 * Gives each test private folders and freshly reset services, then puts the source path and
 * working directory back. SetUp makes the folders, saves the old paths, points the path globals at
 * the new ones, resets the services and last installs the log sink. TearDown resets the services
 * before it removes the sink, restores the paths and deletes the folders. In between, log lines
 * reach Log through record, and logged searches them.
 */
#include "tests/support/GameTest.h"

#include <cstring>
#include <filesystem>

#include <stdlib.h>

#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuTutorial.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/music/CSongListView.h"
#include "game/music/MPFunctions.h"
#include "game/save/DBObject.h"
#include "game/sound/AudioSession.h"
#include "game/sound/MP3SoundPlayer.h"
#include "game/sound/SoundEngine.h"

namespace test
{

namespace
{

void resetServices()
{
    // The song list lets go of its touch registration and font first.
    delete slist;
    // Null matters because SetUp and TearDown both come here: the next delete then does nothing
    // unless a test made a new list.
    slist = nullptr;
    CSongListView::resetTouchState();
    Application::GetInstance()->reset();
    MenuHUDWidgets::resetStatics();
    MenuTutorial::s_cb = nullptr;
    MenuTutorial::s_ud = nullptr;
    Minigame::m_GreatStringChanged = false;
    Minigame::m_GoodStringChanged = false;
    Minigame::m_BadStringChanged = false;
    MinigameManager::resetFactories();
    OrderedStepsHUD::install(nullptr);
    SPEED_ALLMIX = SPEED_RISEOBJ = 0.f;
    Memorize::s_MorphClock = 0;
    VerticalOrder::s_VerticalOrderPtr = nullptr;
    SoundEngine_Teardown();
    SoundEngine_SetDeviceOpener(nullptr, nullptr);
    DBObject::reset();
    MP_Initialize();
    MP_SetLibrary(nullptr);
    AudioSession::reset();
    MP3SoundPlayer::resetGlobals();
    setSystemVersion("3.0");
    resetShellState();
    resetStartFolder();
    canAutorotate = true;
    setGameLogLevel(GameLogLevel::Default);
    OrientationTimer = 0;
    viz::os::Timer::setRealTimeSource(nullptr);
    viz::os::Timer::reset();
}

} // namespace

void GameTest::SetUp()
{
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a mutable string.
    std::string pattern = ::testing::TempDir() + "cookgame_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = std::filesystem::canonical(pattern).string();
    // With an error code current_path does not throw; a failure leaves SavedWorkingDir empty,
    // which TearDown takes as nothing to return to.
    std::error_code ignored;
    SavedWorkingDir = std::filesystem::current_path(ignored).string();
    AppDir = Dir + "/app/";
    UserDir = Dir + "/user/";
    std::filesystem::create_directories(AppDir);
    // The size is that of SavedSourcePath, 1024 bytes, so g_SourcePath must be at least as large,
    // here and in TearDown.
    std::memcpy(SavedSourcePath, g_SourcePath, sizeof(SavedSourcePath));
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", AppDir.c_str());
    setUserDataPath(UserDir.c_str());
    resetServices();
    // Installed after the reset, so Log starts without lines the reset itself may write.
    setGameLogSink(record, this);
}

void GameTest::TearDown()
{
    resetServices();
    // The sink holds a raw pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    setGameLogSink(nullptr, nullptr);
    setUserDataPath(nullptr);
    std::memcpy(g_SourcePath, SavedSourcePath, sizeof(SavedSourcePath));
    // A device's file system may have moved into the application folder.
    std::error_code ignored;
    if (!SavedWorkingDir.empty())
        std::filesystem::current_path(SavedWorkingDir, ignored);
    std::filesystem::remove_all(Dir, ignored);
}

void GameTest::record(const char* text, void* user)
{
    static_cast<GameTest*>(user)->Log.push_back(text);
}

void GameTest::writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    test::writeFile(path, bytes);
}

void GameTest::writeFile(const std::string& path, const std::string& text)
{
    test::writeFile(path, text);
}

bool GameTest::logged(const std::string& text) const
{
    for (const std::string& line : Log) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace test
