// Serves the input as the level, recipe and mini-game catalogue scripts of
// the application folder and reads them the way start-up and the menus do,
// in the hub's script state under a memory limit and an instruction budget.
// The input is the scripts one after the other, separated by NUL bytes, in
// the order of kScripts; a missing script is an absent file.
#include "tests/fuzz/FuzzTarget.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/objects/GameObjectManager.h"
#include "game/save/DBObject.h"
#include "game/save/GameSetting.h"
#include "tests/fuzz/LuaSandbox.h"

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
};
const size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);

// Thousands of instructions for each reading step: the scripts only build
// tables, so this ends an endless loop quickly and leaves plenty.
const int kBudget = 300;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::string(g_SourcePath), ignored);
}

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
        writeFile(dir + "data2/config/config.L",
                  readFile(VIZ_SOURCE_DIR "/content/data2/config/config.L"));
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: refused paths are reported on standard output.
        std::freopen("/dev/null", "w", stdout);
        Application::GetInstance()->m_Settings = new GameSetting();
        Application::GetInstance()->m_Settings->open();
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
        writeFile(path, std::string(reinterpret_cast<const char*>(data) + start, end - start));
        start = end + 1;
    }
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

    readCareer(L);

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

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    appFolder();
    // The sample content as it is.
    std::string sample;
    for (size_t i = 0; i < kScriptCount; ++i) {
        if (i > 0)
            sample += '\0';
        sample += readFile(std::string(VIZ_SOURCE_DIR "/content/") + kScripts[i]);
    }
    const std::string written[] = {
        // Names that leave the content folder, refer to themselves, or are
        // not texts.
        std::string("Levels = {{Name = '../x', Lv = '../../etc/passwd'}, {Name = 1, Lv = "
                    "'Level_1'}, 'x', {Lv = string.rep('a', 300)}}") +
            '\0' +
            "Level = {Scene = '../..', BBQScene = {}, Recipes = {{name = '/abs'}, {}, 'x', "
            "{name = 'Omelette'}, {name = 'Omelette'}}}" +
            '\0' + '\0' + "require 'data2/RecipeAndMinigameScripts/recipes'" + '\0' +
            "Recipe = {Minigames = {'EggBreak', 3, {}}, Config = {EggBreak = 1, Mixing = {}, "
            "[{}] = {}}, Ingredient = {EggBreak = {Main = {Type = 'object'}, 'x', {Name = "
            "'n'}}, Mixing = 5}}",
        // Endless loops, errors and metatables that run code on every read.
        std::string("while true do end") + '\0' + "error('level')" + '\0' +
            "Level = setmetatable({}, {__index = function() while true do end end})" + '\0' +
            "Levels = nil" + '\0' +
            "Recipe = setmetatable({}, {__index = function(t, k) error(k) end})" + '\0' +
            "Recipe = {Minigames = setmetatable({}, {__index = function() return 'x' end})}",
        // Levels whose scripts reach through the hub's bindings.
        std::string("Levels = {{Name = 'A', Lv = 'Level_1'}, {Name = 'B', Lv = 'Level_1', "
                    "Locked = true}}") +
            '\0' +
            "GameObjectManager:clone('missing') Level = {Recipes = {{name = 'Omelette'}}}" +
            '\0' + "Level = {Recipes = {{name = tostring(Application.tick())}}}",
    };
    std::vector<std::vector<uint8_t>> seeds;
    seeds.emplace_back(sample.begin(), sample.end());
    for (const std::string& s : written)
        seeds.emplace_back(s.begin(), s.end());
    return seeds;
}
