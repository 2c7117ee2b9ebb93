#pragma once

#include <string>
#include <vector>

#include "game/career/RecipeInformation.h"

class Minigame;

namespace test
{

class StepsStage;

//! A mini-game as a recipe of the sample content plays it.
struct SContentGame
{
    const char* Name;
    Minigame* (*Factory)();
    const char* Recipe;
    //! The recipe's ingredients of the game, as its script lists them.
    std::vector<RecipeIngredient> Ingredients;
};

//! The ingredients the recipe's script lists for the game; empty when the
//! script cannot be read.
std::vector<RecipeIngredient> recipeIngredients(const std::string& sourceDir, const char* game,
                                                const char* recipe);

//! Saute of Stir-Fry and of Omelette, DeepFry of Tempura and MeltingButter
//! of Butter Sauce, in that order.
const std::vector<SContentGame>& panGames();

//! Baking of Cookies, Grill of Skewers, Flambe of Banana Flambé and Boiling
//! of Noodle Soup, in that order.
const std::vector<SContentGame>& heatGames();

//! The games added to the stage over the sample content's scenes (those of
//! the game's folder and the recipe's); start them with their recipe's
//! ingredients.
void addContentGames(StepsStage& stage, const std::string& sourceDir,
                     const std::vector<SContentGame>& games);

//! The content's mini-game helpers (init.L), which key each asset by name
//! as the games look them up; run in the stage's script state before a game.
std::string gameAssetScript(const std::string& sourceDir);

} // namespace test
