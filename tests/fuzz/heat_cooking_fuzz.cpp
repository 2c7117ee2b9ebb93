// Runs arbitrary text after the sample table as the play script of one of
// the heat-cooking games (baking, grilling, flambéing, boiling), in the
// hub's script state under a memory limit and an instruction budget,
// starts the game through the mini-game manager over the sample objects,
// and plays 600 frames of arbitrary touches, tilts, frame times and the
// baking HUD's FS commands. A game the text leaves without what it needs is
// refused, and the run ends as a quit.
//
// The input: one byte choosing the game (its value modulo 4), the text up
// to a NUL byte, then four bytes a frame: an operation (0 none, 1 a finger
// down, 2 the finger moved, 3 the finger up, 4 a tilt sample, 5 an FS
// command), two coordinates (0 to 255 across the screen), tilt components
// or the command and its argument, and the frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/MinigameManager.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/fuzz/StageFuzz.h"
#include "tests/fuzz/StageSeed.h"
#include "tests/support/HeatStage.h"

namespace
{

const int Frames = 600;
const int Budget = 2000;
const char* const Games[] = {"Baking", "Grill", "Flambe", "Boiling"};

test::HeatStage& stage()
{
    static bool quiet = false;
    if (!quiet) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        std::freopen("/dev/null", "w", stdout);
        fuzz::limitState(test::HeatStage::shared().L, Budget);
        quiet = true;
    }
    return test::HeatStage::shared();
}

//! The baking HUD's commands, as its movies send them.
void command(test::HeatStage& run, uint8_t which, uint8_t argument)
{
    auto* baking = dynamic_cast<Baking*>(run.game());
    if (!baking)
        return;
    static const char* const commands[] = {"FireCome", "FireLeave", "TURNED_ON", "printBar"};
    static const char* const sizes[] = {"small", "normal", "large", "huge", ""};
    const char* name = commands[which % 4];
    const char* value = sizes[argument % 5];
    if (which % 4 == 2)
        baking->m_knobListener.OnFSCommand(name, value);
    else
        baking->m_fireBarListener.OnFSCommand(name, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    test::HeatStage& run = stage();
    run.enter();
    const char* game = Games[data[0] % 4];
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    fuzz::refillBudget(run.L, Budget);
    run.start(game, text);
    // Frame times up to 400 ms: the games cap or carry long frames.
    fuzz::playFrames(
        run, data, size, end + 1, Frames, Budget, 4, 6,
        [&run](int, uint8_t a, uint8_t b) { command(run, a, b); }, [] {});
    run.end();
    run.leave();
    return 0;
}

using Seed = fuzz::StageSeed;

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // The knob turned clockwise round (400, 242), the oven on, fires judged.
    Seed baking(0, "");
    baking.wait(60, 5);
    for (int turn = 0; turn < 3; ++turn) {
        baking.add(1, 213, 97, 4);  // (400, 120) above the knob
        baking.add(2, 245, 130, 4); // to its right and down
        baking.add(2, 248, 170, 4);
        baking.add(3, 0, 0, 4);
    }
    baking.add(5, 2, 0, 4); // TURNED_ON
    baking.add(5, 0, 0, 4); // a small fire comes
    baking.wait(30, 5);
    baking.add(5, 1, 0, 4); // and leaves
    baking.wait(100, 24);
    seeds.push_back(baking.bytes);
    // Steaks taken from the plate and dropped on the grill; taps on it.
    Seed grill(1, "");
    grill.wait(60, 5);
    for (int i = 0; i < 3; ++i) {
        grill.add(1, 40, 128, 4);
        grill.add(2, 100, 128, 4);
        grill.add(2, 128, 128, 4);
        grill.add(3, 0, 0, 4);
        grill.wait(5, 24);
        grill.add(1, 128, 128, 4);
        grill.add(3, 0, 0, 4);
    }
    grill.wait(100, 49);
    seeds.push_back(grill.bytes);
    // The bottle, a tilt, strokes along the box, the match over the pan.
    Seed flambe(2, "");
    flambe.wait(30, 5);
    flambe.add(1, 230, 60, 4);
    flambe.add(3, 0, 0, 4);
    flambe.wait(10, 24);
    flambe.add(4, 128, 200, 128);
    flambe.wait(20, 24);
    flambe.add(1, 230, 200, 4);
    flambe.add(3, 0, 0, 4);
    flambe.wait(20, 24);
    flambe.add(1, 100, 120, 4);
    for (int i = 0; i < 6; ++i)
        flambe.add(2, static_cast<uint8_t>(100 + 12 * i), 120, 4);
    flambe.add(2, 171, 121, 4);
    flambe.add(3, 0, 0, 4);
    flambe.wait(100, 24);
    seeds.push_back(flambe.bytes);
    // The lid tapped off and on, the ladle tapped.
    Seed boiling(3, "");
    boiling.wait(30, 5);
    for (int i = 0; i < 4; ++i) {
        boiling.add(1, 128, 128, 4);
        boiling.add(3, 0, 0, 4);
        boiling.wait(20, 99);
        boiling.add(1, 190, 128, 4);
        boiling.add(3, 0, 0, 4);
        boiling.wait(20, 99);
    }
    seeds.push_back(boiling.bytes);
    // Tables the games refuse, and wrong kinds.
    seeds.push_back(Seed(0, "Game.Rules.BarSpeed = 0").bytes);
    seeds.push_back(Seed(0, "Game.Rules.TotalTimes = 1e9 Game.Rules.UpBoard = 1e9").bytes);
    seeds.push_back(Seed(1, "Game.Config.FoodNum = 0").bytes);
    seeds.push_back(Seed(1, "Game.Config.Food1.Type = 7").bytes);
    seeds.push_back(Seed(2, "Game.CoverLidTimeMax = 0").bytes);
    seeds.push_back(Seed(3, "Game.Config.Foods_Move = { 'Carrot', 7, {} }").bytes);
    seeds.push_back(Seed(3, "Game.Config.Type = 'noodle' Game.Config.Noodle = 'Pot'").bytes);
    seeds.push_back(Seed(3, "while true do end").bytes);
    return seeds;
}
