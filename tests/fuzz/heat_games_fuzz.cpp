// Runs arbitrary text as the play script of one of the three heat-cooking
// games (sautéing, deep frying, melting butter) after its sample settings,
// in the hub's script state under a memory limit and an instruction budget,
// sets the game up over its sample objects and plays 600 frames of
// arbitrary touches, tilts, frame times and finish-button commands. A game
// the text leaves without what it needs is refused.
//
// The input: one byte choosing the game (by its remainder of 3), the text
// up to a NUL byte, then four bytes a frame: an operation (0 none, 1 a
// finger down, 2 the finger moved, 3 the finger up, 4 a tilt sample, 5 the
// finish button pressed or released), two coordinates (0 to 255 across the
// screen) or tilt components, and the frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

#include "game/core/GameLog.h"
#include "game/minigame/Saute/Saute.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/fuzz/StageSeed.h"
#include "tests/support/PanStage.h"

namespace
{

const int Frames = 600;
// Thousands of instructions for the text.
const int Budget = 2000;

test::PanStage& stage()
{
    static bool quiet = false;
    if (!quiet) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        std::freopen("/dev/null", "w", stdout);
        fuzz::limitState(test::PanStage::shared().L, Budget);
        quiet = true;
    }
    return test::PanStage::shared();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const test::KeepWorkingDirectory kept;
    test::PanStage& run = stage();
    run.enter();
    const auto game = static_cast<test::PanStage::Game>(data[0] % 3);
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    fuzz::refillBudget(run.L, Budget);
    if (!run.start(game, text))
        return 0;
    size_t at = end + 1;
    for (int frame = 0; frame < Frames; ++frame) {
        uint8_t op = 0, a = 0, b = 0, c = 15;
        if (at + 4 <= size) {
            op = data[at];
            a = data[at + 1];
            b = data[at + 2];
            c = data[at + 3];
            at += 4;
        }
        const int x = a * 480 / 256;
        const int y = b * 320 / 256;
        switch (op % 6) {
        case 1:
            run.press(x, y);
            break;
        case 2:
            run.drag(x, y);
            break;
        case 3:
            run.lift();
            break;
        case 4:
            run.tilt((a - 128) / 32.f, (b - 128) / 32.f, (c - 128) / 32.f);
            break;
        case 5:
            if (auto* saute = dynamic_cast<Saute*>(run.Current.get()))
                saute->sauteButtonListener->OnFSCommand(
                    a % 2 ? "MixingButtonPressed" : "MixingButtonReleased", "");
            break;
        default:
            break;
        }
        fuzz::refillBudget(run.L, Budget);
        // Frame times from 0 ms to a few seconds.
        if (run.frame(c % 64 == 63 ? c * 20L : c % 40))
            break;
    }
    run.lift();
    run.end();
    return 0;
}

using Seed = fuzz::StageSeed;

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // The bowl (over the screen's right) carried to the pan, stirred, tossed.
    Seed saute(0, "");
    saute.wait(3, 16);
    saute.add(1, 200, 100, 16);
    saute.wait(5, 16);
    saute.add(2, 128, 128, 16);
    saute.wait(3, 16);
    saute.add(3, 0, 0, 16);
    saute.wait(30, 16);
    saute.add(1, 190, 200, 16);
    saute.add(2, 120, 120, 16);
    saute.add(2, 140, 130, 16);
    saute.add(3, 0, 0, 16);
    saute.add(4, 128, 128, 0);
    saute.wait(3, 16);
    saute.add(5, 1, 0, 16);
    saute.wait(3, 16);
    seeds.push_back(saute.bytes);
    // A piece taken from the plate into the oil, lifted out to the plate.
    Seed fry(1, "");
    fry.add(1, 200, 128, 16);
    fry.add(2, 128, 128, 16);
    fry.add(3, 0, 0, 16);
    fry.wait(100, 39);
    fry.add(1, 128, 128, 16);
    fry.add(2, 220, 128, 16);
    fry.add(3, 0, 0, 16);
    seeds.push_back(fry.bytes);
    // The pan tilted about.
    Seed butter(2, "");
    butter.wait(2, 16);
    for (int i = 0; i < 40; ++i)
        butter.add(4, static_cast<uint8_t>(100 + i), static_cast<uint8_t>(160 - i), 100);
    seeds.push_back(butter.bytes);
    // Settings the games refuse, and text that never ends.
    seeds.push_back(Seed(0, "Game.Config.TypeNo = -3").bytes);
    seeds.push_back(Seed(0, "Game.Config.IsEggScramble = true").bytes);
    seeds.push_back(Seed(1, "Game.FoodNum = 1e9").bytes);
    seeds.push_back(Seed(2, "Game.TraceTextureSize = 64").bytes);
    seeds.push_back(Seed(2, "Game.PanTraceRadius = 4000").bytes);
    seeds.push_back(Seed(0, "while true do end").bytes);
    return seeds;
}
