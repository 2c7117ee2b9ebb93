#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/core/IUpdatable.h"

namespace viz::video
{
class ITexture;
}

class Director;
class Loader;
class Minigame;
struct RecipeInformation;

//! The record of one mini-game: its catalogue entry and, for the current
//! one, the running instance and the picture captured at its end.
struct MinigameInformation
{
    int index = -1;
    std::string name;
    std::string icon;
    std::string title;
    std::string description;
    std::string script;
    std::string tutorial;
    std::string id;
    Minigame* (*creator)() = nullptr;
    int rank = 0;
    //! The points the mini-game gave the running recipe.
    int points = 0;
    viz::video::ITexture* capturedScreen = nullptr;
    Minigame* instance = nullptr;
};

//! Knows every mini-game of the game and runs one at a time: builds the
//! catalogue and the current recipe's list from the scripts, prepares the
//! script state and the loader for a mini-game, creates it through its
//! factory, steps its director on behalf of the game state, reports how the
//! run ended, and scores and ranks it.
class MinigameManager : public ISleepable
{
public:
    typedef Minigame* (*Factory)();

    MinigameManager() = default;
    //! uninit, then the loaded textures go.
    ~MinigameManager() override;
    MinigameManager(const MinigameManager&) = delete;
    MinigameManager& operator=(const MinigameManager&) = delete;

    //! Puts the factory under the name, one of the twenty mini-game names;
    //! false, with a log line, for any other name.
    static bool registerFactory(const char* name, Factory factory);
    //! Every factory unregistered again (tests).
    static void resetFactories();
    //! The twenty names a factory may be registered under, in the order of
    //! the table "Creator".
    static std::vector<std::string> factoryNames();

    //! Sets "Creator.<name>" for every registered factory, runs the
    //! mini-games module, then builds the catalogue.
    void initMinigames();
    //! Appends a record for every name of the table "AllGames".
    void collectGames();
    //! The catalogue; collected first while it is empty.
    const std::vector<MinigameInformation>& getAllMinigames() const;
    //! The catalogue record of that name; the fresh record when none has it.
    const MinigameInformation& getBasicInformation(const std::string& name) const;

    //! Appends a record for each of the recipe's mini-games; the list is
    //! not emptied first.
    void setupMinigames(const RecipeInformation& recipe);
    void clearMinigames() { m_Minigames.clear(); }
    //! The first record of the list with that name, else the fresh record.
    const MinigameInformation& getMinigame(const char* name) const;
    const std::vector<MinigameInformation>& getMinigames() const { return m_Minigames; }
    void setRank(const char* name, int rank);

    //! Whether a mini-game is created and not yet destroyed.
    bool hasCurrentMinigame() const { return m_Current.instance != nullptr; }

    //! Prepares the named mini-game (the current one again for null) and
    //! fills the loader with the steps that load and start it. A mini-game
    //! started after the recipe's last one has ended begins a new run of the
    //! recipe.
    virtual void setupGameLoader(const char* name, Loader* loader);
    //! Makes the named record of the recipe's list current and prepares its
    //! script state; a mini-game still running is uninitialised and deleted
    //! first. A name missing from the list, a recipe without its
    //! ingredients for it or a creator that is no factory refuses the
    //! mini-game: it is logged and the run ends as a quit.
    void changeToGame(const char* name);
    //! A fresh table "Game" with its name and the recipe's configuration.
    void setupScript();
    //! The recipe's ingredients of the current mini-game, as assets of "Game".
    void setupResources(const RecipeInformation& recipe);
    //! Runs the current mini-game's play script, then "CheckBBQGame".
    void setupGame();

    // Loader steps; the user data is the manager.
    static void CleanUp(void* userData, const char* name);
    static void InitializeGame(void* userData, const char* name);
    static void OptimizeScene(void* userData, const char* name);
    //! Removes every texture the loader created for the mini-game from the
    //! video driver.
    static void UnloadTextures(void* userData, const char* name);

    //! Creates and starts the current mini-game. A mini-game whose init
    //! answers -1 is refused: the run ends as a quit at the next update.
    void init();
    //! Creates the current mini-game with its scene, world, camera and
    //! director; false, with a log line, when it is refused.
    bool spawnMinigame();
    //! Unhooks and deletes the running mini-game and clears what it used.
    void uninit();

    //! One frame; true when the run is over, with m_Outcome set.
    virtual bool update(long dt);
    //! Ends the run that update reported over: sounds stopped, the
    //! mini-game gone, auto-rotation allowed again.
    virtual void destroyCurrentMinigame();
    virtual void preDraw();
    virtual void draw();

    void onSleep() override;
    void onWakeup() override;

    void requestQuit();
    void requestRestart();
    //! Keeps the finished scene as the current mini-game's captured screen.
    void captuerScene();
    //! Gives the recipe the running mini-game's GREAT, GOOD and BAD points, in
    //! place of those it gave earlier in the run.
    void computeMinigameScore();
    //! The mean rank of the list, rounded half up; 3 while cheating.
    int getAverageRank() const;

    //! The current recipe's mini-games, in recipe order.
    std::vector<MinigameInformation> m_Minigames;
    MinigameInformation m_Current;
    //! The catalogue, in the order of "AllGames".
    std::vector<MinigameInformation> m_AllMinigames;
    //! How the last run ended: 1 restart, 2 quit, 3 next mini-game, 4 recipe
    //! finished; 0 while a mini-game is set up.
    int m_Outcome = 0;
    Director* m_Director = nullptr;
    //! The per-mini-game score screen is up; the scene then stands still.
    bool m_ScoreShowing = false;
    //! A tutorial opened from the in-game menu is showing.
    bool m_IGMTutorial = false;
    std::set<viz::video::ITexture*> m_LoadedTextures;

private:
    //! Whether the current mini-game is the recipe's last.
    bool isLastOfRecipe() const;
    //! The recipe's run from its start: no points and no ranks.
    void beginRecipeRun();

    //! changeToGame found everything the current mini-game needs.
    bool m_CanStart = false;
};
