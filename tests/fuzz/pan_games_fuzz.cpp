// Runs arbitrary text as the play script and configuration of one of the
// heat-cooking games played in the pan (sautéing for Stir-Fry and for
// Omelette, deep frying, melting butter), in the hub's script state under a
// memory limit and an instruction budget, starts the game through the
// mini-game manager over the sample content's scenes and HUD movies, and
// plays 600 frames of arbitrary touches, tilts, frame times and the HUD
// movies' FS commands. A game the text does not give what it needs is
// refused, and the run ends as a quit.
//
// The input: one byte choosing the game (its value modulo 4), the text up to
// a NUL byte, then four bytes a frame: an operation (0 none, 1 a finger down,
// 2 the finger moved, 3 the finger up, 4 a tilt sample, 5 an FS command of a
// HUD movie, 6 the recipe card's "gotoRecipe"), two coordinates (0 to 255
// across the screen), tilt components or the command's choices, and the
// frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>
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
#include "tests/support/MovieFiles.h"
#include "tests/support/PanContent.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/SampleMovies.h"
#include "tests/support/StepsStage.h"

namespace
{

const int Frames = 600;
// Thousands of instructions for the script and for each frame.
const int Budget = 2000;

// The HUD movies' instances and the commands their buttons send.
const char* const Instances[] = {"btn_SuateButton", "Cook", "Hints"};
const char* const Commands[] = {"MixingButtonPressed", "MixingButtonReleased", "gotoRecipe",
                                "other", ""};

test::StepsStage& stage()
{
    static bool ready = false;
    if (!ready) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: the engine, the player and the games report on standard output.
        std::freopen("/dev/null", "w", stdout);
        test::StepsStage& run = test::StepsStage::shared();
        fuzz::limitState(run.L, Budget);
        initializeMenuLayer(run.Smgr->getVideoDriver());
        static test::MovieFiles* files = new test::MovieFiles();
        files->useSans();
        for (auto& sample : test::sampleMovies(VIZ_SOURCE_DIR))
            files->add(sample.first, sample.second);
        test::addPanGames(run, VIZ_SOURCE_DIR);
        ready = true;
    }
    return test::StepsStage::shared();
}

//! The command, chosen by a, sent by the HUD movie of the instance chosen
//! by b to its listener, as the player sends a button's FS command.
void command(uint8_t a, uint8_t b)
{
    MenuHUDWidgets* hud = Application::GetInstance()->m_HUD;
    const std::shared_ptr<DavevuVA> movie =
        hud ? hud->findByInstanceName(Instances[b % 3]) : nullptr;
    if (movie && movie->GetEventListener())
        movie->GetEventListener()->OnFSCommand(Commands[a % 5], "");
}

//! The recipe card turned to the level a - 64.
void gotoRecipe(uint8_t a)
{
    MenuHUDWidgets* hud = Application::GetInstance()->m_HUD;
    if (const std::shared_ptr<DavevuVA> movie = hud ? hud->findByInstanceName("Cook") : nullptr) {
        const swfplayer::as_value level(static_cast<double>(a) - 64.0);
        movie->InvokeASCallback("Cook", "gotoRecipe", &level, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    test::StepsStage& run = stage();
    run.enter();
    const test::SPanGame& game = test::panGames()[data[0] % test::panGames().size()];
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    // The content's helpers again: a text before may have changed them.
    static const std::string assets = test::panAssetScript(VIZ_SOURCE_DIR);
    fuzz::refillBudget(run.L, Budget);
    lunaLoads(run.L, assets.c_str());
    fuzz::refillBudget(run.L, Budget);
    if (run.start(game.Name, text, game.Ingredients))
        fuzz::playFrames(
            run, data, size, end + 1, Frames, Budget, 1, 7,
            [](int op, uint8_t a, uint8_t b) {
                if (op == 5)
                    command(a, b);
                else
                    gotoRecipe(a);
            },
            [] {});
    run.end();
    run.leave();
    return 0;
}

using Seed = fuzz::StageSeed;

namespace
{

//! The sample text of the game of that index.
std::string sampleText(size_t game)
{
    const test::SPanGame& pan = test::panGames()[game];
    return test::sampleText(VIZ_SOURCE_DIR, pan.Name, pan.Recipe);
}

} // namespace

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    stage();
    std::vector<std::vector<uint8_t>> seeds;
    for (int g = 0; g < static_cast<int>(test::panGames().size()); ++g) {
        // The sample configuration: the intro waited out, touches carried
        // from the bowl or plate over the screen's right to the pan in its
        // middle and back, tilts both ways, the finish button held and let
        // go, the recipe card turned, then waiting.
        Seed seed(g, sampleText(static_cast<size_t>(g)));
        seed.wait(40, 20);
        for (int k = 0; k < 3; ++k) {
            seed.add(1, 200, 110 + 20 * k, 15);
            seed.wait(4, 15);
            for (int i = 1; i <= 4; ++i)
                seed.add(2, static_cast<uint8_t>(200 - 18 * i), 128, 15);
            seed.add(3, 0, 0, 15);
            seed.wait(30, 40);
        }
        seed.add(1, 128, 128, 15);
        seed.add(2, 220, 128, 15);
        seed.add(3, 0, 0, 15);
        for (int i = 0; i < 20; ++i)
            seed.add(4, static_cast<uint8_t>(100 + 3 * i), static_cast<uint8_t>(160 - 3 * i),
                     i % 2 ? 60 : 200);
        seed.add(5, 0, 0, 15);
        seed.wait(5, 15);
        seed.add(5, 1, 0, 15);
        seed.add(5, 2, 1, 15);
        seed.add(6, 66, 0, 15);
        seed.wait(100, 99);
        seeds.push_back(seed.bytes);
    }
    // What the games refuse: no food types, too many pieces, no stage
    // textures, a trace wider than its target; and a script that never ends.
    seeds.push_back(Seed(0, sampleText(0) + "Game.Config.TypeNo = -3\n").bytes);
    seeds.push_back(Seed(0, sampleText(0) + "Game.Config.FoodNum = 1e9\n").bytes);
    seeds.push_back(Seed(1, sampleText(1) + "Game.Resources.ZheDieBingMorphNode2 = nil\n").bytes);
    seeds.push_back(
        Seed(2, sampleText(2) + "Game.FoodNum = 1e9\nGame.Resources.parched = nil\n").bytes);
    seeds.push_back(Seed(3, sampleText(3) + "Game.PanTraceRadius = 4000\n").bytes);
    seeds.push_back(Seed(3, "while true do end").bytes);
    stage().leave();
    return seeds;
}
