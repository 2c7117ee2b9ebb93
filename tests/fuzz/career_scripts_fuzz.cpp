// Serves the input as the level, recipe and mini-game catalogue scripts of
// the application folder and reads them the way start-up and the menus do,
// in the hub's script state under a memory limit and an instruction budget:
// the levels, every level's recipes, the catalogue and a recipe's list of
// mini-games, and the preparation of its first mini-game (the "Game" table
// and the loader's steps; nothing is loaded or started).
// The input is the scripts one after the other, separated by NUL bytes, in
// the order of kScripts; a missing script is an absent file.
#include "tests/fuzz/FuzzTarget.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"
#include "game/save/GameSetting.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/support/GameTest.h"
#include "tests/support/ReadFile.h"

namespace
{

// The files the sections become, named as the sample content names them.
const char* const kScripts[] = {
    "data2/Levels/init.L",
    "data2/Levels/Level_1.L",
    "data2/Levels/Level_2.L",
    "data2/RecipeAndMinigameScripts/recipes/init.L",
    "data2/RecipeAndMinigameScripts/recipes/Omelette.L",
    "data2/RecipeAndMinigameScripts/recipes/Pancakes.L",
    "data2/RecipeAndMinigameScripts/minigames/init.L",
    "data2/RecipeAndMinigameScripts/minigames/AllGames.L",
    "data2/RecipeAndMinigameScripts/minigames/EggBreak.L",
    "data2/RecipeAndMinigameScripts/minigames/Mixing.L",
    "data2/RecipeAndMinigameScripts/minigames/EggBreak_Play.L",
};
const size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);

// Thousands of instructions for each reading step: the scripts only build
// tables, so this ends an endless loop quickly and leaves plenty.
const int kBudget = 300;

std::string readFile(const std::string& path)
{
    return test::readFile(path);
}

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::string(g_SourcePath), ignored);
}

// Whatever the scripts hold, no mini-game is made here.
Minigame* neverCalled()
{
    std::abort();
}

const char* const kFactoryNames[] = {"EggBreak", "Mixing", "Saute", "Grill"};

//! The application folder with the sample "config.L", and the save store
//! in a folder of its own, made once per process.
const std::string& appFolder()
{
    static std::string dir;
    if (dir.empty()) {
        // In memory where there is such a folder: the store syncs every write.
        const bool shm = std::filesystem::is_directory("/dev/shm");
        std::string pattern = shm ? "/dev/shm/career_fuzz_XXXXXX" : "/tmp/career_fuzz_XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp/career_fuzz";
        dir += "/";
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", dir.c_str());
        setUserDataPath((dir + "user/").c_str());
        std::filesystem::create_directories(dir + "user");
        std::atexit(removeFolder);
        test::writeFile(dir + "data2/config/config.L",
                        readFile(VIZ_SOURCE_DIR "/content/data2/config/config.L"));
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: refused paths are reported on standard output.
        std::freopen("/dev/null", "w", stdout);
        Application::GetInstance()->m_Settings = new GameSetting();
        Application::GetInstance()->m_Settings->open();
        for (const char* name : kFactoryNames)
            MinigameManager::registerFactory(name, neverCalled);
    }
    return dir;
}

void serveScripts(const uint8_t* data, size_t size)
{
    const std::string& dir = appFolder();
    size_t start = 0;
    for (size_t i = 0; i < kScriptCount; ++i) {
        const std::string path = dir + kScripts[i];
        if (start > size) {
            std::filesystem::remove(path);
            continue;
        }
        size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        test::writeFile(path,
                        std::string(reinterpret_cast<const char*>(data) + start, end - start));
        start = end + 1;
    }
}

//! The catalogue, each recipe's list of mini-games, and the preparation of
//! the current recipe's first mini-game and of its restart.
void readCatalogue(lua_State* L, const std::vector<RecipeInformation>& recipes)
{
    MinigameManager& minigames = *Application::GetInstance()->m_Minigames;
    fuzz::refillBudget(L, kBudget);
    minigames.initMinigames();
    fuzz::refillBudget(L, kBudget);
    const std::vector<MinigameInformation>& all = minigames.getAllMinigames();
    if (!all.empty())
        minigames.getBasicInformation(all.back().name);
    for (const RecipeInformation& recipe : recipes)
        minigames.setupMinigames(recipe);
    const std::string first =
        minigames.getMinigames().empty() ? std::string() : minigames.getMinigames().front().name;
    minigames.setRank(first.c_str(), 2);
    minigames.getAverageRank();
    Loader loader;
    fuzz::refillBudget(L, kBudget);
    minigames.setupGameLoader(first.c_str(), &loader);
    fuzz::refillBudget(L, kBudget);
    minigames.setupGameLoader(nullptr, &loader);
    minigames.clearMinigames();
}

//! What start-up and the menus read: the levels, the recipes of every
//! level, and the current level's set with a recipe chosen from it.
void readCareer(lua_State* L)
{
    Application* hub = Application::GetInstance();
    Levels& levels = *hub->m_Levels;
    RecipeManager& recipes = *hub->m_Recipes;

    fuzz::refillBudget(L, kBudget);
    levels.initLevels("data2/Levels");
    fuzz::refillBudget(L, kBudget);
    recipes.initRecipes();
    fuzz::refillBudget(L, kBudget);
    const std::vector<RecipeInformation>& all = recipes.getAllRecipes();

    const std::vector<LevelInformation>& list = levels.getLevelList();
    if (!list.empty()) {
        levels.changeToLevel(list.front().name.c_str());
        levels.getNextLevel(levels.getCurrentLevel());
        levels.getPrevLevel(list.back().name.c_str());
        levels.isNextLevelUnlocked();
    }
    fuzz::refillBudget(L, kBudget);
    recipes.setupRecipes(levels.getCurrentLevel().recipes, true, nullptr);
    const std::string chosen = recipes.getRecipes().empty()
                                   ? (all.empty() ? std::string() : all.front().name)
                                   : recipes.getRecipes().front().name;
    recipes.changeToRecipe(chosen.c_str());
    recipes.addScoreToCurrentRecipe(220);
    recipes.isCurrentRecipeTheLastOne();
    recipes.isLevelUnlockingConditionReached();
    levels.haveAllLevelsBeenUnlocked();
    readCatalogue(L, recipes.getRecipes().empty() ? all : recipes.getRecipes());
    fuzz::refillBudget(L, kBudget);
    recipes.clearRecipes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    serveScripts(data, size);
    Application* hub = Application::GetInstance();
    hub->initScript();
    lua_State* L = hub->m_Script;
    if (!L)
        return 0;
    fuzz::limitState(L, kBudget);
    hub->m_GameObjects = new GameObjectManager(nullptr);
    hub->m_Levels = new Levels();
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = new MinigameManager();

    readCareer(L);

    delete hub->m_Minigames;
    hub->m_Minigames = nullptr;
    delete hub->m_Recipes;
    hub->m_Recipes = nullptr;
    delete hub->m_Levels;
    hub->m_Levels = nullptr;
    delete hub->m_GameObjects;
    hub->m_GameObjects = nullptr;
    hub->m_Script = nullptr;
    lunaClose(L);
    return 0;
}

namespace
{

//! The scripts as one input.
std::vector<uint8_t> joined(const std::vector<std::string>& scripts)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (i > 0)
            out.push_back(0);
        out.insert(out.end(), scripts[i].begin(), scripts[i].end());
    }
    return out;
}

} // namespace

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    appFolder();
    std::vector<std::string> sample;
    for (const char* script : kScripts)
        sample.push_back(readFile(std::string(VIZ_SOURCE_DIR "/content/") + script));
    const std::string levels = "Levels = {{Name = 'A', Lv = 'Level_1'}}";
    const std::string level = "Level = {Scene = 'K', BBQScene = 'B', Recipes = {{name = "
                              "'Omelette'}}}";
    return {
        // The sample content as it is.
        joined(sample),
        // Names that leave the content folder, or that are no texts.
        joined({"Levels = {{Name = '../x', Lv = '../../etc/passwd'}, {Name = 1, Lv = "
                "'Level_1'}, 'x', {Lv = string.rep('a', 300)}}",
                "Level = {Scene = '../..', BBQScene = {}, Recipes = {{name = '/abs'}, {}, 'x', "
                "{name = 'Omelette'}, {name = 'Omelette'}}}",
                "", "require 'data2/RecipeAndMinigameScripts/recipes'",
                "Recipe = {Minigames = {'EggBreak', 3, {}}, Config = {EggBreak = 1, Mixing = {}, "
                "[{}] = {}}, Ingredient = {EggBreak = {Main = {Type = 'object'}, 'x', {Name = "
                "'n'}}, Mixing = 5}}"}),
        // Endless loops, errors and metatables that run code on every read.
        joined({"while true do end", "error('level')",
                "Level = setmetatable({}, {__index = function() while true do end end})",
                "Levels = nil",
                "Recipe = setmetatable({}, {__index = function(t, k) error(k) end})",
                "Recipe = {Minigames = setmetatable({}, {__index = function() return 'x' end})}",
                "while true do end", "AllGames = setmetatable({}, {__index = error})",
                "EggBreak = setmetatable({}, {__index = function() while true do end end})"}),
        // Scripts that reach through the hub's bindings.
        joined({"Levels = {{Name = 'A', Lv = 'Level_1'}, {Name = 'B', Lv = 'Level_1', "
                "Locked = true}}",
                "GameObjectManager:clone('missing') Level = {Recipes = {{name = 'Omelette'}}}",
                "Level = {Recipes = {{name = tostring(Application.tick())}}}"}),
        // Catalogue entries whose creator is no factory, names missing from
        // the catalogue or the recipe, and resources that are no assets.
        joined({levels, level, "", "",
                "Recipe = {Minigames = {'EggBreak', 'Mixing', 'Nope', '../x'}, Config = "
                "{EggBreak = {Camera = 'C'}}, Ingredient = {EggBreak = {Egg = {Type = 'bdae', "
                "Name = 'data/gfx/3d/Egg.bdae'}}, Nope = {}}}",
                "",
                "function AddAssetToGame(k, t, n) Game.Resources = Game.Resources or {} "
                "table.insert(Game.Resources, {Type = t, Name = n}) end "
                "function CheckBBQGame() Game.Resources[2] = 'x' end",
                "AllGames = {'EggBreak', 'Mixing', '../x', 5, 'Nope', 'EggBreak'}",
                "EggBreak = {Icon = 1, Title = {}, Script = 'EggBreak_Play', Tutorial = "
                "'../../t', Creator = Creator.EggBreak}",
                "Mixing = {Script = '../Mixing', Creator = Creator}",
                "Game.Position = 'P' Game.Resources[#Game.Resources + 1] = {Type = 'scene'} "
                "Game.Resources[#Game.Resources + 1] = {Type = 'image', Name = "
                "'../../secret.png'}"}),
        // A creator taken from another entry, and a play script that ends
        // the table it runs in.
        joined({levels, level, "", "",
                "Recipe = {Minigames = {'Mixing'}, Ingredient = {Mixing = {}}}", "", "",
                "AllGames = {'Mixing'}", "EggBreak = {Creator = Creator.Grill}",
                "Mixing = {Script = 'EggBreak_Play', Creator = Creator.Mixing}",
                "Game = 5 CheckBBQGame = nil AddAssetToGame = 7"}),
    };
}
