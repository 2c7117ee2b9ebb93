/*
 * Writes a small game installation to disk and runs single mini-games on it. The constructor lays
 * down the kitchen, the sample objects and the catalogue, registers the factories and opens the
 * level. After that, start writes the play script of one game, gathers its ingredients into a
 * recipe and hands that to startRecipe. addGame extends the stage later and records the new
 * objects in m_Added, where start looks them up, so it has to run before start is called for that
 * game.
 */
#include "tests/support/StepsStage.h"

#include <cstdlib>
#include <vector>

#include "game/career/RecipeInformation.h"
#include "game/core/Application.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "tests/support/GameTest.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

namespace
{

const char* const Games = "data2/RecipeAndMinigameScripts/minigames/";

// Ends the process when the file cannot be written, so no game runs against a missing object.
void writeScene(const std::string& path, const tools::bdae::SScene& scene)
{
    if (!writeFile(path, tools::bdae::CSceneWriter::write(scene)))
        std::abort();
}

} // namespace

StepsStage::StepsStage() : GameStage("viz_steps")
{
    // The play script written by start refers to both names, "WorkTop" as the game's position and
    // "intro" as its intro clip.
    writeScene(m_Dir + "data/gfx/3d/Kitchen/Steps/scene.bdae",
               stepsObjectScene({nodePart("WorkTop", 0.f, 0.f, 0.f)}, {{"intro", 0, 500}}));
    for (const auto& objects :
         {memorizeObjects(), verticalOrderObjects(), fillingObjects(), pouringObjects()}) {
        for (const SStepsObject& sample : objects)
            writeScene(m_Dir + sample.Path, sample.Scene);
    }
    writeCatalogue({"Memorize", "VerticalOrder", "FillingAndSeasoning", "Pouring"}, false);
    openHub();
    Application::GetInstance()->m_HUD = new MenuHUDWidgets();
    // The registered names are the same strings as in the catalogue above and in the recipes of
    // start.
    MinigameManager::registerFactory("Memorize", Memorize::create);
    MinigameManager::registerFactory("VerticalOrder", VerticalOrder::create);
    MinigameManager::registerFactory("FillingAndSeasoning", FillingAndSeasoning::create);
    MinigameManager::registerFactory("Pouring", Pouring::create);
    openLevel("Steps");
}

StepsStage& StepsStage::shared()
{
    return sharedStage<StepsStage>();
}

void StepsStage::addGame(const char* game, Minigame* (*factory)(),
                         const std::vector<SStepsObject>& objects)
{
    // The entry is made on first use; a second call for the same game appends to its objects
    // instead of replacing them.
    std::vector<RecipeIngredient>& added = m_Added[game];
    for (const SStepsObject& sample : objects) {
        writeScene(m_Dir + sample.Path, sample.Scene);
        added.push_back({sample.Path, "bdae", sample.Path});
    }
    MinigameManager::registerFactory(game, factory);
    // The entry points to the script "<game>_Play", the file which start writes under that same
    // name.
    write(m_Dir + Games + game + ".L", std::string(game) + " = { Script = \"" + game +
                                           "_Play\", Creator = Creator." + game + " }\n");
    // The catalogue read again lists the new game after the others.
    write(m_Dir + Games + "AllGames.L", std::string("AllGames = { \"") + game + "\" }\n");
    // Comes last, when the factory is registered and both catalogue files are in place.
    Manager->initMinigames();
}

bool StepsStage::start(const char* game, const std::string& configuration,
                       const std::vector<RecipeIngredient>& ingredients)
{
    end();
    // The configuration follows the defaults, and in Lua a later assignment wins, so it can
    // replace the position, the intro clip or the empty init and uninit.
    write(m_Dir + Games + game + "_Play.L", "Game.Position = \"WorkTop\"\n"
                                            "Game.SceneIntroAnim = \"intro\"\n"
                                            "function Game:init() end\n"
                                            "function Game:uninit() end\n" +
                                                configuration);
    RecipeInformation recipe;
    recipe.name = "Steps";
    recipe.endScene = "xxxx";
    recipe.minigames = {game};
    const std::string name = game;
    const auto added = m_Added.find(name);
    // A given list wins even for an added game. An empty list counts as none given, so a game
    // cannot be started without ingredients by passing one.
    if (!ingredients.empty()) {
        recipe.ingredients[game] = ingredients;
    } else if (added != m_Added.end()) {
        recipe.ingredients[game] = added->second;
    } else {
        // The pouring objects are the fall-through for a name that matches none of the others.
        const std::vector<SStepsObject> objects = name == "Memorize"        ? memorizeObjects()
                                                  : name == "VerticalOrder" ? verticalOrderObjects()
                                                  : name == "FillingAndSeasoning"
                                                      ? fillingObjects()
                                                      : pouringObjects();
        for (const SStepsObject& sample : objects)
            recipe.ingredients[game].push_back({sample.Path, "bdae", sample.Path});
    }
    return startRecipe(game, recipe);
}

} // namespace test
