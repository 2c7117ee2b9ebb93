// Runs arbitrary text after the play script of one of the preparation games
// (egg breaking, glazing, stirring, seasoning, mixing), in the hub's script
// state under a memory limit and an instruction budget, inits the game over
// its sample objects and plays 600 frames of arbitrary touches, tilts and
// blender switch commands. A game the text does not give what it needs is
// refused at init.
//
// The input: one byte choosing the game (its value modulo 5), the text up to
// a NUL byte, then four bytes a frame: an operation (0 none, 1 a finger down,
// 2 the finger moved, 3 the finger up, 4 a tilt sample, 5 the switch
// pressed, 6 the switch released), two coordinates (0 to 255 across the
// screen) or tilt components, and the frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/fuzz/StageSeed.h"
#include "tests/support/PrepStage.h"

namespace
{

const int Frames = 600;
const int Budget = 2000;

test::PrepStage& stage()
{
    static bool quiet = false;
    if (!quiet) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        std::freopen("/dev/null", "w", stdout);
        fuzz::limitState(test::PrepStage::shared().L, Budget);
        quiet = true;
    }
    return test::PrepStage::shared();
}

int across(uint8_t value, int size)
{
    return value * size / 256;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const test::KeepWorkingDirectory kept;
    test::PrepStage& run = stage();
    run.enter();
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    fuzz::refillBudget(run.L, Budget);
    run.start(data[0] % 5, text);
    const viz::core::dimension2d<viz::s32> screen = run.Smgr->getVideoDriver()->getScreenSize();
    size_t at = end + 1;
    for (int frame = 0; frame < Frames && run.Game; ++frame) {
        uint8_t op = 0, a = 0, b = 0, c = 19;
        if (at + 4 <= size) {
            op = data[at];
            a = data[at + 1];
            b = data[at + 2];
            c = data[at + 3];
            at += 4;
        }
        const int x = across(a, screen.Width);
        const int y = across(b, screen.Height);
        switch (op % 7) {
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
            run.tilt((a - 128) / 64.f, (b - 128) / 64.f, (c - 128) / 64.f);
            break;
        case 5:
            run.command("MixingButtonPressed");
            break;
        case 6:
            run.command("MixingButtonReleased");
            break;
        default:
            break;
        }
        fuzz::refillBudget(run.L, Budget);
        if (run.frame(1 + c % 100))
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
    for (int game = 0; game < 5; ++game) {
        Seed plain(game, "");
        // Circles of a finger, shakes, and the switch held and let go.
        plain.add(1, 128, 128, 19);
        for (int i = 0; i < 40; ++i)
            plain.add(2, static_cast<uint8_t>(128 + (i % 8) * 10),
                      static_cast<uint8_t>(128 + (i % 5) * 12), 15);
        plain.add(3, 0, 0, 19);
        plain.add(4, 200, 128, 19);
        plain.add(4, 128, 40, 19);
        plain.add(5, 0, 0, 19);
        plain.wait(60, 19);
        plain.add(6, 0, 0, 19);
        plain.wait(20, 19);
        seeds.push_back(plain.bytes);
    }
    // Refused and odd configurations.
    seeds.push_back(Seed(0, "Game.Config.EggNumber = 0").bytes);
    seeds.push_back(Seed(1, "Game.Config.spriteTexture = { 'a.tga' }").bytes);
    seeds.push_back(Seed(2, "Game.Config.bowl_contents = { 'a.tga', 'b.tga' }").bytes);
    seeds.push_back(Seed(3, "Seasoning.Pie.Pie1.Dtheta = 'x'").bytes);
    seeds.push_back(Seed(4, "Game.Settings.LevelSize = 0").bytes);
    seeds.push_back(Seed(4, "Game.Config.Foods.a.num = 30").bytes);
    return seeds;
}
