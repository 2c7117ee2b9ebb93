#pragma once

#include <string>
#include <vector>

#include "game/career/RecipeInformation.h"

//! The recipes as their scripts describe them, the set the menus offer,
//! the recipe being cooked with its running score, and the cheat flag.
//! Results go to the save store under the current play mode.
class RecipeManager
{
public:
    RecipeManager() = default;

    //! Runs the recipes module; a failure is ignored.
    void initRecipes();
    //! Reads the script "data2/RecipeAndMinigameScripts/recipes/<name>.L".
    RecipeInformation loadRecipe(const char* name);
    //! Rebuilds the current set from the names; each record's level is the
    //! current level's name when asked, else the given text.
    void setupRecipes(const std::vector<std::string>& names, bool currentLevel, const char* level);
    //! Empties the current set, releasing its configuration tables.
    void clearRecipes();
    //! Appends every level's recipes to the all-recipes list.
    void collectAllRecipes();
    //! The all-recipes list, built on the first call.
    const std::vector<RecipeInformation>& getAllRecipes() const;
    const std::vector<RecipeInformation>& getRecipes() const { return m_Recipes; }

    //! The first record of that name in the current set, else in the
    //! all-recipes list; the empty record when none has it.
    const RecipeInformation& getRecipe(const char* name) const;
    void changeToRecipe(const char* name);
    RecipeInformation& getCurrentRecipe() { return m_CurrentRecipe; }
    const RecipeInformation& getCurrentRecipe() const { return m_CurrentRecipe; }
    void addScoreToCurrentRecipe(int points);
    void setRankToCurrentRecipe(int rank, int score);

    //! Sets the career rank of every recipe of the set (a higher stored one
    //! stays) and raises the cheat flag for the rest of the run.
    void setAllRecipesRankTo(int rank);
    bool isCheating() const { return m_Cheating; }
    //! True when every recipe of the set has a career rank above 0.
    bool isCurrentRecipeTheLastOne() const;
    //! The set's career ranks are all above 0 and sum to 8 or more, and the
    //! current level has a next one.
    bool isLevelUnlockingConditionReached() const;

private:
    std::vector<RecipeInformation> m_AllRecipes;
    std::vector<RecipeInformation> m_Recipes;
    RecipeInformation m_CurrentRecipe;
    bool m_AllCollected = false;
    bool m_Cheating = false;
};
