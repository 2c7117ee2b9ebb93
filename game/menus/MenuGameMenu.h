#pragma once

#include <string>

#include "game/menus/MenuBase.h"

struct MinigameInformation;

//! The chosen recipe as its chain of mini-games: lists them and starts them
//! one after the other through the loader and the game and loading states.
class MenuGameMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuGameMenu; }
    //! Makes the recipe's level and the recipe current, the level's recipes
    //! the current set, and pushes the game menu.
    static void openFor(MenuManager* menus, const std::string& level, const std::string& recipe);

    void OnFSCommand(const char* command, const char* arguments) override;
    void resume(const OP* op) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP*) override {}
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    void onPreloadAllText() override;
    void onPreloadExternalTextures() override;

    //! Pushes the game state and the loading state over the hub's loader.
    void startGame();
    //! The current level's title and description.
    void setupTitles();
    void addMinigame(const MinigameInformation& game);
    void activeGame(int index);
    //! The confirmation's yes: back to the menu that pushed this one.
    static void confirmYes(void* menu);
    //! The record of the recipe's list with that id ("<game>@<recipe>"),
    //! else an empty one whose index is -1.
    static const MinigameInformation& gameById(const std::string& id);
    //! The loader step that pauses this menu under an empty one.
    static void PushEmptyMenu(void* userData, const char* name);

    //! The id of the mini-game to start next.
    std::string m_pendingGame;

private:
    //! Stops the level music, fills the loader and starts the pending game.
    void readyToGo();
};
