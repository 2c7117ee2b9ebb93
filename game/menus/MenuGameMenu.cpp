/*
 * Leads the player through a recipe's mini-games. onAttach rebuilds the manager's list and the
 * movie's list from the current recipe, after which the movie drives the menu by its commands.
 * StartToLoad notes a game in m_pendingGame, ReadyToGo fills the loader and pushes the game and
 * loading states, and onResume moves the movie on to the next game. openFor sets the level and
 * recipe before pushing the menu, because onAttach reads both.
 */
#include "game/menus/MenuGameMenu.h"

#include <cstdio>
#include <cstring>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GSGame.h"
#include "game/core/GSLoading.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/minigame/MinigameManager.h"

namespace
{

const LevelInformation& currentLevel()
{
    // Static, so the reference returned without a level store stays valid after the call.
    static const LevelInformation none;
    const Levels* levels = Application::GetInstance()->m_Levels;
    return levels ? levels->getCurrentLevel() : none;
}

MinigameManager* minigames()
{
    return Application::GetInstance()->m_Minigames;
}

} // namespace

const MinigameInformation& MenuGameMenu::gameById(const std::string& id)
{
    // Shared result for an unknown id. Callers may read its fields freely, and StartToLoad
    // recognises it by its negative index.
    static const MinigameInformation none;
    if (const MinigameManager* games = minigames()) {
        for (const MinigameInformation& game : games->getMinigames()) {
            if (game.id == id)
                return game;
        }
    }
    return none;
}

void MenuGameMenu::onAttach(const OP*)
{
    Application* hub = Application::GetInstance();
    MinigameManager* games = minigames();
    // Emptied even when there is no recipe manager, so the loop below cannot list games of an
    // earlier recipe.
    if (games)
        games->clearMinigames();
    invokeOnRoot("clearGames");
    // Has to run before the loop over getMinigames, which hands the new list to the movie one game
    // at a time.
    if (games && hub->m_Recipes)
        games->setupMinigames(hub->m_Recipes->getCurrentRecipe());
    if (g_cheat)
        invokeOnRoot("debug_setForDebug");
    const std::string recipeTitle =
        hub->m_Recipes ? localized(hub->m_Recipes->getCurrentRecipe().title) : std::string();
    invokeOnRoot("setRecipeTitle", {recipeTitle.c_str()});
    invokeOnRoot("clearGames");
    if (games) {
        for (const MinigameInformation& game : games->getMinigames())
            addMinigame(game);
    }
    // Level 3 puts scene3.tga in place of the movie's scene1.tga. The buffer has room for any int.
    char scene[64];
    std::snprintf(scene, sizeof(scene), "scene%d.tga", currentLevel().number);
    replaceTexture("scene1.tga", scene);
    setupTitles();
    // The chain starts at its first game. Later steps go through nextGame in onResume, without an
    // index.
    activeGame(0);
    if (hub->m_Recipes)
        replaceTexture("RecipeIcon_icon0.tga", hub->m_Recipes->getCurrentRecipe().icon);
    invokeOnRoot("layout");
    playSound(currentLevel().music);
}

void MenuGameMenu::addMinigame(const MinigameInformation& game)
{
    invokeOnRoot("addGame", {game.id.c_str()});
}

void MenuGameMenu::setupTitles()
{
    const std::string title = localized(currentLevel().title);
    const std::string text = localized(currentLevel().description);
    invokeOnRoot("setTitle", {title.c_str(), text.c_str()});
}

void MenuGameMenu::activeGame(int index)
{
    invokeOnRoot("activeGame", {index});
}

void MenuGameMenu::resume(const OP* op)
{
    MenuBase::resume(op);
}

void MenuGameMenu::onResume(const OP*)
{
    // Steps the movie along the chain, then starts the level music again, which readyToGo stopped
    // before the mini-game.
    invokeOnRoot("nextGame");
    playSound(currentLevel().music);
}

void MenuGameMenu::onUpdate(long)
{
    if (cheatTapped())
        invokeOnRoot("debug_setForDebug");
}

void MenuGameMenu::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    // A null argument becomes an empty string, so the lookups below need no null test.
    const std::string argument = arguments ? arguments : "";
    MinigameManager* games = minigames();
    if (std::strcmp(command, "GetTitle") == 0) {
        const MinigameInformation& game = gameById(argument);
        const std::string title = localized(game.title);
        const std::string text = localized(game.description);
        invokeOnRoot("setTitle", {title.c_str(), text.c_str()});
    } else if (std::strcmp(command, "ChangeIconFor") == 0) {
        // The argument is a texture name and a game id split at the first comma: "a.tga,x@y" gives
        // a.tga the icon of game x@y. Without a comma the command is ignored.
        const size_t comma = argument.find(',');
        if (comma != std::string::npos)
            replaceTexture(argument.substr(0, comma), gameById(argument.substr(comma + 1)).icon);
    } else if (std::strcmp(command, "StartToLoad") == 0) {
        // Only a game of the recipe's list: anything else would be refused
        // once the game state has been pushed.
        if (gameById(argument).index < 0) {
            // A refused id leaves m_pendingGame as it was.
            gameLog("GameMenu: no mini-game %s in the recipe\n", argument.c_str());
            return;
        }
        // Only remembered here; loading waits for ReadyToGo.
        m_pendingGame = argument;
    } else if (std::strcmp(command, "ReadyToGo") == 0) {
        // The id is cleared after readyToGo, which still reads it, and a repeated ReadyToGo then
        // starts nothing.
        if (!m_pendingGame.empty()) {
            readyToGo();
            m_pendingGame.clear();
        }
    } else if (std::strcmp(command, "Back") == 0) {
        // With no mini-game at all there is nothing to leave half done.
        if (!games || games->getMinigames().empty() ||
            m_pendingGame == games->getMinigames().front().id) {
            // Leaves at once when the list is empty or its first game is the pending one.
            // Otherwise the player has to confirm.
            if (m_manager)
                m_manager->popMenu();
        } else {
            const std::string text = localized("LC_MENU_BACK_STAGE");
            // confirmYes casts this pointer back to the menu, so the menu must still exist when
            // the player answers.
            MenuPopupMenu::showConfirmDialogBox(text.c_str(), confirmYes, nullptr, this, true);
        }
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuGameMenu::confirmYes(void* menu)
{
    MenuGameMenu* self = static_cast<MenuGameMenu*>(menu);
    if (self && self->m_manager)
        self->m_manager->popMenu();
}

void MenuGameMenu::PushEmptyMenu(void*, const char*)
{
    if (MenuManager* menus = Application::GetInstance()->m_Menus)
        menus->pushEmptyMenu();
}

void MenuGameMenu::readyToGo()
{
    Application* hub = Application::GetInstance();
    stopSound(currentLevel().music);
    Loader* loader = hub->m_Loader;
    if (!loader) {
        gameLog("GameMenu: no loader to start %s\n", m_pendingGame.c_str());
        return;
    }
    // Comes before any step is added, so the mini-game, the menus and the external step all go
    // into a freshly initialised loader.
    loader->initLoader();
    // The manager knows a recipe's games by name; ids name them one to one.
    if (MinigameManager* games = minigames())
        games->setupGameLoader(gameById(m_pendingGame).name.c_str(), loader);
    if (m_manager)
        m_manager->setupMenuLoader(2, loader, false);
    // The step needs no user data, because PushEmptyMenu finds the menu manager through the hub.
    loader->addExternal("pushEmptyMenu", PushEmptyMenu, nullptr);
    startGame();
}

void MenuGameMenu::startGame()
{
    gameDebug("--------------------------------------------------\n");
    gameDebug("---------------------startGame!-------------------\n");
    gameDebug("--------------------------------------------------\n");
    // Expects the hub's loader to be filled already, as readyToGo does. Without a state machine it
    // returns before creating either state.
    Application* hub = Application::GetInstance();
    if (!hub->m_StateMachine)
        return;
    hub->m_StateMachine->pushState(new GSGame(), true);
    // Pushed second, so the loading state lies on top of the game state.
    hub->m_StateMachine->pushState(new GSLoading(hub->m_Loader, true), true);
}

void MenuGameMenu::onPreloadAllText()
{
    MinigameManager* games = minigames();
    if (!games)
        return;
    for (const MinigameInformation& game : games->getMinigames()) {
        appendTextForPreloading(localized(game.title), "RecipeTitle.Title");
        appendTextForPreloading(localized(game.description), "RecipeDesc.Desc");
    }
}

void MenuGameMenu::onPreloadExternalTextures()
{
    MinigameManager* games = minigames();
    if (!games)
        return;
    // Covers all mini-games the manager knows, while the texts above are preloaded for the
    // recipe's list alone.
    for (const MinigameInformation& game : games->getAllMinigames())
        appendTextureForPreloading(game.icon);
}

void MenuGameMenu::openFor(MenuManager* menus, const std::string& level, const std::string& recipe)
{
    Application* hub = Application::GetInstance();
    // The level goes first: setupRecipes takes the recipes of the level that has just become
    // current, and changeToRecipe then chooses among them.
    if (hub->m_Levels) {
        hub->m_Levels->changeToLevel(level.c_str());
        if (hub->m_Recipes)
            hub->m_Recipes->setupRecipes(hub->m_Levels->getCurrentLevel().recipes, true, nullptr);
    }
    if (hub->m_Recipes)
        hub->m_Recipes->changeToRecipe(recipe.c_str());
    // Pushed last, since onAttach builds the screen from the current level and recipe.
    if (menus)
        menus->pushMenu("GameMenu");
}
