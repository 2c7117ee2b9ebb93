#pragma once

#include <vector>

#include "game/menus/MenuBase.h"

struct RecipeInformation;

//! The recipe book: every recipe as a title page and a directions page,
//! shown together on one spread; a horizontal swipe turns to the next or
//! the previous recipe, and the alphabetical index strip jumps to one. A
//! recipe of an unlocked level can be started from its pages. The movie
//! turns the pages; the controller fills them.
class MenuRecipeBook : public MenuBase
{
public:
    struct Page
    {
        int recipe;
        bool directions;
    };

    static MenuBase* construct() { return new MenuRecipeBook; }

    void OnFSCommand(const char* command, const char* arguments) override;
    //! As the base, without rewinding the movie: the book stays on its page.
    void resume(const OP* op) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP*) override {}
    //! Also shows again whether the page's recipe can start, as the save
    //! may have changed under the menus above.
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    void onSaveReplaced() override;
    void onPreloadAllText() override {}

    void setupPages();
    //! Fills the movie's page from the page of the book; a page outside the
    //! book is ignored (log line).
    void preparePage(int page);
    void prepareTitlePage(const RecipeInformation& recipe, int page);
    void prepareDirectionPage(const RecipeInformation& recipe, int page);
    void enableButtons(bool enable);
    void activeAllIcons(bool enable);

    //! The index strips' language codes by the language setting.
    static const char* const langStrRecipeBook[6];

    int m_curPage = 0;
    bool m_locked = false;
    std::vector<Page> m_pages;
    bool m_alphabetOpen = false;
    float m_alphabetY = 0;
    int m_jumpPage = -1;
    bool m_jumpFlipped = false;
    bool m_iconsOff = false;
    bool m_firstFinish = false;
    //! "btnStart" shows whether the page's level is unlocked, rather than
    //! being held off by a turn or the open index.
    bool m_startShown = false;

private:
    //! Continues a jump whose first half has finished.
    void continueJump();
    void jumpTo(int recipeNumber);
    //! Turns to the title page of the recipe `step` (1 or -1) from the
    //! current page's; nothing past either end of the book.
    void turnRecipe(int step);
    void startRecipe();
    //! "btnStart" is enabled exactly when the level of the current page's
    //! recipe is unlocked; untouched when the page shows no recipe.
    void enableStartForCurrentPage();
    //! "btnStart" disabled until a finished turn or the closed index shows
    //! it again.
    void holdStart();
    void setEnabled(const char* name, bool enabled);
    //! The recipe of the book's page, null outside the book (log line).
    const RecipeInformation* recipeOfPage(int page) const;
};
