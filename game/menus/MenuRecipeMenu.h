#pragma once

#include <string>

#include "game/menus/MenuBase.h"

struct RecipeInformation;

//! The recipes of the chosen career level with their ranks and best scores;
//! choosing one opens the game menu. It watches the hidden tap sequence too.
class MenuRecipeMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuRecipeMenu; }
    MenuRecipeMenu() = default;

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP*) override {}
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    void onSaveReplaced() override;

    //! Adds the recipe with its career rank to the movie's list.
    void addRecipe(const RecipeInformation& recipe);

    //! The recipe button that last had the focus.
    std::string m_lastFocus;
    //! The recipe whose title the movie last asked for.
    std::string m_chosenRecipe;

private:
    //! Rebuilds the recipe set of the current level and lists it.
    void fillList();
    //! "scene1.tga" becomes the current level's picture.
    void showLevelPicture();
    void startLevelMusic();
};
