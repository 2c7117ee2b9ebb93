// Runs arbitrary text as the recipe configuration of one of the four
// ordered-steps games (memorising, stacking, filling a pie, pouring), in the
// hub's script state under a memory limit and an instruction budget, starts
// the game through the mini-game manager over the sample objects, and plays
// 600 frames of arbitrary touches, swipes and tilts. A game the text does
// not give what it needs is refused, and the run ends as a quit. The pie's
// covered share and the pour's closeness stay finite.
//
// The input: one byte choosing the game (its remainder by 4: Memorize,
// VerticalOrder, FillingAndSeasoning, Pouring), the text up to a
// NUL byte, then four bytes a frame: an operation (0 none, 1 a finger down,
// 2 the finger moved, 3 the finger up, 4 a tilt sample), two coordinates
// (0 to 255 across the screen) or tilt components, and the frame's length.
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/Pouring/Pouring.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/fuzz/StageFuzz.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsStage.h"

namespace
{

const int Frames = 600;
// Thousands of instructions for the configuration and for each frame.
const int Budget = 2000;

test::StepsStage& stage()
{
    static bool quiet = false;
    if (!quiet) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: the engine and the player report on standard output.
        std::freopen("/dev/null", "w", stdout);
        fuzz::limitState(test::StepsStage::shared().L, Budget);
        quiet = true;
    }
    return test::StepsStage::shared();
}

const char* const GameNames[] = {"Memorize", "VerticalOrder", "FillingAndSeasoning", "Pouring"};

//! The measures of the game being played are numbers.
void checkMeasures(const MinigameManager& games)
{
    const Minigame* game = games.m_Current.instance;
    if (const auto* pie = dynamic_cast<const FillingAndSeasoning*>(game)) {
        if (!std::isfinite(pie->fillRatio) || !std::isfinite(pie->fillSum))
            std::abort();
    } else if (const auto* pouring = dynamic_cast<const Pouring*>(game)) {
        if (!std::isfinite(pouring->accuracy) || !std::isfinite(pouring->progress))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const test::KeepWorkingDirectory kept;
    test::StepsStage& run = stage();
    run.enter();
    const char* game = GameNames[data[0] % 4];
    size_t end = 1;
    while (end < size && data[end] != 0)
        ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end - 1);
    fuzz::refillBudget(run.L, Budget);
    run.start(game, text);
    fuzz::playFrames(
        run, data, size, end + 1, Frames, Budget, 1, 5, [](int, uint8_t, uint8_t) {},
        [&run] { checkMeasures(*run.Manager); });
    run.end();
    return 0;
}

namespace
{

//! A seed: the game, the text and the frames.
struct Seed
{
    Seed(uint8_t game, const std::string& text) : bytes(test::pickAndText(game, text))
    {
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
    //! A press at the world point, held, dragged to the other and let go.
    void carry(const viz::core::vector3df& from, const viz::core::vector3df& to)
    {
        const auto start = point(from);
        const auto finish = point(to);
        add(1, start.first, start.second, 19);
        wait(15, 20);
        add(2, static_cast<uint8_t>((start.first + finish.first) / 2),
            static_cast<uint8_t>((start.second + finish.second) / 2), 19);
        add(2, finish.first, finish.second, 19);
        add(3, 0, 0, 19);
    }
    std::pair<uint8_t, uint8_t> point(const viz::core::vector3df& world)
    {
        test::StepsStage& run = stage();
        const viz::core::dimension2d<viz::s32> screen = run.Smgr->getVideoDriver()->getScreenSize();
        const viz::core::position2d<viz::s32> p = run.screenOf(world);
        auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        return {clamp(p.X * 256 / screen.Width), clamp(p.Y * 256 / screen.Height)};
    }
    std::vector<uint8_t> bytes;
};

} // namespace

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const test::KeepWorkingDirectory kept;
    // The camera the stage sets up for a game, for the seeds' touch points.
    stage().enter();
    stage().start("Memorize", std::string(test::MemorizeConfig));
    std::vector<std::vector<uint8_t>> seeds;

    // The salt carried to the pot and shaken, the spoon touched and swiped.
    Seed memorize(0, test::MemorizeConfig);
    memorize.wait(200, 40);
    memorize.carry({-20.f, 10.f, 0.f}, {0.f, 0.f, 0.f});
    memorize.wait(20, 20);
    memorize.add(4, 128, 128, 128);
    memorize.add(4, 128, 170, 128);
    memorize.wait(60, 20);
    memorize.carry({0.f, -25.f, 0.f}, {0.f, -25.f, 0.f});
    memorize.wait(30, 20);
    memorize.carry({-10.f, -40.f, 0.f}, {10.f, -40.f, 0.f});
    seeds.push_back(memorize.bytes);

    // The patty dragged from its plate onto the stack after the demonstration.
    Seed stack(1, test::VerticalOrderConfig);
    stack.wait(400, 50);
    stack.carry({-20.f, 15.f, 1.f}, {0.f, 0.f, 0.f});
    stack.wait(20, 20);
    stack.carry({0.f, 0.f, 3.f}, {-20.f, 15.f, 0.f});
    seeds.push_back(stack.bytes);

    // Data the games refuse, and data of the wrong kinds.
    seeds.push_back(Seed(0, "Game.GameTime = 1000 Game.Config = { GameFlow = { 1 } }").bytes);
    seeds.push_back(Seed(1, std::string(test::VerticalOrderConfig) +
                                "Game.Config.Ingredients_BunBottom.Type = 0\n")
                        .bytes);
    seeds.push_back(Seed(0, std::string(test::MemorizeConfig) +
                                "Game.Config.Condiments_Salt.MoveTrace = { 1, 2 }\n"
                                "Game.Config.Condiments_Salt.FixPos = { 1, 2 }\n")
                        .bytes);
    seeds.push_back(Seed(1, "while true do end").bytes);

    // An apple slice taken from its bowl, laid on the pie and dropped; a
    // berry carried beside it.
    Seed pie(2, test::FillingConfig);
    pie.wait(200, 40);
    pie.add(1, pie.point({-25.f, 10.f, 0.f}).first, pie.point({-25.f, 10.f, 0.f}).second, 19);
    pie.add(3, 0, 0, 19);
    pie.wait(40, 20);
    pie.carry({0.f, 0.f, 0.f}, {2.f, 2.f, 0.f});
    pie.wait(20, 20);
    pie.carry({2.f, 2.f, 0.f}, {2.f, 2.f, 0.f});
    pie.wait(40, 20);
    pie.carry({-25.f, -10.f, 0.f}, {20.f, 20.f, 0.f});
    seeds.push_back(pie.bytes);
    seeds.push_back(Seed(2, std::string(test::FillingConfig) +
                                "Game.Config.Pie_ApplePie.LayerMesh = 'Flat'\n"
                                "Game.Config.Ingredient_Apple.FillNumber = -1e39\n")
                        .bytes);

    // The jug lifted, tilted to pour, tilted back and the glass swiped away.
    Seed pour(3, test::PouringConfig);
    pour.wait(200, 40);
    pour.carry({20.f, 0.f, 10.f}, {20.f, 0.f, 10.f});
    pour.wait(30, 20);
    pour.add(4, 128, 128, 64);
    pour.add(4, 128, 180, 64);
    pour.wait(60, 20);
    pour.add(4, 128, 40, 64);
    pour.wait(20, 20);
    pour.carry({10.f, -30.f, 0.f}, {-20.f, -30.f, 0.f});
    pour.wait(80, 20);
    seeds.push_back(pour.bytes);
    seeds.push_back(Seed(3, std::string(test::PouringConfig) +
                                "Game.Config.Container_Glass1.LiquidLine = 0/0\n")
                        .bytes);
    stage().end();
    return seeds;
}
