// Drives the menu manager over the sample menus as the game does: queued
// menu operations, FS commands with arbitrary arguments on the menus on top,
// touches and frames, dialogs, unregistering, texture dropping and the
// loader's rebuild, while one menu's movie is replaced by arbitrary bytes.
// Scripts run under an instruction budget.
//
// Input: byte 0 picks the menu whose movie is the input's tail, byte 1 the
// length of the operation bytes that follow; the tail is the movie (the
// sample stays when it is empty).
#include "tests/fuzz/FuzzTarget.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/action_buffer.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/SampleMovies.h"

namespace
{

// An operation byte picks a name by its index here, modulo the count. The seeds rely on the order:
// 4 is CareerMode, 12 StartLevel, 17 StartRecipe, 21 StartToLoad and 32 ChangeLang. New names
// belong at the end, though even there a longer table changes what bytes at or above the old count
// select.
const char* const kCommands[] = {"lock",
                                 "unlock",
                                 "playsound",
                                 "Skip",
                                 "CareerMode",
                                 "InstantPlay",
                                 "RecipeBook",
                                 "Option",
                                 "Info",
                                 "KIV",
                                 "KestruneLive",
                                 "debug",
                                 "StartLevel",
                                 "GetTitle",
                                 "ChangeTexture",
                                 "Back",
                                 "lastFocus",
                                 "StartRecipe",
                                 "ChangeRecipeIcon",
                                 "ChangeIcon",
                                 "ChangeIconFor",
                                 "StartToLoad",
                                 "ReadyToGo",
                                 "confirmYes",
                                 "confirmNo",
                                 "end",
                                 "profileReset",
                                 "Language",
                                 "turnOnTutorials",
                                 "turnOffTutorials",
                                 "turnOnReorient",
                                 "turnOffReorient",
                                 "ChangeLang",
                                 "About",
                                 "Trophies",
                                 "Twitter",
                                 "skip",
                                 "playAchievement",
                                 "playFinalSound",
                                 "tryagain",
                                 "closeIGM",
                                 "confirm",
                                 "setVolumes",
                                 "IGM_option",
                                 "exit_IGM_option",
                                 "tuto",
                                 "GameMusic_Open",
                                 "GameMusic_AllSongs",
                                 "GameMusic_Artist",
                                 "GameMusic_Album",
                                 "GameMusic_PressButtonOnbar",
                                 "GameMusic_Play",
                                 "GameMusic_Pause",
                                 "GameMusic_Speed",
                                 "GameMusic_Rewinder",
                                 "GameMusic_Close",
                                 "preparePage",
                                 "finishPage",
                                 "finishNextPageTitle",
                                 "Alphabet",
                                 "EnterAlphaBet",
                                 "LeaveAlphaBet",
                                 "startRecipe",
                                 "activeIcon",
                                 "Next"};
const size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

// Runs at process exit and finds the folder through g_SourcePath, which must still name it then.
// The error code form of remove_all reports a failure there instead of throwing during exit.
void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::string(g_SourcePath), ignored);
}

//! The sample movies by registry path, as contentbuilder writes them.
std::map<std::string, std::vector<uint8_t>>& samples()
{
    // Empty until setUp fills it. Each run later takes from it the original of the movie it
    // replaced.
    static std::map<std::string, std::vector<uint8_t>> movies;
    return movies;
}

// Builds the game's surroundings once and hands back the same files on later calls, so inputs
// share the levels, settings and services made here. The objects are never freed, which keeps them
// valid until the process ends.
test::MovieFiles& setUp()
{
    static test::MovieFiles* files = nullptr;
    if (files)
        return *files;
    std::string pattern = ::testing::TempDir() + "menu_manager_fuzz_XXXXXX";
    // mkdtemp fills in the X characters of the pattern in place, giving each process its own
    // folder. When that fails a fixed folder serves instead. The slash is added because the paths
    // below are made by plain joining.
    const std::string dir = (mkdtemp(pattern.data()) ? pattern : "/tmp/menu_manager_fuzz") + "/";
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", dir.c_str());
    setUserDataPath((dir + "user/").c_str());
    std::filesystem::create_directories(dir + "user");
    std::atexit(removeFolder);
    setGameLogSink([](const char*, void*) {}, nullptr);
    std::freopen("/dev/null", "w", stdout);

    static test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
    driver->Recording = false;
    initializeMenuLayer(driver);
    files = new test::MovieFiles();
    files->useSans();
    samples() = test::sampleMovies(VIZ_SOURCE_DIR);
    for (const auto& sample : samples())
        files->add(sample.first, sample.second);

    Application* hub = Application::GetInstance();
    hub->m_Settings = new GameSetting();
    hub->m_Settings->open();
    hub->m_Levels = new Levels();
    // The seeds name what is registered here: StartLevel is sent Level_1, StartRecipe is sent
    // Omelette, and StartToLoad is sent Cut@Omelette, which also uses the minigame added below.
    // Renaming one of these means changing the seed bytes and their length bytes too.
    for (int n = 1; n <= 3; ++n) {
        LevelInformation level;
        level.number = n;
        level.name = "Level_" + std::to_string(n);
        level.title = "LC_MENU_CAREER";
        level.music = "M_MAP";
        level.recipes = {"Omelette", "Pancakes"};
        hub->m_Levels->appendLevel(level);
    }
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = new MinigameManager();
    MinigameInformation game;
    game.name = "Cut";
    game.icon = "Game_Cut.tga";
    hub->m_Minigames->m_AllMinigames.push_back(game);
    hub->m_Loader = new Loader();
    hub->m_SoundPlayer = new test::RecordingSoundPlayer();
    hub->m_TouchScreen = new TouchScreenBase();
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    return *files;
}

//! Reads the operation bytes in turn; 0 past their end.
struct SCursor
{
    const uint8_t* At;
    const uint8_t* End;
    bool more() const { return At < End; }
    // Running out is no error: an operation cut off in the middle gets zeros for its remaining
    // arguments.
    uint8_t next() { return At < End ? *At++ : 0; }
    // The first byte gives the length modulo 80, so a text has at most 79 characters: 7 asks for
    // 7, and 200 asks for 40. It comes out shorter when the operation bytes end first, and it may
    // hold zero bytes, which end it early for callers that take c_str().
    std::string text()
    {
        const size_t length = next() % 80;
        std::string out;
        while (out.size() < length && more())
            out += static_cast<char>(next());
        return out;
    }
};

// The modulo makes any byte a valid row, which needs at least one registration. Which menu a byte
// means depends on the order and number of the rows, so adding a menu can shift what existing
// inputs do.
const char* menuName(uint8_t index)
{
    const auto& rows = MenuManager::registrations();
    return rows[index % rows.size()].name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both header bytes are needed, and the subtraction of 2 below would wrap around on a shorter
    // input.
    if (size < 2)
        return 0;
    test::MovieFiles& files = setUp();
    const auto& rows = MenuManager::registrations();
    // Kept as a copy, since the path is needed again at the end to put the sample back.
    const std::string replaced = rows[data[0] % rows.size()].path;
    // The length byte is capped by what is really there. With 10 bytes and a length of 6, bytes 2
    // to 7 are operations and 8 to 9 the movie; with a length of 200 all 8 are operations and no
    // movie is replaced.
    const size_t opBytes = std::min<size_t>(data[1], size - 2);
    if (size > 2 + opBytes)
        files.add(replaced, std::vector<uint8_t>(data + 2 + opBytes, data + size));
    // Set before the first menu can load, so that an endless loop in the replaced movie ends. The
    // last lines of the run set it back to -1.
    swfplayer::action_buffer::set_instruction_budget(20000);

    Application* hub = Application::GetInstance();
    MenuManager* menus = new MenuManager();
    hub->m_Menus = menus;
    SCursor in{data + 2, data + 2 + opBytes};
    // A made-up clock in milliseconds. Only frames move it on, so touches between two frames carry
    // the same time and an input plays the same way each time.
    long now = 1000;
    // One turn of the game loop: touch state first, then the gestures, then the menus that are
    // updated and drawn with it. The two postUpdate calls close the turn and have to stay behind
    // the menus, which would otherwise run after the input's end-of-frame step.
    const auto frame = [&](long ms) {
        now += ms;
        hub->m_TouchScreen->update(ms);
        DefaultTouchGesture.update(ms);
        menus->update(ms);
        menus->draw();
        hub->m_TouchScreen->postUpdate();
        DefaultTouchGesture.postUpdate();
    };
    // An operation can be a single byte, so 255 bytes could ask for 255 of them; the cap of 200
    // bounds the time one input takes.
    for (int steps = 0; in.more() && steps < 200; ++steps) {
        const uint8_t op = in.next();
        switch (op % 16) {
        case 0:
            menus->pushMenu(menuName(in.next()));
            break;
        case 1:
            // The pointer carries just a number, 0, 1 or 2, and 0 arrives as null.
            menus->popMenu(reinterpret_cast<void*>(static_cast<intptr_t>(in.next() % 3)), 0);
            break;
        case 2:
            menus->switchMenu(menuName(in.next()));
            break;
        case 3:
            menus->rollbackTo(menuName(in.next()));
            break;
        case 4:
            menus->popAllMenus();
            break;
        case 5:
            menus->pushPopupMenu(menuName(in.next()), in.next() & 1);
            break;
        case 6:
            menus->popPopupMenu();
            break;
        case 7:
            menus->notifyLanguagePackChanged();
            break;
        case 8: {
            // The bytes are the command, the text's length, the text and, only while a popup is
            // open, one more that chooses between popup and current menu. Without a popup that
            // last byte is left to be read as the next operation, so the same bytes can mean
            // different things in different states.
            const char* command = kCommands[in.next() % kCommandCount];
            const std::string argument = in.text();
            MenuBase* target = menus->currentMenu();
            if (!menus->popups().empty() && (in.next() & 1))
                target = menus->menus()[menus->popups().back()].menu.get();
            // With no menu open there is no target, and the command is dropped after its bytes
            // were read.
            if (target)
                target->OnFSCommand(command, argument.c_str());
            break;
        }
        case 9: {
            STTouch touch;
            // Two fingers, three phases, and even coordinates from 0 to 510, as one byte alone
            // would stop at 255. The bytes 1, 0, 200, 60 give touch 2 in phase 0 at 400, 120.
            // Nothing keeps the phases in a sensible order, so a release may come without a press.
            touch.touchId = 1 + in.next() % 2;
            touch.phase = in.next() % 3;
            touch.x = in.next() * 2;
            touch.y = in.next() * 2;
            hub->m_TouchScreen->consume(&touch, now);
            break;
        }
        case 10:
            frame(in.next());
            break;
        case 11:
            MenuPopupMenu::showConfirmDialogBox(in.text().c_str(), nullptr, nullptr, nullptr,
                                                in.next() & 1);
            break;
        case 12:
            menus->unregisterMenu(menuName(in.next()));
            break;
        case 13:
            menus->unloadAllMenuTextures(1 + in.next() % 4);
            break;
        case 14: {
            // The loader is emptied of earlier steps, filled by the manager and run to its end
            // within this one operation, so no other operation falls between two loading steps.
            hub->m_Loader->initLoader();
            menus->setupMenuLoader(1 + in.next() % 4, hub->m_Loader, in.next() & 1);
            while (hub->m_Loader->hasNext())
                hub->m_Loader->advance();
            break;
        }
        default:
            // Reached by remainder 15 alone, the one value the cases above leave over.
            menus->preloadAllRegisteredMenus(1 + in.next() % 4);
            break;
        }
    }
    // Menu operations are queued, so one last frame gives those asked for by the final bytes a
    // chance to run before the manager goes.
    frame(16);

    // The manager goes while the hub still points at it, and the pointer is cleared straight
    // after. The calls below reset state that outlives the manager; without them one input would
    // colour the next, and a failure might not repeat when its input is run alone.
    delete menus;
    hub->m_Menus = nullptr;
    MenuCursorUpdater::detachAll();
    hub->m_TouchScreen->cancelAll();
    DefaultTouchGesture.reset();
    resetCheatState();
    MenuPopupMenu::m_confirm_tag = MenuPopupMenu::s_tagNo;
    MenuManager::resetDrawMark();
    DavevuVA::m_inCancel = false;
    swfplayer::action_buffer::set_instruction_budget(-1);
    auto sample = samples().find(replaced);
    if (sample != samples().end())
        files.add(replaced, sample->second);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // The samples are read further down, and may be asked for before any input has run.
    setUp();
    // The career's road: switch to the main menu, CareerMode, frames, a
    // drag of the level strip, StartLevel, StartRecipe, GetTitle, Back with
    // a dialog answered, Options and a language change.
    const std::vector<uint8_t> road = {
        2,   2,   10,  16,  8,   4,   0,   10,  16,  9,   1,   0,   200, 60,  10,  16,  9,   1,
        2,   100, 60,  10,  16,  9,   1,   1,   100, 60,  10,  16,  8,   12,  7,   'L', 'e', 'v',
        'e', 'l', '_', '1', 10,  16,  8,   17,  8,   'O', 'm', 'e', 'l', 'e', 't', 't', 'e', 10,
        16,  8,   21,  12,  'C', 'u', 't', '@', 'O', 'm', 'e', 'l', 'e', 't', 't', 'e', 8,   15,
        0,   10,  16,  8,   23,  0,   1,   8,   25,  0,   1,   10,  16,  3,   3,   10,  16,  8,
        7,   0,   10,  16,  8,   32,  2,   'X', 'X', 10,  16,  13,  0,   14,  0,   1,   10,  16};
    // Row 4 is the menu to replace, and the length byte covers the whole road, so no movie bytes
    // remain and the sample is used. The road must stay within 255 bytes to fit that length.
    std::vector<uint8_t> seed = {4, static_cast<uint8_t>(road.size())};
    seed.insert(seed.end(), road.begin(), road.end());
    std::vector<std::vector<uint8_t>> seeds = {seed};
    // The same road with the level menu's movie cut short, and with no movie.
    const std::vector<uint8_t>& level = samples()["gfx/2d/Menu/LevelMenu2.S"];
    std::vector<uint8_t> cut = seed;
    // Bytes after the road become the movie, here the first half of the sample, so loading meets a
    // file that ends too soon.
    cut.insert(cut.end(), level.begin(), level.begin() + level.size() / 2);
    seeds.push_back(cut);
    std::vector<uint8_t> popup = {18, 6, 11, 3, 'a', 'b', 'c', 1, 10, 16};
    popup.push_back('F');
    seeds.push_back(popup);
    return seeds;
}
