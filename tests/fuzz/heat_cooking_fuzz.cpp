// Runs arbitrary text as the play script and configuration of one of the
// heat-cooking games at the oven, the grill and the pot (baking Cookies,
// grilling Skewers, flambéing bananas, boiling Noodle Soup) over the sample
// content, with the HUD movies' FS commands (the fire bar's "FireCome" and
// "FireLeave", the knob's "TURNED_ON") and callbacks (the recipe card's
// "gotoRecipe", "setTemp", the knob's and the fire bar's); see
// ContentGameFuzz.h for the run and its input.
#include "tests/fuzz/FuzzTarget.h"

#include "tests/fuzz/ContentGameFuzz.h"

namespace
{

// Instances by the remainder of the command's second byte by 8; its
// argument by the quotient's remainder by 5.
const fuzz::SContentGames& played()
{
    static const fuzz::SContentGames games{
        test::heatGames(),
        {"Knob", "fireBar", "BakingProg", "GrillHUD", "onionCountController", "Flambe", "Hints",
         "Temp"},
        {"FireCome", "FireLeave", "TURNED_ON", "gotoRecipe", "other", ""},
        {"small", "normal", "large", "huge", ""},
        {{"GrillHUD", "gotoRecipe"},
         {"Temp", "setTemp"},
         {"Knob", "setFrame"},
         {"Knob", "turnOn"},
         {"Knob", "setHintVisible"},
         {"fireBar", "updateMove"},
         {"fireBar", "generateFire"},
         {"fireBar", "setSpeed"},
         {"fireBar", "resetAllFire"},
         {"Flambe", "setPrecent"},
         {"Hints", "setHint"},
         {"BakingProg", "setPrecent"}},
        // Frames of up to 400 ms: the games cap or carry long frames.
        4};
    return games;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::playContentGame(played(), data, size);
}

using Seed = fuzz::StageSeed;

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const test::KeepWorkingDirectory kept;
    fuzz::contentStage(played());
    std::vector<std::vector<uint8_t>> seeds;
    // The knob turned clockwise round (400, 242), the oven on, the fire bar
    // moved on and fires judged as it sends them.
    Seed baking(0, fuzz::contentText(played(), 0));
    baking.wait(60, 5);
    for (int turn = 0; turn < 3; ++turn) {
        baking.add(1, 213, 97, 4);  // (400, 120) above the knob
        baking.add(2, 245, 130, 4); // to its right and down
        baking.add(2, 248, 170, 4);
        baking.add(3, 0, 0, 4);
    }
    baking.add(5, 2, 0, 4);   // TURNED_ON of the knob
    baking.add(5, 0, 1, 4);   // a small fire comes to the marker
    baking.add(6, 164, 5, 4); // the bar moved on 100 ms
    baking.wait(30, 5);
    baking.add(5, 1, 1, 4);  // and leaves
    baking.add(5, 0, 17, 4); // a large one
    baking.add(6, 64, 8, 4); // the bar emptied
    baking.wait(100, 24);
    seeds.push_back(baking.bytes);
    // The recipe card shown, steaks taken from the plate and dropped on
    // the grill; taps on it.
    Seed grill(1, fuzz::contentText(played(), 1));
    grill.add(6, 65, 0, 4);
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
    Seed flambe(2, fuzz::contentText(played(), 2));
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
    flambe.add(6, 114, 9, 4); // the progress bar set to 50
    flambe.wait(100, 24);
    seeds.push_back(flambe.bytes);
    // The lid tapped off and on, the ladle tapped, the gauge set.
    Seed boiling(3, fuzz::contentText(played(), 3));
    boiling.wait(30, 5);
    for (int i = 0; i < 4; ++i) {
        boiling.add(1, 128, 128, 4);
        boiling.add(3, 0, 0, 4);
        boiling.wait(20, 99);
        boiling.add(1, 190, 128, 4);
        boiling.add(3, 0, 0, 4);
        boiling.wait(20, 99);
    }
    boiling.add(6, 74, 1, 4);
    seeds.push_back(boiling.bytes);
    // Tables the games refuse, and wrong kinds.
    seeds.push_back(Seed(0, fuzz::contentText(played(), 0) + "Game.Rules.BarSpeed = 0\n").bytes);
    seeds.push_back(Seed(0, fuzz::contentText(played(), 0) +
                                "Game.Rules.TotalTimes = 1e9 Game.Rules.UpBoard = 1e9\n")
                        .bytes);
    seeds.push_back(
        Seed(0, fuzz::contentText(played(), 0) + "Game.Config.Food.Fresh = '../x.tga'\n").bytes);
    seeds.push_back(Seed(1, fuzz::contentText(played(), 1) + "Game.Config.FoodNum = 0\n").bytes);
    seeds.push_back(Seed(1, fuzz::contentText(played(), 1) + "Game.Config.Food1.Type = 7\n").bytes);
    seeds.push_back(Seed(2, fuzz::contentText(played(), 2) + "Game.CoverLidTimeMax = 0\n").bytes);
    seeds.push_back(
        Seed(3, fuzz::contentText(played(), 3) + "Game.Config.Foods_Move = { 'Carrot', 7, {} }\n")
            .bytes);
    seeds.push_back(Seed(3, fuzz::contentText(played(), 3) +
                                "Game.Config.Type = 'noodle' Game.Config.Noodle = 'Pot'\n")
                        .bytes);
    seeds.push_back(Seed(3, "while true do end").bytes);
    return seeds;
}
