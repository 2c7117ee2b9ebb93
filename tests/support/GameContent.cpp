/*
 * Ties recipes of the sample content to the mini-games that play them and puts those games on a
 * StepsStage. Ingredients come from running the recipe's script in a short-lived Lua state; their
 * model names then tell addContentGames which scenes a game needs beyond those in its own folder.
 * The two game lists read their scripts from VIZ_SOURCE_DIR, while addContentGames takes its
 * source folder from the caller.
 */
#include "tests/support/GameContent.h"

#include <algorithm>
#include <filesystem>

#include "game/career/ScriptText.h"
#include "game/lua/luna.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/Flambe/Flambe.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Saute/Saute.h"
#include "tests/support/PrepSamples.h"
#include "tests/support/StepsStage.h"

namespace test
{

namespace
{

const std::string Objects = "data/gfx/3d/";

SContentGame contentGame(const char* name, Minigame* (*factory)(), const char* recipe)
{
    return {name, factory, recipe, recipeIngredients(VIZ_SOURCE_DIR, name, recipe)};
}

} // namespace

std::vector<RecipeIngredient> recipeIngredients(const std::string& sourceDir, const char* game,
                                                const char* recipe)
{
    std::vector<RecipeIngredient> list;
    lua_State* L = lunaCreate(nullptr);
    // Without a Lua state, or with a script that fails to load, the caller gets an empty list and
    // no error.
    if (!L)
        return list;
    const std::string text = treeFile(
        sourceDir, std::string("content/data2/RecipeAndMinigameScripts/recipes/") + recipe + ".L");
    if (lunaLoads(L, text.c_str())) {
        const std::string table = std::string("Recipe.Ingredient.") + game;
        // Type and Name are read through the entry's handle, so an entry without one is left out.
        forEachSubTable(L, table.c_str(), [&](const std::string& key, const char* handle) {
            if (handle)
                list.push_back({key, scriptText(L, handle, "Type"), scriptText(L, handle, "Name")});
        });
    }
    lunaClose(L);
    // The script's order is its table's; the games look keys up by name.
    std::sort(list.begin(), list.end(),
              [](const RecipeIngredient& a, const RecipeIngredient& b) { return a.key < b.key; });
    return list;
}

const std::vector<SContentGame>& panGames()
{
    // Built on the first call, which runs the four recipe scripts; later calls return the same
    // list.
    static const std::vector<SContentGame> list = {
        contentGame("Saute", Saute::create, "StirFry"),
        contentGame("Saute", Saute::create, "Omelette"),
        contentGame("DeepFry", DeepFry::create, "Tempura"),
        contentGame("MeltingButter", MeltingButter::create, "ButterSauce"),
    };
    return list;
}

const std::vector<SContentGame>& heatGames()
{
    static const std::vector<SContentGame> list = {
        contentGame("Baking", Baking::create, "Cookies"),
        contentGame("Grill", Grill::create, "Skewers"),
        contentGame("Flambe", Flambe::create, "BananaFlambe"),
        contentGame("Boiling", Boiling::create, "NoodleSoup"),
    };
    return list;
}

void addContentGames(StepsStage& stage, const std::string& sourceDir,
                     const std::vector<SContentGame>& games)
{
    for (const SContentGame& game : games) {
        std::vector<std::string> scenes;
        const std::filesystem::path folder =
            std::filesystem::path(sourceDir) / "content/scenes" / game.Name;
        // With the error code, a folder that cannot be opened gives an empty range instead of an
        // exception, and the game is left with its recipe's scenes.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".scene")
                scenes.push_back(std::string(game.Name) + "/" + entry.path().stem().string());
        }
        for (const RecipeIngredient& ingredient : game.Ingredients) {
            // compare gives 0 on a match, so this skips names that do not start with the Objects
            // folder, as well as types other than bdae.
            if (ingredient.type != "bdae" || ingredient.name.compare(0, Objects.size(), Objects))
                continue;
            // Cuts the 12 characters of the folder and the 5 of the extension:
            // "data/gfx/3d/Saute/pan.bdae" has 26, which leaves the 9 of "Saute/pan", the same
            // form as the folder scan gives.
            const std::string scene =
                ingredient.name.substr(Objects.size(), ingredient.name.size() - Objects.size() - 5);
            if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
                scenes.push_back(scene);
        }
        // Directory order is unspecified; sorting gives the stage the same scene order on every
        // machine.
        std::sort(scenes.begin(), scenes.end());
        stage.addGame(game.Name, game.Factory, sampleScenes(sourceDir, scenes));
    }
}

std::string gameAssetScript(const std::string& sourceDir)
{
    return treeFile(sourceDir, "content/data2/RecipeAndMinigameScripts/minigames/init.L");
}

} // namespace test
