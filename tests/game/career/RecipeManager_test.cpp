/*
 * Checks how RecipeManager loads recipe scripts, keeps a current set with one chosen recipe, and
 * records results in the save store. The usual order is to write the scripts, make a level
 * current, call setupRecipes and then changeToRecipe, after which scores and ranks go to the
 * chosen recipe. The manager shares the hub's Lua state, Levels and GameSetting with the tests,
 * which seed ranks there and read the results back. Configuration tables stay in Lua and are
 * reached through string handles held by each recipe.
 */
#include "game/career/RecipeManager.h"

#include <gtest/gtest.h>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/save/GameSetting.h"
#include "tests/support/CareerTest.h"

namespace
{

// Adds to the career fixture a Levels object in the hub, as the manager is built without arguments
// and finds the current level there.
class RecipeManagerTest : public test::CareerTest
{
protected:
    void SetUp() override
    {
        CareerTest::SetUp();
        Hub = Application::GetInstance();
        Hub->m_Levels = new Levels();
    }

    //! Levels L1 (recipes a, b) and L2 (recipe c), read, L1 current.
    void twoLevels()
    {
        // The scripts must exist before initLevels reads them, and the list must be read before L1
        // can be made current.
        writeLevels({{"L1", {"a", "b"}}, {"L2", {"c"}}});
        for (const char* recipe : {"a", "b", "c"})
            writeRecipe(recipe, std::vector<std::string>{"Cut"});
        Hub->m_Levels->initLevels("data2/Levels");
        Hub->m_Levels->changeToLevel("L1");
    }

    GameSetting& store() { return *Hub->m_Settings; }
    lua_State* script() { return Hub->m_Script; }

    Application* Hub = nullptr;
};

} // namespace

TEST_F(RecipeManagerTest, ARecipeScriptIsReadWhole)
{
    writeRecipe("Omelette", R"(
Icon = "icon.tga", Title = "T", Description = "D", EndScene = "dish", EndSceneAnim = "serve",
IngredientContent = "IC", IngredientDirection = "ID",
Minigames = { "EggBreak", "Mixing", "Saute" },
Config = { EggBreak = { Difficulty = 1 }, Saute = { Difficulty = 3 } },
Ingredient = {
    EggBreak = { Main = { Type = "object", Name = "egg" } },
    Extra = { Side = { Type = "sprite", Name = "salt" } },
},)");
    RecipeManager recipes;
    const RecipeInformation recipe = recipes.loadRecipe("Omelette");
    EXPECT_EQ(recipe.name, "Omelette");
    // loadRecipe reads a recipe outside any set, so it has no position yet; setupRecipes gives the
    // numbers from 0.
    EXPECT_EQ(recipe.index, -1);
    EXPECT_EQ(recipe.score, 0);
    EXPECT_EQ(recipe.icon, "icon.tga");
    EXPECT_EQ(recipe.title, "T");
    EXPECT_EQ(recipe.description, "D");
    EXPECT_EQ(recipe.endScene, "dish");
    EXPECT_EQ(recipe.endSceneAnim, "serve");
    EXPECT_EQ(recipe.ingredientContent, "IC");
    EXPECT_EQ(recipe.ingredientDirection, "ID");
    EXPECT_EQ(recipe.minigames, (std::vector<std::string>{"EggBreak", "Mixing", "Saute"}));

    // Every mini-game has an ingredient entry, empty when the script gives none.
    ASSERT_EQ(recipe.ingredients.size(), 4u);
    // The four entries are the three mini-games and Extra, which is in the Ingredient table but
    // not among the mini-games.
    ASSERT_EQ(recipe.ingredients.at("EggBreak").size(), 1u);
    const RecipeIngredient& egg = recipe.ingredients.at("EggBreak")[0];
    EXPECT_EQ(egg.key, "Main");
    EXPECT_EQ(egg.type, "object");
    EXPECT_EQ(egg.name, "egg");
    EXPECT_TRUE(recipe.ingredients.at("Mixing").empty());
    EXPECT_EQ(recipe.ingredients.at("Extra")[0].name, "salt");

    // The configuration tables stay reachable by their handles; the recipe
    // itself is gone for the next script.
    ASSERT_EQ(recipe.config.size(), 2u);
    float difficulty = 0;
    // The handle is a name under which Lua still finds the table, so a field is read through it
    // and not from the C++ recipe.
    ASSERT_TRUE(
        lunaGetField(script(), recipe.config.at("Saute").c_str(), "Difficulty", 3, &difficulty));
    EXPECT_EQ(difficulty, 3.0f);
    EXPECT_EQ(lunaGetString(script(), "Recipe.Icon"), nullptr);
}

TEST_F(RecipeManagerTest, MissingTablesAndScriptsGiveEmptyParts)
{
    writeRecipe("Bare", "Icon = \"i\",");
    RecipeManager recipes;
    const RecipeInformation bare = recipes.loadRecipe("Bare");
    EXPECT_EQ(bare.icon, "i");
    EXPECT_TRUE(bare.title.empty());
    EXPECT_TRUE(bare.minigames.empty());
    EXPECT_TRUE(bare.ingredients.empty());
    EXPECT_TRUE(bare.config.empty());

    // A recipe without a script keeps the name asked for; only its contents are empty.
    const RecipeInformation missing = recipes.loadRecipe("Missing");
    EXPECT_EQ(missing.name, "Missing");
    EXPECT_TRUE(missing.icon.empty());

    // Three folders up from the recipes folder lies this very file, so the empty icon shows that
    // the path was refused and not merely that nothing was found.
    writeFile(AppDir + "outside.L", "Recipe = { Icon = \"wrong\" }\n");
    const RecipeInformation outside = recipes.loadRecipe("../../../outside");
    EXPECT_TRUE(outside.icon.empty());
    EXPECT_TRUE(logged("refused path"));
}

TEST_F(RecipeManagerTest, ASetNumbersItsRecipesAndNamesTheirLevel)
{
    twoLevels();
    RecipeManager recipes;
    // With true the level's name comes from the current level, L1, and the last argument has no
    // effect; with false that argument is the name.
    recipes.setupRecipes({"a", "b"}, true, "ignored");
    ASSERT_EQ(recipes.getRecipes().size(), 2u);
    EXPECT_EQ(recipes.getRecipes()[0].index, 0);
    EXPECT_EQ(recipes.getRecipes()[1].index, 1);
    EXPECT_EQ(recipes.getRecipes()[1].name, "b");
    EXPECT_EQ(recipes.getRecipes()[0].level, "L1");

    // A new set replaces the old one instead of adding to it, and numbering starts at 0 again.
    recipes.setupRecipes({"c"}, false, "given");
    ASSERT_EQ(recipes.getRecipes().size(), 1u);
    EXPECT_EQ(recipes.getRecipes()[0].index, 0);
    EXPECT_EQ(recipes.getRecipes()[0].level, "given");
}

TEST_F(RecipeManagerTest, ClearingASetReleasesItsConfigurationTables)
{
    writeRecipe("a", "Minigames = { \"Cut\" }, Config = { Cut = { Speed = 2 } },");
    RecipeManager recipes;
    recipes.setupRecipes({"a"}, false, "");
    // The handle is copied, as the recipe holding it goes with clearRecipes. The same read
    // succeeds before and fails after, which shows the Lua table released and not just the list
    // emptied.
    const std::string handle = recipes.getRecipes()[0].config.at("Cut");
    float speed = 0;
    EXPECT_TRUE(lunaGetField(script(), handle.c_str(), "Speed", 3, &speed));
    recipes.clearRecipes();
    EXPECT_TRUE(recipes.getRecipes().empty());
    EXPECT_FALSE(lunaGetField(script(), handle.c_str(), "Speed", 3, &speed));
}

TEST_F(RecipeManagerTest, ChoosingARecipeStartsItsRunAfresh)
{
    twoLevels();
    RecipeManager recipes;
    recipes.setupRecipes({"a", "b"}, true, "");
    recipes.changeToRecipe("b");
    recipes.addScoreToCurrentRecipe(120);
    recipes.addScoreToCurrentRecipe(100);
    EXPECT_EQ(recipes.getCurrentRecipe().score, 220);
    // Choosing the same recipe again drops the 120 + 100 = 220 points but keeps its place in the
    // set, index 1.
    recipes.changeToRecipe("b");
    EXPECT_EQ(recipes.getCurrentRecipe().name, "b");
    EXPECT_EQ(recipes.getCurrentRecipe().score, 0);
    EXPECT_EQ(recipes.getCurrentRecipe().index, 1);

    // A name outside the scripts and the set leaves a blank current recipe with index -1, not the
    // one chosen before.
    recipes.changeToRecipe("nothing");
    EXPECT_TRUE(recipes.getCurrentRecipe().name.empty());
    EXPECT_EQ(recipes.getCurrentRecipe().index, -1);
    EXPECT_TRUE(recipes.getCurrentRecipe().minigames.empty());
}

TEST_F(RecipeManagerTest, AResultIsStoredUnderThePlayMode)
{
    // Rank and score are each kept at their best on their own: against 2 and 500, a result of 1
    // and 900 leaves rank 2 and stores 900. Mode 1 writes the career records, mode 0 the instant
    // ones, and mode 2 neither.
    struct Case
    {
        int Mode;
        int Rank, Score;
        int CareerRank, CareerScore, InstantRank, InstantScore;
    } cases[] = {
        // Stored before each case: career rank 2 and score 500.
        {1, 1, 400, 2, 500, 0, 0},   // career: nothing beaten
        {1, 3, 600, 3, 600, 0, 0},   // career: both beaten
        {1, 1, 900, 2, 900, 0, 0},   // career: the score alone
        {0, 2, 300, 2, 500, 2, 300}, // instant play
        {2, 3, 999, 2, 500, 0, 0},   // the recipe book stores nothing
    };
    twoLevels();
    RecipeManager recipes;
    recipes.setupRecipes({"a"}, true, "");
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps records from one out of the next, so the instant values
        // start at 0.
        const std::string name = "r" + std::to_string(n++);
        writeRecipe(name, std::vector<std::string>{"Cut"});
        recipes.setupRecipes({name}, true, "");
        recipes.changeToRecipe(name.c_str());
        store().setRecipeRankInCookTour(name.c_str(), 2);
        store().setRecipeHighscoreInCookTour(name.c_str(), 500);
        // The mode must be set before the result is given, as it decides which records
        // setRankToCurrentRecipe writes.
        store().playMode = c.Mode;
        recipes.setRankToCurrentRecipe(c.Rank, c.Score);
        EXPECT_EQ(store().getRecipeRankInCookTour(name.c_str()), c.CareerRank) << name;
        EXPECT_EQ(store().getRecipeHighscoreInCookTour(name.c_str()), c.CareerScore) << name;
        EXPECT_EQ(store().getRecipeRankInInstant(name.c_str()), c.InstantRank) << name;
        EXPECT_EQ(store().getRecipeHighscoreInInstant(name.c_str()), c.InstantScore) << name;
    }
}

TEST_F(RecipeManagerTest, TheNextLevelOpensWhenEveryRecipeIsRankedAndTheStarsReachEight)
{
    // Stars are the sum of the ranks. 2+2+2+1+1 = 8 with every recipe ranked opens the next level;
    // 2+2+1+1+1 = 7 falls one short though all are ranked. L2 gets 15 stars but has no level after
    // it, and an empty set never qualifies.
    struct Case
    {
        std::vector<int> Ranks;
        const char* Level;
        bool Reached;
    } cases[] = {
        {{2, 2, 2, 1, 1}, "L1", true},
        {{2, 2, 2, 1, 0}, "L1", false},
        {{2, 2, 1, 1, 1}, "L1", false},
        {{3, 3, 3, 3, 3}, "L2", false},
        {{}, "L1", false},
    };
    writeLevels({{"L1", {}}, {"L2", {}}});
    Hub->m_Levels->initLevels("data2/Levels");
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (int rank : c.Ranks) {
            // The counter runs on across the cases, so no recipe inherits a rank stored for an
            // earlier one.
            const std::string name = "c" + std::to_string(n++);
            writeRecipe(name, std::vector<std::string>{"Cut"});
            // Rank 0 is left unwritten, so the recipe is one the store has no rank for.
            if (rank > 0)
                store().setRecipeRankInCookTour(name.c_str(), rank);
            names.push_back(name);
        }
        // The level must be current before the question is asked, as the answer depends on whether
        // another follows it.
        Hub->m_Levels->changeToLevel(c.Level);
        RecipeManager recipes;
        recipes.setupRecipes(names, true, "");
        EXPECT_EQ(recipes.isLevelUnlockingConditionReached(), c.Reached) << n;
    }
}

TEST_F(RecipeManagerTest, TheLastRecipeIsCookedWhenNoneOfTheSetIsUnranked)
{
    twoLevels();
    RecipeManager recipes;
    // An empty set has no unranked recipe, so the answer is true. No recipe is chosen in this
    // test: the stored career ranks of the set decide, and b alone without one makes it false.
    EXPECT_TRUE(recipes.isCurrentRecipeTheLastOne());
    recipes.setupRecipes({"a", "b"}, true, "");
    store().setRecipeRankInCookTour("a", 1);
    EXPECT_FALSE(recipes.isCurrentRecipeTheLastOne());
    store().setRecipeRankInCookTour("b", 1);
    EXPECT_TRUE(recipes.isCurrentRecipeTheLastOne());
}

TEST_F(RecipeManagerTest, TheCheatRaisesEveryRankToAtLeastItsValue)
{
    twoLevels();
    RecipeManager recipes;
    EXPECT_FALSE(recipes.isCheating());
    // The call marks the manager as cheating even with no recipe to raise, and the mark stays when
    // another set is loaded.
    recipes.setAllRecipesRankTo(2);
    EXPECT_TRUE(recipes.isCheating()) << "also with an empty set";

    recipes.setupRecipes({"a", "b"}, true, "");
    store().setRecipeRankInCookTour("b", 3);
    // Ranks are only raised: a goes from none to 2, while b keeps its 3.
    recipes.setAllRecipesRankTo(2);
    EXPECT_EQ(store().getRecipeRankInCookTour("a"), 2);
    EXPECT_EQ(store().getRecipeRankInCookTour("b"), 3);
    recipes.setupRecipes({"c"}, true, "");
    EXPECT_TRUE(recipes.isCheating());
}

TEST_F(RecipeManagerTest, AllRecipesAreCollectedOnceInLevelOrder)
{
    twoLevels();
    // Replaces the c script from twoLevels with one that counts its own runs in the Lua global
    // Reads, which outlives the loading and so tells how often the script was read.
    writeFile(AppDir + "data2/RecipeAndMinigameScripts/recipes/c.L",
              "Reads = (Reads or 0) + 1\nRecipe = { Minigames = { \"Fry\" } }\n");
    RecipeManager recipes;
    recipes.setupRecipes({"b"}, true, "");
    const std::vector<RecipeInformation>& all = recipes.getAllRecipes();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "a");
    EXPECT_EQ(all[0].level, "L1");
    EXPECT_EQ(all[2].name, "c");
    // Numbering starts again in each level, so c, third in the list, has index 0 as the first
    // recipe of L2.
    EXPECT_EQ(all[2].index, 0);
    EXPECT_EQ(all[2].level, "L2");
    EXPECT_EQ(all[2].minigames, (std::vector<std::string>{"Fry"}));
    // The set in place before stays the current set.
    ASSERT_EQ(recipes.getRecipes().size(), 1u);
    EXPECT_EQ(recipes.getRecipes()[0].name, "b");

    // Asking again must not run the scripts again: Reads stays at 1 and the list at three recipes.
    recipes.getAllRecipes();
    float reads = 0;
    ASSERT_TRUE(lunaGet(script(), "Reads", 3, &reads));
    EXPECT_EQ(reads, 1.0f);
    EXPECT_EQ(recipes.getAllRecipes().size(), 3u);
    // A name outside the set is found in the all-recipes list.
    EXPECT_EQ(recipes.getRecipe("c").level, "L2");
}
