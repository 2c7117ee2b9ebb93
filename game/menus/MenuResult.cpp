/*
 * Shows the outcome of a recipe and decides where the player goes next. onAttach fills the movie
 * from the current recipe and the mini-games; the movie then sends "playFinalSound", "tryagain"
 * and "end" to drive the rest. An average rank of 0 counts as failure and offers a retry. Each way
 * out through leaveTo queues the loader's steps first and pops the result last, because onDetach
 * pushes the loading state that works on the same loader.
 */
#include "game/menus/MenuResult.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/video/ITexture.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/Loader.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuDoneAndScore.h"
#include "game/menus/MenuGameMenu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "game/text/Localisation.h"

namespace
{

Application* hub()
{
    return Application::GetInstance();
}

int averageRank()
{
    // Without a mini-game manager this is 0, the same as a failed recipe.
    return hub()->m_Minigames ? hub()->m_Minigames->getAverageRank() : 0;
}

std::string recipeTitle()
{
    const RecipeManager* recipes = hub()->m_Recipes;
    return MenuBase::localized(recipes ? recipes->getCurrentRecipe().title : std::string());
}

} // namespace

void MenuResult::onAttach(const OP*)
{
    Application* app = hub();
    if (RecipeManager* recipes = app->m_Recipes) {
        // Without a captured dish the movie keeps its own picture.
        viz::video::ITexture*& captured = recipes->getCurrentRecipe().capturedScreen;
        if (captured && m_fx)
            m_fx->ReplaceExportedTextureByHandler("CapturedScreen.tga", captured);
        // The record gives up its reference only after the movie has been handed the texture. The
        // pointer is then cleared, so a later attach can't drop the same picture twice.
        if (captured)
            captured->drop();
        captured = nullptr;
    }
    char scene[64];
    std::snprintf(scene, sizeof(scene), "scene%d.tga",
                  app->m_Levels ? app->m_Levels->getCurrentLevel().number : 0);
    replaceTexture("scene1.tga", scene);
    invokeOnRoot("clearAll");
    if (const MinigameManager* games = app->m_Minigames) {
        for (const MinigameInformation& game : games->getMinigames())
            invokeOnRoot("addGameRank", {game.id.c_str(), game.rank});
    }
    invokeOnRoot("setRank", {averageRank()});
    const int score = app->m_Recipes ? app->m_Recipes->getCurrentRecipe().score : 0;
    invokeOnRoot("setScore", {utils::formatNumber(score, 0)});
    invokeOnRoot("layout");
}

void MenuResult::onDetach(const OP*)
{
    // Either jingle may be playing, depending on the rank, so both are stopped.
    stopSound("M_TRY_AGAIN");
    stopSound("M_SUCCESS");
    Application* app = hub();
    if (app->m_StateMachine && app->m_Loader)
        app->m_StateMachine->pushState(new GSLoading(app->m_Loader, true), true);
}

void MenuResult::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    const std::string argument = arguments ? arguments : "";
    if (std::strcmp(command, "end") == 0) {
        processUnlock(this);
    } else if (std::strcmp(command, "playFinalSound") == 0) {
        playOnce(averageRank() != 0 ? "M_SUCCESS" : "M_TRY_AGAIN");
        const std::string title = recipeTitle();
        invokeOnRoot("setRecipeName", {title.c_str()});
    } else if (std::strcmp(command, "tryagain") == 0) {
        if (averageRank() == 0) {
            const std::string text = localized("LC_MENU_INFO_RETRY");
            // The text is a local that ends with this call; the dialog keeps its own copy while it
            // stays open.
            MenuPopupMenu::showConfirmDialogBox(text.c_str(), confirmYes, confirmNo, this, true);
        }
    } else if (std::strcmp(command, "ChangeIconFor") == 0) {
        // The argument pairs a texture with a mini-game id: "icon1.tga,chop" puts the icon of
        // "chop" in place of "icon1.tga". Without a comma nothing is replaced.
        const size_t comma = argument.find(',');
        if (comma != std::string::npos)
            replaceTexture(argument.substr(0, comma),
                           MenuGameMenu::gameById(argument.substr(comma + 1)).icon);
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuResult::processUnlock(void* userData)
{
    Application* app = hub();
    const Levels* levels = app->m_Levels;
    // Only play mode 1, the one that returns to "RecipeMenu", has a level to judge.
    if (MenuDoneAndScore::playMode() != 1 || !levels) {
        confirmNo(userData);
        return;
    }
    const LevelInformation* next = levels->getNextLevel(levels->getCurrentLevel());
    const bool complete = MenuDoneAndScore::isLevelComplete();
    // There is no level left to unlock here, so the unlock menu is shown just once: when the level
    // is complete and the levels had not all been finished before.
    if (!next && levels->haveAllLevelsBeenUnlocked()) {
        if (levels->hadAllLevelBeenFinishedBefore() || !complete) {
            confirmNo(userData);
            return;
        }
        app->m_Levels->finishAllLevels();
        if (app->m_Menus)
            app->m_Menus->pushMenu("UnlockMenu");
        return;
    }
    // With the next level already unlocked there is nothing new to show, whether or not this level
    // is complete.
    if (levels->isNextLevelUnlocked()) {
        confirmNo(userData);
    } else if (complete) {
        if (app->m_Menus)
            app->m_Menus->pushMenu("UnlockMenu");
    } else if (app->m_Recipes && app->m_Recipes->isCurrentRecipeTheLastOne()) {
        // The level's last recipe is done but the level is incomplete, so the player is told
        // before leaving; the prompt's single button runs confirmNo.
        const std::string text = localized("LC_MENU_INFO_TRY_AGAIN");
        MenuPopupMenu::showPromptDialogBox(text.c_str(), confirmNo, nullptr, true);
    } else {
        confirmNo(userData);
    }
}

void MenuResult::leaveTo(const char* menu)
{
    Application* app = hub();
    if (app->m_Menus && app->m_Loader)
        app->m_Menus->setupMenuLoader(1, app->m_Loader, true);
    // The loader passes the step's name on to RollBackToMenuFromResult, so the menu's name serves
    // as both. With null there is no rollback, just the pop.
    if (menu && app->m_Loader)
        app->m_Loader->addEndStep(menu, RollBackToMenuFromResult, nullptr);
    if (app->m_Menus)
        app->m_Menus->popMenu();
}

void MenuResult::confirmNo(void*)
{
    // Indexed by play mode: 0 returns to "MenuInstant", 1 to "RecipeMenu" and 2 to "RecipeBook";
    // another mode names no menu.
    static const char* const menus[] = {"MenuInstant", "RecipeMenu", "RecipeBook"};
    const int mode = MenuDoneAndScore::playMode();
    leaveTo(mode >= 0 && mode <= 2 ? menus[mode] : nullptr);
}

void MenuResult::confirmYes(void*)
{
    leaveTo("GameMenu");
}

void MenuResult::RollBackToMenuFromResult(void*, const char* name)
{
    if (MenuManager* menus = hub()->m_Menus)
        menus->rollbackTo(name);
}
