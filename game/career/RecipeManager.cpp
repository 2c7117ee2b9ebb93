/*
 * Turns recipe scripts into plain records and answers the career's questions about them.
 * setupRecipes fills the current set through loadRecipe, changeToRecipe copies one record out to
 * carry the running score, and setRankToCurrentRecipe sends the result to the save settings. The
 * script state, settings and levels are fetched from the hub at the moment of use, and null ones
 * are tolerated. Records hold handles to configuration tables in the script state, which
 * clearRecipes releases before it drops the set.
 */
#include "game/career/RecipeManager.h"

#include <utility>

#include "game/career/Levels.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/save/GameSetting.h"

namespace
{

lua_State* script()
{
    return Application::GetInstance()->m_Script;
}

GameSetting* settings()
{
    return Application::GetInstance()->m_Settings;
}

const Levels* levels()
{
    return Application::GetInstance()->m_Levels;
}

// One shared record that outlives the call, so getRecipe can return a reference even when nothing
// matches; its index stays at -1.
const RecipeInformation& emptyRecipe()
{
    static const RecipeInformation empty;
    return empty;
}

int careerRank(const std::string& recipe)
{
    return settings() ? settings()->getRecipeRankInCookTour(recipe.c_str()) : 0;
}

//! The ingredients of one mini-game: {key, Type, Name} for each entry.
void readIngredients(lua_State* L, const char* table, std::vector<RecipeIngredient>& out)
{
    // Runs inside loadRecipe's own walk over Recipe.Ingredient, while the outer handle is still
    // alive; entries that are no table come with a null handle and are left out.
    forEachSubTable(L, table, [&](const std::string& key, const char* handle) {
        if (handle)
            out.push_back({key, scriptText(L, handle, "Type"), scriptText(L, handle, "Name")});
    });
}

} // namespace

void RecipeManager::initRecipes()
{
    lua_State* L = script();
    if (L && !lunaRequire(L, "data2/RecipeAndMinigameScripts/recipes"))
        lunaGetError();
}

RecipeInformation RecipeManager::loadRecipe(const char* name)
{
    RecipeInformation recipe;
    lua_State* L = script();
    if (!L || !name)
        return recipe;
    loadScriptFile(L, "data2/RecipeAndMinigameScripts/recipes/", name);
    recipe.name = name;
    recipe.icon = scriptText(L, "Recipe.Icon");
    recipe.title = scriptText(L, "Recipe.Title");
    recipe.description = scriptText(L, "Recipe.Description");
    recipe.endScene = scriptText(L, "Recipe.EndScene");
    recipe.endSceneAnim = scriptText(L, "Recipe.EndSceneAnim");
    recipe.ingredientContent = scriptText(L, "Recipe.IngredientContent");
    recipe.ingredientDirection = scriptText(L, "Recipe.IngredientDirection");

    for (const std::string& minigame : scriptTexts(L, "Recipe.Minigames")) {
        recipe.minigames.push_back(minigame);
        // The bare index inserts an empty list, so a listed mini-game has an entry even when
        // Recipe.Ingredient says nothing about it.
        recipe.ingredients[minigame];
    }

    lunaIterate(L, "Recipe.Config");
    while (lunaItNext(L)) {
        const std::string key = scriptKey(L);
        const char* table = nullptr;
        if (!lunaItValue(L, 5, &table))
            continue;
        // The handle is kept, not cleaned as forEachSubTable does, since the record refers to the
        // table until clearRecipes releases it.
        recipe.config[key] = table;
    }
    lunaIterateEnd(L);

    forEachSubTable(L, "Recipe.Ingredient", [&](const std::string& key, const char* handle) {
        // Every key gets its list, even one whose value is no table.
        std::vector<RecipeIngredient>& list = recipe.ingredients[key];
        if (handle)
            readIngredients(L, handle, list);
    });

    lunaClean(L, "Recipe");
    return recipe;
}

void RecipeManager::setupRecipes(const std::vector<std::string>& names, bool currentLevel,
                                 const char* level)
{
    // Done before the loads, so the release touches the old set's tables and not those the new
    // scripts create.
    clearRecipes();
    for (size_t i = 0; i < names.size(); ++i) {
        RecipeInformation recipe = loadRecipe(names[i].c_str());
        recipe.index = static_cast<int>(i);
        if (currentLevel)
            recipe.level = levels() ? levels()->getCurrentLevel().name : std::string();
        else
            recipe.level = level ? level : "";
        m_Recipes.push_back(std::move(recipe));
    }
}

void RecipeManager::clearRecipes()
{
    lua_State* L = script();
    for (const RecipeInformation& recipe : m_Recipes) {
        for (const auto& entry : recipe.config) {
            if (L)
                lunaClean(L, entry.second.c_str());
        }
    }
    m_Recipes.clear();
}

void RecipeManager::collectAllRecipes()
{
    // setupRecipes works on m_Recipes, so the current set is moved away first; the first
    // clearRecipes then finds no records and leaves that set's tables alone.
    std::vector<RecipeInformation> aside = std::move(m_Recipes);
    m_Recipes.clear();
    if (levels()) {
        for (const LevelInformation& level : levels()->getLevelList()) {
            setupRecipes(level.recipes, false, level.script.c_str());
            // Copied rather than moved: the next setupRecipes still walks these records to release
            // their tables.
            m_AllRecipes.insert(m_AllRecipes.end(), m_Recipes.begin(), m_Recipes.end());
        }
    }
    m_AllCollected = true;
    m_Recipes = std::move(aside);
}

const std::vector<RecipeInformation>& RecipeManager::getAllRecipes() const
{
    // Built once per run, on first request.
    if (!m_AllCollected)
        const_cast<RecipeManager*>(this)->collectAllRecipes();
    return m_AllRecipes;
}

const RecipeInformation& RecipeManager::getRecipe(const char* name) const
{
    if (!name)
        return emptyRecipe();
    for (const RecipeInformation& recipe : m_Recipes) {
        if (recipe.name == name)
            return recipe;
    }
    for (const RecipeInformation& recipe : m_AllRecipes) {
        if (recipe.name == name)
            return recipe;
    }
    return emptyRecipe();
}

void RecipeManager::changeToRecipe(const char* name)
{
    // A copy: points added later stay out of the set, and picking a recipe again starts from a
    // score of 0. An unknown name makes the empty record current.
    m_CurrentRecipe = getRecipe(name);
}

void RecipeManager::addScoreToCurrentRecipe(int points)
{
    m_CurrentRecipe.score += points;
}

void RecipeManager::setRankToCurrentRecipe(int rank, int score)
{
    GameSetting* store = settings();
    if (!store)
        return;
    const char* name = m_CurrentRecipe.name.c_str();
    // Play modes other than 0 and 1 store nothing.
    if (store->playMode == 0) {
        store->setRecipeRankInInstant(name, rank);
        store->setRecipeHighscoreInInstant(name, score);
    } else if (store->playMode == 1) {
        store->setRecipeRankInCookTour(name, rank);
        store->setRecipeHighscoreInCookTour(name, score);
    }
}

void RecipeManager::setAllRecipesRankTo(int rank)
{
    if (GameSetting* store = settings()) {
        for (const RecipeInformation& recipe : m_Recipes)
            store->setRecipeRankInCookTour(recipe.name.c_str(), rank);
    }
    m_Cheating = true;
}

bool RecipeManager::isCurrentRecipeTheLastOne() const
{
    // An empty set passes, as it has no recipe that could fail.
    for (const RecipeInformation& recipe : m_Recipes) {
        if (careerRank(recipe.name) <= 0)
            return false;
    }
    return true;
}

bool RecipeManager::isLevelUnlockingConditionReached() const
{
    int sum = 0;
    for (const RecipeInformation& recipe : m_Recipes) {
        const int rank = careerRank(recipe.name);
        if (rank <= 0)
            return false;
        sum += rank;
    }
    if (!levels() || !levels()->getNextLevel(levels()->getCurrentLevel()))
        return false;
    // Ranks 3, 3 and 2 give 8 and pass; 3, 3 and 1 give 7 and do not. An empty set gives 0 and
    // fails.
    return sum > 7;
}
