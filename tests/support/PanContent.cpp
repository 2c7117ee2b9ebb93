/*
 * Describes the pan games of the sample content as data and hands them to a stage. panGames builds
 * the table of factories and ingredient lists on its first call, and addPanGames walks it, turning
 * the ingredients' file paths back into the scene names that sampleScenes takes. The script
 * helpers are fetched separately by panAssetScript, so a caller needs both.
 */
#include "tests/support/PanContent.h"

#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Saute/Saute.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/StepsStage.h"

namespace test
{

namespace
{

// panGames reads this string and the two hud ingredients below, so it must not be called first
// from another file's static initialisation, when they may not exist yet.
const std::string Objects = "data/gfx/3d/";

RecipeIngredient object(const char* key, const std::string& scene)
{
    return {key, "bdae", Objects + scene + ".bdae"};
}

//! The pan, its food and smoke of a Saute recipe.
std::vector<RecipeIngredient> sauteIngredients(const char* main, int foods, const char* food,
                                               const char* bowl)
{
    std::vector<RecipeIngredient> list = {object("Main", std::string("Ingredients/") + main),
                                          object("Pan", "Saute/Pan"),
                                          object("PanBubble", "Saute/PanBubble"),
                                          object("Plate", "Saute/Plate"),
                                          object("Turner", "Saute/Turner"),
                                          object("BubbleEmitter", "Saute/Sizzle")};
    static const char* const FoodKeys[] = {"FoodType0", "FoodType1"};
    static const char* const BowlKeys[] = {"FoodBowl0", "FoodBowl1"};
    for (int i = 0; i < foods; ++i) {
        // The number is added to the file name when there are several foods: two give Saute/Food0
        // and Saute/Food1, a single one plain Saute/EggPiece. The keys are numbered in both cases,
        // and their arrays hold two entries, so foods must not exceed 2.
        const std::string n = foods > 1 ? std::to_string(i) : "";
        list.push_back(object(FoodKeys[i], std::string("Saute/") + food + n));
        list.push_back(object(BowlKeys[i], std::string("Saute/") + bowl + n));
    }
    static const char* const SmokeKeys[] = {"Smoke00", "Smoke01", "Smoke02", "Smoke03", "Smoke04"};
    for (int i = 0; i < 5; ++i)
        list.push_back(object(SmokeKeys[i], "Saute/Smoke" + std::to_string(i)));
    return list;
}

const RecipeIngredient FinishButton{"FinishButton", "hud", "gfx/2d/InGameMenu/SauteButton.S"};
const RecipeIngredient Hints{"Hints", "hud", "gfx/2d/Menu/Hints.S"};

} // namespace

const std::vector<SPanGame>& panGames()
{
    // Built once and kept until the program ends, so references to the entries stay valid between
    // calls.
    static const std::vector<SPanGame> list = [] {
        std::vector<RecipeIngredient> stirFry = sauteIngredients("StirFry", 2, "Food", "Bowl");
        stirFry.insert(stirFry.end(), {FinishButton, Hints});
        std::vector<RecipeIngredient> omelette =
            sauteIngredients("Omelette", 1, "EggPiece", "EggBowl");
        omelette.insert(omelette.end(),
                        {object("ZheDieBingMorphNode1", "Saute/Fold1"),
                         object("ZheDieBingMorphNode2", "Saute/Fold2"), FinishButton, Hints});
        std::vector<RecipeIngredient> butter;
        for (const char* part :
             {"Gas", "Pan", "Trace", "Butter", "Thaw", "Boil", "Foam", "Steam", "Bubble"})
            butter.push_back(object(part, std::string("MeltingButter/") + part));
        // Two keys differ from their file names: Trace.bdae goes under PanTrace and Boil.bdae
        // under ButterBubble. The indices count places in the list above, so reordering it means
        // changing them too.
        butter[2].key = "PanTrace";
        butter[5].key = "ButterBubble";
        return std::vector<SPanGame>{
            {"Saute", Saute::create, "StirFry", stirFry},
            {"Saute", Saute::create, "Omelette", omelette},
            {"DeepFry",
             DeepFry::create,
             "Tempura",
             {object("Main", "Ingredients/Tempura"),
              object("Pan", "DeepFry/Pan"),
              object("Plate", "DeepFry/Plate"),
              object("type1", "DeepFry/Fritter"),
              {"Cook", "hud", "gfx/2d/InGameMenu/Cook.S"}}},
            {"MeltingButter", MeltingButter::create, "ButterSauce", butter},
        };
    }();
    return list;
}

void addPanGames(StepsStage& stage, const std::string& sourceDir)
{
    for (const SPanGame& game : panGames()) {
        std::vector<std::string> scenes;
        for (const RecipeIngredient& ingredient : game.Ingredients) {
            // Hud ingredients have no scene and are passed over. For the others the folder and the
            // five characters of ".bdae" are cut off: "data/gfx/3d/Saute/Pan.bdae" has 26
            // characters, so 26 - 12 - 5 = 9 remain from position 12, "Saute/Pan".
            if (ingredient.type == "bdae")
                scenes.push_back(ingredient.name.substr(Objects.size(), ingredient.name.size() -
                                                                            Objects.size() - 5));
        }
        stage.addGame(game.Name, game.Factory, sampleScenes(sourceDir, scenes));
    }
}

std::string panAssetScript(const std::string& sourceDir)
{
    return treeFile(sourceDir, "content/data2/RecipeAndMinigameScripts/minigames/init.L");
}

} // namespace test
