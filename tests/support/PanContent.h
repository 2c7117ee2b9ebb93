#pragma once

#include <string>
#include <vector>

#include "game/career/RecipeInformation.h"

class Minigame;

namespace test
{

class StepsStage;

//! A heat-cooking game as a recipe of the sample content plays it.
struct SPanGame
{
    const char* Name;
    Minigame* (*Factory)();
    const char* Recipe;
    //! The recipe's ingredients of the game, as it lists them.
    std::vector<RecipeIngredient> Ingredients;
};

//! Saute of Stir-Fry and of Omelette, DeepFry of Tempura and MeltingButter
//! of Butter Sauce, in that order.
const std::vector<SPanGame>& panGames();

//! The games added to the stage over the sample content's scenes; start
//! them with their recipe's ingredients.
void addPanGames(StepsStage& stage, const std::string& sourceDir);

//! The content's mini-game helpers (init.L), which key each asset by name
//! as the games look them up; run in the stage's script state before a game.
std::string panAssetScript(const std::string& sourceDir);

} // namespace test
