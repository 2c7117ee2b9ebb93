/*
 * Lists the recipes of the current career level and passes the player's choice on to the game.
 * fillList rebuilds the manager's recipe set and then the movie's list, on attach, on resume and
 * when the save is replaced. The movie asks for titles, scores and icons through commands that
 * carry a recipe name, and the last name asked for and the last focused button are remembered so
 * that onResume can restore both.
 */
#include "game/menus/MenuRecipeMenu.h"

#include <cstdio>
#include <cstring>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/text/Localisation.h"

namespace
{

const LevelInformation& currentLevel()
{
    // Without level data the callers read a default level, whose static storage keeps the returned
    // reference valid.
    static const LevelInformation none;
    const Levels* levels = Application::GetInstance()->m_Levels;
    return levels ? levels->getCurrentLevel() : none;
}

} // namespace

void MenuRecipeMenu::addRecipe(const RecipeInformation& recipe)
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    // Without a save the recipe is listed with rank 0.
    const int rank = settings ? settings->getRecipeRankInCookTour(recipe.name.c_str()) : 0;
    invokeOnRoot("addRecipe", {recipe.name.c_str(), rank});
}

void MenuRecipeMenu::fillList()
{
    RecipeManager* recipes = Application::GetInstance()->m_Recipes;
    // The set has to be rebuilt before getRecipes is read below, or the list would show the
    // recipes of the set before. Without a manager the movie's list is still cleared and laid out,
    // empty.
    if (recipes)
        recipes->setupRecipes(currentLevel().recipes, true, nullptr);
    invokeOnRoot("clearRecipes");
    if (recipes) {
        for (const RecipeInformation& recipe : recipes->getRecipes())
            addRecipe(recipe);
    }
    invokeOnRoot("layout");
}

void MenuRecipeMenu::showLevelPicture()
{
    char name[64];
    std::snprintf(name, sizeof(name), "scene%d.tga", currentLevel().number);
    replaceTexture("scene1.tga", name);
}

void MenuRecipeMenu::startLevelMusic()
{
    playSound(currentLevel().music);
}

void MenuRecipeMenu::onAttach(const OP*)
{
    if (m_fx)
        m_fx->SetInputBehavior(1);
    fillList();
    const RecipeManager* recipes = Application::GetInstance()->m_Recipes;
    // A level without recipes chooses nothing.
    if (recipes && !recipes->getRecipes().empty())
        invokeOnRoot("chooseRecipe", {recipes->getRecipes().front().name.c_str()});
    showLevelPicture();
    if (m_fx)
        m_fx->SetFocus("btn_1_pressed_sound", 0, false);
    startLevelMusic();
}

void MenuRecipeMenu::onResume(const OP*)
{
    startLevelMusic();
    // Refilling clears the movie's list, so the choice is made again afterwards. m_chosenRecipe is
    // a copy of the name and outlives the rebuilt recipe records.
    fillList();
    if (!m_chosenRecipe.empty())
        invokeOnRoot("chooseRecipe", {m_chosenRecipe.c_str()});
    showLevelPicture();
    if (!m_lastFocus.empty() && m_fx)
        m_fx->SetFocus(m_lastFocus.c_str(), 0, false);
}

void MenuRecipeMenu::onSaveReplaced()
{
    fillList();
    if (!m_chosenRecipe.empty())
        invokeOnRoot("chooseRecipe", {m_chosenRecipe.c_str()});
}

void MenuRecipeMenu::onUpdate(long)
{
    if (!cheatTapped())
        return;
    if (RecipeManager* recipes = Application::GetInstance()->m_Recipes)
        recipes->setAllRecipesRankTo(2);
}

void MenuRecipeMenu::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    const std::string argument = arguments ? arguments : "";
    Application* hub = Application::GetInstance();
    RecipeManager* recipes = hub->m_Recipes;
    if (std::strcmp(command, "lastFocus") == 0) {
        // Other focus names are ignored, so m_lastFocus keeps the last recipe button, in the form
        // of "btn_1_pressed_sound", for onResume to focus.
        if (argument.find("_pressed_sound") != std::string::npos)
            m_lastFocus = argument;
    } else if (std::strcmp(command, "StartRecipe") == 0) {
        // The recipe is made current before the game menu is pushed, so that the menu opens on the
        // chosen one.
        if (recipes)
            recipes->changeToRecipe(argument.c_str());
        if (m_manager)
            m_manager->pushMenu("GameMenu");
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else if (std::strcmp(command, "GetTitle") == 0) {
        // Stored before the manager is checked, so the choice is remembered even when no title can
        // be shown.
        m_chosenRecipe = argument;
        if (!recipes)
            return;
        const RecipeInformation& recipe = recipes->getRecipe(argument.c_str());
        const std::string title = localized(recipe.title);
        const std::string text = localized(recipe.description);
        invokeOnRoot("setTitle", {title.c_str(), text.c_str()});
        const int score =
            hub->m_Settings ? hub->m_Settings->getRecipeHighscoreInCookTour(argument.c_str()) : 0;
        invokeOnRoot("setScore", {utils::formatNumber(score, 0)});
    } else if (std::strcmp(command, "ChangeRecipeIcon") == 0) {
        if (recipes)
            replaceTexture("RecipeIcon_icon0.tga", recipes->getRecipe(argument.c_str()).icon);
    } else if (std::strcmp(command, "ChangeIcon") == 0) {
        // The argument is a texture name and a recipe name: "icon3.tga,Soup" splits at index 9
        // into "icon3.tga" and "Soup". Only the first comma counts, and an argument without one is
        // ignored.
        const size_t comma = argument.find(',');
        if (comma != std::string::npos && recipes)
            replaceTexture(argument.substr(0, comma),
                           recipes->getRecipe(argument.substr(comma + 1).c_str()).icon);
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
