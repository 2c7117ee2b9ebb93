// Runs arbitrary text as the play script and configuration of one of the
// heat-cooking games played in the pan (sautéing for Stir-Fry and for
// Omelette, deep frying, melting butter) over the sample content, with the
// finish button's, hints' and recipe card's FS commands (see
// ContentGameFuzz.h for the run and its input).
#include "tests/fuzz/FuzzTarget.h"

#include "tests/fuzz/ContentGameFuzz.h"

namespace
{

const fuzz::SContentGames& played()
{
    static const fuzz::SContentGames games{
        test::panGames(),
        {"btn_SuateButton", "Cook", "Hints"},
        {"MixingButtonPressed", "MixingButtonReleased", "gotoRecipe", "other", ""},
        {""},
        {{"Cook", "gotoRecipe"}},
        1};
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
    for (int g = 0; g < static_cast<int>(test::panGames().size()); ++g) {
        // The sample configuration: the intro waited out, touches carried
        // from the bowl or plate over the screen's right to the pan in its
        // middle and back, tilts both ways, the finish button held and let
        // go, the recipe card turned, then waiting.
        Seed seed(g, fuzz::contentText(played(), static_cast<size_t>(g)));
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
    seeds.push_back(Seed(0, fuzz::contentText(played(), 0) + "Game.Config.TypeNo = -3\n").bytes);
    seeds.push_back(Seed(0, fuzz::contentText(played(), 0) + "Game.Config.FoodNum = 1e9\n").bytes);
    seeds.push_back(
        Seed(1, fuzz::contentText(played(), 1) + "Game.Resources.ZheDieBingMorphNode2 = nil\n")
            .bytes);
    seeds.push_back(Seed(2, fuzz::contentText(played(), 2) +
                                "Game.FoodNum = 1e9\nGame.Resources.parched = nil\n")
                        .bytes);
    seeds.push_back(Seed(3, fuzz::contentText(played(), 3) + "Game.PanTraceRadius = 4000\n").bytes);
    seeds.push_back(Seed(3, "while true do end").bytes);
    return seeds;
}
