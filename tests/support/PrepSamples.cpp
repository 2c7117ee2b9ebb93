/*
 * Turns the sample content of the source tree into what a test stage needs to play the preparation
 * games. Scene sources are parsed and assembled in memory into the bytes the game would load, and
 * recipe and play scripts are joined into one script text. prepGames is the table that ties each
 * game to its factory, recipe and scenes, and the other functions take their names from it or from
 * the caller.
 */
#include "tests/support/PrepSamples.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/minigame/Coating/Coating.h"
#include "game/minigame/Cut/Cut.h"
#include "game/minigame/KneadingAndRollingDough/KneadingAndRollingDough.h"
#include "game/minigame/Peeling/Peeling.h"
#include "tests/support/ReadFile.h"
#include "tests/support/StepsStage.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace test
{

const std::vector<SPrepGame>& prepGames()
{
    // Built on the first call and kept for the whole run, so references to it and its entries stay
    // valid.
    static const std::vector<SPrepGame> list = {
        {"Cut",
         Cut::create,
         "GardenSalad",
         {"Cut/Knife", "Cut/Board", "Cut/Carrot", "Cut/Result0", "Cut/Result1", "Cut/Result2",
          "Ingredients/GardenSalad"}},
        {"Peeling",
         Peeling::create,
         "MashedPotatoes",
         {"Peeling/Peeler", "Peeling/Board", "Peeling/Plate", "Peeling/PotatoRind1",
          "Peeling/PotatoRind2", "Peeling/PotatoRind3", "Peeling/Garlic", "Peeling/GarlicRind1",
          "Peeling/GarlicRind2", "Ingredients/MashedPotatoes"}},
        {"Coating",
         Coating::create,
         "Schnitzel",
         {"Coating/Bowl1", "Coating/Bowl2", "Coating/Crumbs1", "Coating/Crumbs2", "Coating/Dish",
          "Ingredients/Schnitzel"}},
        {"KneadingAndRollingDough",
         KneadingAndRollingDough::create,
         "Flatbread",
         {"Kneading/Board", "Kneading/Aperture", "Kneading/Dough", "Kneading/Flatbread",
          "Kneading/Pin", "Kneading/Arrow", "Kneading/Knife", "Kneading/Sparks",
          "Kneading/Finger"}},
    };
    return list;
}

std::string treeFile(const std::string& sourceDir, const std::string& path)
{
    return readFile(sourceDir + "/" + path);
}

namespace
{

//! The scene read by the reader, written as the game loads it; aborts on a
//! fault.
SStepsObject readScene(tools::scene::SceneSourceReader& reader, const std::string& name)
{
    tools::scene::SSceneSource source;
    std::string error;
    if (!reader.read(name + ".scene", source, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::abort();
    }
    // The path is the key under which the game asks for the object, so the name has to match the
    // one used in the scripts.
    return {"data/gfx/3d/" + name + ".bdae", tools::scene::SceneAssembler::assemble(source)};
}

} // namespace

SStepsObject sceneOfSource(const std::string& name, const std::string& text)
{
    // Answers every path with the same text, so the name serves only for the resulting path and
    // for messages. An include in the text would get the text itself.
    tools::scene::SceneSourceReader reader([&text](const std::string&, std::string& out) {
        out = text;
        return true;
    });
    return readScene(reader, name);
}

std::vector<SStepsObject> sampleScenes(const std::string& sourceDir,
                                       const std::vector<std::string>& scenes)
{
    // Includes are read from the tree as the content builder reads them.
    tools::scene::SceneSourceReader reader([&sourceDir](const std::string& path, std::string& out) {
        // A file that cannot be opened is reported to the reader as a failure, which readScene
        // turns into an abort; treeFile gives no such sign.
        std::ifstream in(sourceDir + "/content/scenes/" + path, std::ios::binary);
        if (!in.is_open())
            return false;
        out = readAll(in);
        return true;
    });
    std::vector<SStepsObject> objects;
    for (const std::string& name : scenes)
        objects.push_back(readScene(reader, name));
    return objects;
}

void addPrepGames(StepsStage& stage, const std::string& sourceDir)
{
    // The iterator pair converts the table's C strings to the std::string list that sampleScenes
    // takes.
    for (const SPrepGame& game : prepGames())
        stage.addGame(game.Name, game.Factory,
                      sampleScenes(sourceDir, {game.Scenes.begin(), game.Scenes.end()}));
}

// The pieces run in order: the recipe defines Recipe.Config, the game's part of it becomes
// Game.Config, then the play script runs, and Game.Position is set last so that it replaces a
// position from the script. For "Cut" the second piece reads "Game.Config = Recipe.Config.Cut".
// The newlines keep a file without a final line break from running into the next statement.
std::string sampleText(const std::string& sourceDir, const std::string& game,
                       const std::string& recipe)
{
    const std::string scripts = "content/data2/RecipeAndMinigameScripts/";
    // The configuration is set before the play script runs, as the game sets it.
    return treeFile(sourceDir, scripts + "recipes/" + recipe + ".L") +
           "\nGame.Config = Recipe.Config." + game + "\n" +
           treeFile(sourceDir, scripts + "minigames/" + game + "_Play.L") +
           "\nGame.Position = \"WorkTop\"\n";
}

std::string prepSampleText(const std::string& sourceDir, const SPrepGame& game)
{
    return sampleText(sourceDir, game.Name, game.Recipe);
}

} // namespace test
