#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/career/RecipeInformation.h"
#include "tests/support/GameStage.h"

namespace test
{

struct SStepsObject;

//! A stage on which the ordered-steps games run as the game runs them,
//! through the mini-game manager and the loader: a kitchen ("WorkTop" at the
//! origin, the intro clip "intro"), the games' sample objects, catalogue
//! entries and play scripts, the HUD manager, and the games' factories
//! registered. Made once for a process (fuzzing, benchmarks) or a test.
class StepsStage : public GameStage
{
public:
    StepsStage();
    //! The process's stage, made on first use and ended at exit.
    static StepsStage& shared();

    //! Another mini-game on the stage: its factory registered, its catalogue
    //! entry and objects written; start hands it the objects.
    void addGame(const char* game, Minigame* (*factory)(),
                 const std::vector<SStepsObject>& objects);

    //! The recipe of the one mini-game ("Memorize", "VerticalOrder",
    //! "FillingAndSeasoning", "Pouring" or one added), whose play script
    //! ends with the configuration text, loaded and started through the
    //! loader's steps, with a camera 100 above the origin looking down;
    //! whether a mini-game runs. The recipe's ingredients of the game are
    //! given, or else its objects, each under its path.
    bool start(const char* game, const std::string& configuration,
               const std::vector<RecipeIngredient>& ingredients = {});

private:
    //! The objects of the games added, each under its path.
    std::map<std::string, std::vector<RecipeIngredient>> m_Added;
};

} // namespace test
