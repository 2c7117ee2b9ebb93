#pragma once

#include <string>
#include <vector>

#include "tests/support/StepsSamples.h"

class Minigame;

namespace test
{

class StepsStage;

//! A preparation game as the sample content gives it.
struct SPrepGame
{
    const char* Name;
    Minigame* (*Factory)();
    //! The recipe whose configuration plays it.
    const char* Recipe;
    //! Its objects: scene sources below content/scenes, without ".scene".
    std::vector<const char*> Scenes;
};

//! Cut, Peeling, Coating and KneadingAndRollingDough, in that order.
const std::vector<SPrepGame>& prepGames();

//! A file of the source tree; empty when it cannot be read.
std::string treeFile(const std::string& sourceDir, const std::string& path);

//! The scene of the source text, written as the game loads it
//! ("data/gfx/3d/<name>.bdae"); aborts on a fault in the text.
SStepsObject sceneOfSource(const std::string& name, const std::string& text);

//! The scenes (sources below content/scenes, without ".scene") as the game
//! loads them.
std::vector<SStepsObject> sampleScenes(const std::string& sourceDir,
                                       const std::vector<std::string>& scenes);

//! The four games added to the stage over the sample content's scenes.
void addPrepGames(StepsStage& stage, const std::string& sourceDir);

//! The game's play script and the recipe's configuration of it as the sample
//! content gives them, played at the stage's station "WorkTop".
std::string sampleText(const std::string& sourceDir, const std::string& game,
                       const std::string& recipe);

//! The game's play script and its recipe's configuration as the sample
//! content gives them, played at the stage's station "WorkTop".
std::string prepSampleText(const std::string& sourceDir, const SPrepGame& game);

} // namespace test
