// Runs arbitrary text as the play script and configuration of one of the four
// preparation games played on the board (cutting, peeling, coating, kneading
// and rolling dough), in the hub's script state under a memory limit and an
// instruction budget, starts the game through the mini-game manager over the
// sample content's scenes, and plays 600 frames of arbitrary touches and
// tilts. A game the
// text does not give what it needs is refused, and the run ends as a quit.
//
// The input: one byte choosing the game (its value modulo 4), the text up to
// a NUL byte, then four bytes a frame: an operation (0 none, 1 a finger down,
// 2 the finger moved, 3 the finger up, 4 a tilt sample), two coordinates (0
// to 255 across the screen) or tilt components, and the frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/StepsStage.h"

namespace
{

const int Frames = 600;
// Thousands of instructions for the script and for each frame.
const int Budget = 2000;

test::StepsStage& stage()
{
    static bool ready = false;
    if (!ready) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: the engine, the player and the games report on standard output.
        std::freopen("/dev/null", "w", stdout);
        test::StepsStage& run = test::StepsStage::shared();
        fuzz::limitState(run.L, Budget);
        test::addPrepGames(run, VIZ_SOURCE_DIR);
        ready = true;
    }
    return test::StepsStage::shared();
}

//! A byte as a point across the screen's width or height.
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
    test::StepsStage& run = stage();
    run.enter();
    const test::SPrepGame& game = test::prepGames()[data[0] % test::prepGames().size()];
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    fuzz::refillBudget(run.L, Budget);
    run.start(game.Name, text);
    const viz::core::dimension2d<viz::s32> screen = run.Smgr->getVideoDriver()->getScreenSize();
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
        const int x = across(a, screen.Width);
        const int y = across(b, screen.Height);
        switch (op % 5) {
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

namespace
{

//! A seed: the game, the text and the frames.
struct Seed
{
    Seed(size_t game, const std::string& text)
    {
        bytes.push_back(static_cast<uint8_t>(game));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void add(uint8_t op, uint8_t a, uint8_t b, uint8_t dt)
    {
        bytes.insert(bytes.end(), {op, a, b, dt});
    }
    //! Frames of nothing, dt ms each.
    void wait(int frames, uint8_t dt)
    {
        for (int i = 0; i < frames; ++i)
            add(0, 0, 0, static_cast<uint8_t>(dt - 1));
    }
    //! A finger down at the screen point (in 256ths), moved by (dx, dy) in
    //! four steps a frame apart, and up.
    void stroke(int x, int y, int dx, int dy)
    {
        add(1, clamp(x), clamp(y), 15);
        for (int i = 1; i <= 4; ++i)
            add(2, clamp(x + dx * i / 4), clamp(y + dy * i / 4), 15);
        add(3, 0, 0, 15);
        wait(20, 16);
    }
    static uint8_t clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
    std::vector<uint8_t> bytes;
};

//! The sample text of the game of that index.
std::string sampleText(size_t game)
{
    return test::prepSampleText(VIZ_SOURCE_DIR, test::prepGames()[game]);
}

} // namespace

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const test::KeepWorkingDirectory kept;
    stage();
    std::vector<std::vector<uint8_t>> seeds;
    for (size_t g = 0; g < test::prepGames().size(); ++g) {
        // The sample configuration: a tap, tilts both ways, strokes down,
        // right and round the middle of the screen, then waiting.
        Seed seed(g, sampleText(g));
        seed.wait(30, 20);
        seed.stroke(210, 128, 0, 0);
        seed.add(4, 128, 170, 128);
        seed.wait(20, 16);
        seed.add(4, 128, 90, 128);
        seed.wait(20, 16);
        seed.add(4, 128, 128, 64);
        for (int x = 96; x <= 160; x += 32)
            seed.stroke(x, 100, 0, 60);
        seed.stroke(100, 128, 80, 0);
        for (int k = 0; k < 8; ++k)
            seed.stroke(128, 128, (k % 3 - 1) * 40, (k / 3 - 1) * 40);
        seeds.push_back(seed.bytes);
    }
    // What the games refuse: no pieces, no rinds' food, no ingredient, no
    // morph targets' weights; and a script that never ends.
    seeds.push_back(Seed(2, sampleText(2) + "Game.Config.Count = 0\n").bytes);
    seeds.push_back(Seed(2, sampleText(2) + "Game.Config.Count = 1e12\n"
                                            "Game.Config.EndPos = { 'Place1' }\n")
                        .bytes);
    seeds.push_back(Seed(1, sampleText(1) + "Game.Config.Food.size = 9\n").bytes);
    seeds.push_back(Seed(0, sampleText(0) + "Game.Config.Stuff_0.INGREDIENT_COUNT = -1\n"
                                            "Game.Config.Stuff_1.HUDPic = '../../etc/passwd'\n")
                        .bytes);
    seeds.push_back(Seed(3, sampleText(3) + "Game.RollingDistMax = 0\n").bytes);
    seeds.push_back(Seed(3, "while true do end").bytes);
    return seeds;
}
