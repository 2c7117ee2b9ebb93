// Drives the HUD over the sample HUD movies as a mini-game does: common and
// named widgets added and removed, the masks shown, hidden, saved and
// restored, frames and drawing, the widgets' own calls with arbitrary
// values, the button's FS commands and touches, and set-up and tear-down.
//
// Input: a string of operations, each a byte and the bytes it reads.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/Minigame.h"
#include "swf/script/action_buffer.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/SampleMovies.h"

namespace
{

// The picks below take a byte modulo 6 here and modulo 4 for kCommands, so a name added to either
// table is reached only once its modulus grows too.
const char* const kNames[] = {"StopWatch", "PercentageMeter", "GameScore", "count", "IGM", "Lid"};
const char* const kCommands[] = {"openIGM", "openMusic", "lock", "other"};

// Done once per process: the driver, movies, sound player and touch screen made here are never
// freed and serve every later input, so whatever a run changes in them must be undone at its end.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setGameLogSink([](const char*, void*) {}, nullptr);
    std::freopen("/dev/null", "w", stdout);
    static test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
    driver->Recording = false;
    initializeMenuLayer(driver);
    static test::MovieFiles* files = new test::MovieFiles();
    files->useSans();
    // rfind with position 0 tests for a prefix, so only movies under that folder are added.
    for (const auto& sample : test::sampleMovies(VIZ_SOURCE_DIR)) {
        if (sample.first.rfind("gfx/2d/InGameMenu/", 0) == 0)
            files->add(sample.first, sample.second);
    }
    Application* hub = Application::GetInstance();
    hub->m_SoundPlayer = new test::RecordingSoundPlayer();
    hub->m_TouchScreen = new TouchScreenBase();
}

// Walks the input without owning it. Reads past the end give 0 instead of failing, so an operation
// cut short still runs, with zeros for its missing operands.
struct SCursor
{
    const uint8_t* At;
    const uint8_t* End;
    bool more() const { return At < End; }
    uint8_t next() { return At < End ? *At++ : 0; }
    // The result lies between -32768 and 32767; with the input used up both bytes are 0 and it is
    // -32768.
    int32_t number() { return static_cast<int32_t>(next() << 8 | next()) - 32768; }
    // A length byte, taken modulo 40, then that many characters or as many as are left: 3, 'H',
    // 'o', 't' gives "Hot". A zero byte may be among them, and callers passing c_str() then hand
    // over only the part before it.
    std::string text()
    {
        const size_t length = next() % 40;
        std::string out;
        while (out.size() < length && more())
            out += static_cast<char>(next());
        return out;
    }
};

// A remainder of 6 gives null on purpose of the default case, and a static not set at the moment
// is null as well, so adding and removing are also tried with no widget.
std::shared_ptr<HUDWidget> common(uint8_t which)
{
    switch (which % 7) {
    case 0:
        return MenuHUDWidgets::s_stopwatch;
    case 1:
        return MenuHUDWidgets::s_progress;
    case 2:
        return MenuHUDWidgets::s_feedback;
    case 3:
        return MenuHUDWidgets::s_igm;
    case 4:
        return MenuHUDWidgets::s_countdown;
    case 5:
        return MenuHUDWidgets::s_arrow;
    default:
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    // Bounds the movies' scripts, so a looping one cannot hang the run; set for each input because
    // the end of the run puts back -1.
    swfplayer::action_buffer::set_instruction_budget(20000);
    Application* hub = Application::GetInstance();
    MenuManager* menus = new MenuManager();
    hub->m_Menus = menus;
    Minigame* game = new Minigame();
    MenuHUDWidgets* hud = new MenuHUDWidgets();
    SCursor in{data, data + size};
    long now = 1000;
    // At most 300 operations are played, which bounds the time a long input takes.
    for (int steps = 0; in.more() && steps < 300; ++steps) {
        switch (in.next() % 18) {
        case 0:
            hud->initializeWidgetsForGame(game);
            break;
        case 1:
            hud->addWidgetToGame(kNames[in.next() % 6], nullptr);
            break;
        case 2:
            hud->useCommonHUD(common(in.next()), nullptr);
            // Runs whichever widget was just asked for, as long as s_igm is set; detachAll at the
            // end undoes it.
            if (MenuHUDWidgets::s_igm)
                MenuCursorUpdater::attach(MenuHUDWidgets::s_igm->getDavevuVA());
            break;
        case 3:
            hud->removeCommonHUD(common(in.next()));
            break;
        case 4: {
            const size_t count = hud->widgets().size();
            // Guards the modulo against an empty list. The index byte is then left unread and
            // becomes the next operation.
            if (count)
                hud->removeWidgetFromGame(hud->widgets()[in.next() % count]);
            break;
        }
        case 5:
            hud->showAll();
            break;
        case 6:
            hud->hideAll();
            break;
        case 7:
            hud->saveStatesAndHideAll();
            break;
        case 8:
            hud->popStates();
            break;
        case 9:
            hud->update(in.next() * 8);
            hud->draw();
            break;
        case 10: {
            // The argument comes before the command in the input: 10, 0, 0 sends "openIGM" with an
            // empty argument.
            const std::string argument = in.text();
            hud->OnFSCommand(kCommands[in.next() % 4], argument.c_str());
            break;
        }
        case 11:
            // Without the widget no operand is read, here and in the guarded cases below, so the
            // same bytes can mean other operations depending on what came before.
            if (MenuHUDWidgets::s_progress) {
                if (in.next() & 1)
                    MenuHUDWidgets::s_progress->reset();
                MenuHUDWidgets::s_progress->setPercentMesureByHandred(in.number());
            }
            break;
        case 12:
            if (MenuHUDWidgets::s_countdown) {
                std::vector<int> sheet;
                // Up to seven pairs of a time and a value from 0 to 5. The mask keeps times within
                // 0 to 32767 (-1 becomes 32767), so no entry can be mistaken for the closing -1.
                for (int n = in.next() % 8; n > 0; --n) {
                    sheet.push_back(in.number() & 0x7fff);
                    sheet.push_back(in.next() % 6);
                }
                sheet.push_back(-1);
                MenuHUDWidgets::s_countdown->setTimeSheet(sheet.data());
                MenuHUDWidgets::s_countdown->incTime(in.number());
            }
            break;
        case 13:
            if (MenuHUDWidgets::s_feedback) {
                const std::string text = in.text();
                const std::string kind = in.text();
                MenuHUDWidgets::s_feedback->prompt((in.next() & 1) ? text.c_str() : nullptr,
                                                   {in.number(), in.number()}, kind.c_str());
            }
            break;
        case 14:
            if (MenuHUDWidgets::s_stopwatch)
                MenuHUDWidgets::s_stopwatch->setTime(in.number());
            break;
        case 15:
            if (MenuHUDWidgets::s_arrow) {
                // The signed cast lets types run from -128 to 127: byte 200 becomes -56.
                const int type = static_cast<int8_t>(in.next());
                if (in.next() & 1)
                    MenuHUDWidgets::s_arrow->showArrow(type, {}, true, 0.f, 0.f, 0.f);
                else
                    MenuHUDWidgets::s_arrow->stopArrow(type);
                MenuHUDWidgets::s_arrow->isAnimEnd(type);
            }
            break;
        case 16: {
            // One finger, always id 1, at even coordinates from 0 to 510. The clock moves on by
            // the same 16 that update gets, and postUpdate closes the frame.
            STTouch touch;
            touch.touchId = 1;
            touch.phase = in.next() % 3;
            touch.x = in.next() * 2;
            touch.y = in.next() * 2;
            now += 16;
            hub->m_TouchScreen->consume(&touch, now);
            hub->m_TouchScreen->update(16);
            hub->m_TouchScreen->postUpdate();
            break;
        }
        default:
            hud->unloadAllHuds();
            break;
        }
    }
    // The HUD goes before the game it was set up with, and the menus last, while the hub still
    // points at them.
    delete hud;
    delete game;
    delete menus;
    hub->m_Menus = nullptr;
    // Cursor updaters, touches and the widget statics outlive the objects deleted above; left
    // alone, they would carry over and make the next input's result depend on this one.
    MenuCursorUpdater::detachAll();
    hub->m_TouchScreen->cancelAll();
    MenuHUDWidgets::resetStatics();
    swfplayer::action_buffer::set_instruction_budget(-1);
    return 0;
}

// Bytes below 18 name their operation directly: the first seed opens with 0 to initialise, then 2,
// 0 for the stopwatch. The second adds a common widget without initialising first, saves twice
// before restoring twice, and unloads again after a fresh initialise.
std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // A game's HUD: set up, the common widgets, a named widget, a glide,
    // the countdown, a prompt, frames, the pause menu's save and restore,
    // the button's command, a tap, and the tear-down.
    return {
        {0,    2,   0,    2,   1,   2,   2,    2,   3,   2,    4,    2,   5,    1,    2,
         11,   0,   0x80, 40,  12,  2,   0x80, 0,   4,   0x80, 0xff, 3,   0x80, 0x10, 9,
         10,   13,  3,    'H', 'o', 't', 5,    'G', 'R', 'E',  'A',  'T', 1,    0x80, 240,
         0x80, 160, 9,    20,  7,   9,   5,    8,   10,  0,    0,    16,  0,    200,  10,
         16,   1,   200,  10,  15,  3,   1,    15,  13,  1,    3,    4,   17},
        {2, 1, 9, 1, 7, 7, 8, 8, 4, 0, 17, 0, 17},
    };
}
