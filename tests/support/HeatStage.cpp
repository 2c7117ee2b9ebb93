/*
 * Runs four cooking mini-games, one at a time, on a stage whose folder holds the sample objects, a
 * small kitchen scene and the scripts. The constructor fills the folder once and opens the hub and
 * the level. Each start then ends the run before it, rewrites the chosen game's play script and
 * starts a recipe with that game as its single mini-game.
 */
#include "tests/support/HeatStage.h"

#include <cstdlib>
#include <map>

#include "game/career/RecipeInformation.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/Flambe/Flambe.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/GameTest.h"
#include "tests/support/HeatSamples.h"

namespace test
{

namespace
{

const char* const Games = "data2/RecipeAndMinigameScripts/minigames/";
const char* const Names[] = {"Baking", "Grill", "Flambe", "Boiling"};

// Any name but the first three falls through to the boiling game, here and in configOf.
std::map<std::string, std::string> objectsOf(const std::string& game)
{
    return game == "Baking"   ? bakingObjects()
           : game == "Grill"  ? grillObjects()
           : game == "Flambe" ? flambeObjects()
                              : boilingObjects();
}

const char* configOf(const std::string& game)
{
    return game == "Baking"   ? BakingConfig
           : game == "Grill"  ? GrillConfig
           : game == "Flambe" ? FlambeConfig
                              : BoilingConfig;
}

} // namespace

HeatStage::HeatStage(bool gl) : GameStage("viz_heat", gl)
{
    writeSource(m_Dir + "data/gfx/3d/Kitchen/Heat/scene.bdae",
                "node WorkTop\nclip intro 0 500\nkey WorkTop 0 at 0 0 0\n"
                "key WorkTop 500 at 0 0 0\n");
    for (const char* game : Names) {
        for (const auto& object : objectsOf(game))
            writeSource(m_Dir + object.first, object.second);
    }
    writeCatalogue({"Baking", "Grill", "Flambe", "Boiling"}, true);
    // The hub reads the folder's script modules, so the files come first; the factories follow it
    // and precede openLevel, as GameStage asks.
    openHub();
    MinigameManager::registerFactory("Baking", Baking::create);
    MinigameManager::registerFactory("Grill", Grill::create);
    MinigameManager::registerFactory("Flambe", Flambe::create);
    MinigameManager::registerFactory("Boiling", Boiling::create);
    openLevel("Heat");
}

HeatStage& HeatStage::shared(bool gl)
{
    // Only the first call's gl counts: sharedStage keeps the stage it made and ignores later
    // arguments.
    return sharedStage<HeatStage>(gl);
}

// The sample replaces the global Game, so the script keeps the earlier table in a local, copies
// the sample into it and makes it global again. Resources is merged entry by entry to keep what
// that table already holds there. The text comes last and can thus redefine init and uninit.
bool HeatStage::start(const char* game, const std::string& text)
{
    end();
    // The sample's table, made whole, joins the one the manager set up.
    write(m_Dir + Games + game + "_Play.L",
          std::string("local game = Game\n") + configOf(game) +
              "for k, v in pairs(Game) do\n"
              "  if k == 'Resources' then\n"
              "    for rk, rv in pairs(v) do game.Resources[rk] = rv end\n"
              "  else game[k] = v end\n"
              "end\n"
              "Game = game\n"
              "Game.Position = \"WorkTop\"\n"
              "Game.SceneIntroAnim = \"intro\"\n"
              "function Game:init() end\n"
              "function Game:uninit() end\n" +
              text);
    RecipeInformation recipe;
    recipe.name = "Heat";
    recipe.endScene = "xxxx";
    recipe.minigames = {game};
    for (const auto& object : objectsOf(game))
        recipe.ingredients[game].push_back({object.first, "bdae", object.first});
    return startRecipe(game, recipe);
}

} // namespace test
