#pragma once

// Plays mini-games over the sample content: arbitrary text as the game's
// play script and configuration, in the hub's script state under a memory
// limit and an instruction budget, the game started through the mini-game
// manager over the content's scenes and HUD movies, then 600 frames of
// arbitrary touches, tilts, frame times and the HUD movies' FS commands.
// A game the text does not give what it needs is refused, and the run ends
// as a quit.
//
// The input: one byte choosing the game (its value modulo the games'
// count), the text up to a NUL byte, then four bytes a frame: an operation
// (0 none, 1 a finger down, 2 the finger moved, 3 the finger up, 4 a tilt
// sample, 5 an FS command of a HUD movie, 6 a callback of a HUD movie, as
// the games call them), two coordinates (0 to 255 across the screen), tilt
// components or the command's choices, and the frame's length.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/SwfTextureLoader.h"
#include "swf/script/as_value.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/fuzz/StageFuzz.h"
#include "tests/fuzz/StageSeed.h"
#include "tests/support/GameContent.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/SampleMovies.h"
#include "tests/support/StepsStage.h"

namespace fuzz
{

//! What a target plays: its games and the HUD movies' instances, commands
//! and arguments the frames choose among, their callbacks (instance and
//! name), and a frame's step in ms.
struct SContentGames
{
    const std::vector<test::SContentGame>& Games;
    std::vector<const char*> Instances;
    std::vector<const char*> Commands;
    std::vector<const char*> Arguments;
    std::vector<std::pair<const char*, const char*>> Callbacks;
    int Step;
};

// Thousands of instructions for the script and for each frame.
const int ContentBudget = 2000;

//! The process's stage with the games added, quiet.
inline test::StepsStage& contentStage(const SContentGames& games)
{
    static bool ready = false;
    test::StepsStage& run = test::StepsStage::shared();
    if (!ready) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: the engine, the player and the games report on standard output.
        std::freopen("/dev/null", "w", stdout);
        limitState(run.L, ContentBudget);
        initializeMenuLayer(run.Smgr->getVideoDriver());
        static test::MovieFiles* files = new test::MovieFiles();
        files->useSans();
        for (auto& sample : test::sampleMovies(VIZ_SOURCE_DIR))
            files->add(sample.first, sample.second);
        ready = true;
    }
    static const std::vector<test::SContentGame>* added = nullptr;
    if (added != &games.Games) {
        test::addContentGames(run, VIZ_SOURCE_DIR, games.Games);
        added = &games.Games;
    }
    return run;
}

//! The command chosen by a, with the argument chosen by b, sent by the HUD
//! movie of the instance chosen by b to its listener, as the player sends a
//! button's FS command.
inline void hudCommand(const SContentGames& games, uint8_t a, uint8_t b)
{
    MenuHUDWidgets* hud = Application::GetInstance()->m_HUD;
    const std::shared_ptr<DavevuVA> movie =
        hud ? hud->findByInstanceName(games.Instances[b % games.Instances.size()]) : nullptr;
    if (movie && movie->GetEventListener())
        movie->GetEventListener()->OnFSCommand(
            games.Commands[a % games.Commands.size()],
            games.Arguments[b / games.Instances.size() % games.Arguments.size()]);
}

//! The callback chosen by b of its HUD movie called with the number a - 64.
inline void hudCallback(const SContentGames& games, uint8_t a, uint8_t b)
{
    MenuHUDWidgets* hud = Application::GetInstance()->m_HUD;
    const auto& callback = games.Callbacks[b % games.Callbacks.size()];
    if (const std::shared_ptr<DavevuVA> movie =
            hud ? hud->findByInstanceName(callback.first) : nullptr) {
        const swfplayer::as_value value(static_cast<double>(a) - 64.0);
        movie->InvokeASCallback(callback.first, callback.second, &value, 1);
    }
}

//! One run of the input over the games.
inline int playContentGame(const SContentGames& games, const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const test::KeepWorkingDirectory kept;
    test::StepsStage& run = contentStage(games);
    run.enter();
    const test::SContentGame& game = games.Games[data[0] % games.Games.size()];
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    // The content's helpers again: a text before may have changed them.
    static const std::string assets = test::gameAssetScript(VIZ_SOURCE_DIR);
    refillBudget(run.L, ContentBudget);
    lunaLoads(run.L, assets.c_str());
    refillBudget(run.L, ContentBudget);
    if (run.start(game.Name, text, game.Ingredients))
        playFrames(
            run, data, size, end + 1, 600, ContentBudget, games.Step, 7,
            [&games](int op, uint8_t a, uint8_t b) {
                if (op == 5)
                    hudCommand(games, a, b);
                else
                    hudCallback(games, a, b);
            },
            [] {});
    run.end();
    return 0;
}

//! The sample play script and configuration of the game of that index.
inline std::string contentText(const SContentGames& games, size_t game)
{
    const test::SContentGame& played = games.Games[game];
    return test::sampleText(VIZ_SOURCE_DIR, played.Name, played.Recipe);
}

} // namespace fuzz
