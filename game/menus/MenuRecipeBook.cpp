/*
 * Keeps the book as a flat list of pages, two for each recipe, and leaves the turning to the
 * movie. A turn sets a page and calls nextPage or prevPage with the buttons off; "preparePage"
 * then makes a page current and fills it, and "finishPage" gives the buttons back. onUpdate makes
 * turns out of swipes while the index is closed and scrolls the index strip while it is open. A
 * jump from a title page takes two turns, tied together by m_jumpPage and m_jumpFlipped.
 */
#include "game/menus/MenuRecipeBook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuGameMenu.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "swf/base/array.h"
#include "swf/movie/character.h"

const char* const MenuRecipeBook::langStrRecipeBook[6] = {"En", "Jp", "De", "Fr", "It", "Sp"};

namespace
{

const int kStripTop = 19;
const int kStripBottom = -988;
// Swipes start on either half of the book, split at this column.
const int kSpine = 240;

const std::vector<RecipeInformation>& allRecipes()
{
    // Static, so that the reference returned without a recipe manager stays valid; callers then
    // see an empty book.
    static const std::vector<RecipeInformation> none;
    const RecipeManager* recipes = Application::GetInstance()->m_Recipes;
    return recipes ? recipes->getAllRecipes() : none;
}

bool levelUnlocked(const RecipeInformation& recipe)
{
    const GameSetting* settings = Application::GetInstance()->m_Settings;
    return settings && settings->isLevelUnlocked(recipe.level.c_str());
}

// A number argument of a command; false when it is none.
bool number(const char* text, int& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // strtol stops at the first character it can't read, so "12a" is refused for the rest. A
    // number too long for it comes back as the largest or smallest long, which the range turns
    // away. The value is written on success alone.
    if (*end || parsed < -(1L << 30) || parsed > (1L << 30))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

void MenuRecipeBook::setEnabled(const char* name, bool enabled)
{
    if (swfplayer::character* ch = findChild(name))
        m_fx->SetEnabled(ch, enabled);
}

const RecipeInformation* MenuRecipeBook::recipeOfPage(int page) const
{
    const std::vector<RecipeInformation>& recipes = allRecipes();
    if (page < 0 || page >= static_cast<int>(m_pages.size())) {
        gameLog("RecipeBook: no page %d in a book of %d\n", page, static_cast<int>(m_pages.size()));
        return nullptr;
    }
    // The pages were numbered when the menu was attached, so the index is checked against the
    // recipes as they are now.
    const int index = m_pages[static_cast<size_t>(page)].recipe;
    if (index < 0 || index >= static_cast<int>(recipes.size())) {
        gameLog("RecipeBook: no recipe %d\n", index);
        return nullptr;
    }
    return &recipes[static_cast<size_t>(index)];
}

void MenuRecipeBook::setupPages()
{
    // Page 2 * i is the title and 2 * i + 1 the directions of recipe i, and every page / 2 relies
    // on this order. Clearing first keeps a second attach from doubling the book.
    m_pages.clear();
    const int count = static_cast<int>(allRecipes().size());
    for (int i = 0; i < count; ++i) {
        m_pages.push_back({i, false});
        m_pages.push_back({i, true});
    }
}

void MenuRecipeBook::preparePage(int page)
{
    const RecipeInformation* recipe = recipeOfPage(page);
    if (!recipe)
        return;
    if (m_pages[static_cast<size_t>(page)].directions)
        prepareDirectionPage(*recipe, page);
    else
        prepareTitlePage(*recipe, page);
}

void MenuRecipeBook::prepareTitlePage(const RecipeInformation& recipe, int page)
{
    char key[64];
    // The text keys count recipes from 1: page 4 belongs to recipe index 2 and asks for
    // LC_GAME_RECIPE_SERVINGS_3.
    std::snprintf(key, sizeof(key), "LC_GAME_RECIPE_SERVINGS_%d", page / 2 + 1);
    const std::string title = localized(recipe.title);
    const std::string ingredients = localized(recipe.ingredientContent);
    const std::string servings = localized(key);
    invokeOnRoot("setTitleAndIngredient", {title.c_str(), ingredients.c_str(), servings.c_str()});
    replaceTexture("recipe1.tga", recipe.icon);
}

void MenuRecipeBook::prepareDirectionPage(const RecipeInformation& recipe, int page)
{
    char key[64];
    char more[64];
    std::snprintf(key, sizeof(key), "LC_GAME_RECIPE_DIRECTIONS_%d", page / 2 + 1);
    // The directions come in two parts: page 5 reads LC_GAME_RECIPE_DIRECTIONS_3 and
    // LC_GAME_RECIPE_DIRECTIONS_3_1.
    std::snprintf(more, sizeof(more), "LC_GAME_RECIPE_DIRECTIONS_%d_1", page / 2 + 1);
    const std::string directions = localized(key);
    const std::string continued = localized(more);
    invokeOnRoot("setDirections", {directions.c_str(), continued.c_str()});
    replaceTexture("recipe2.tga", recipe.icon);
}

void MenuRecipeBook::enableStartForCurrentPage()
{
    const std::vector<RecipeInformation>& recipes = allRecipes();
    // Both pages of a spread give the same recipe, as 6 / 2 and 7 / 2 are both 3.
    const int index = m_curPage / 2;
    if (m_curPage >= 0 && index < static_cast<int>(recipes.size())) {
        setEnabled("btnStart", levelUnlocked(recipes[static_cast<size_t>(index)]));
        m_startShown = true;
    }
}

void MenuRecipeBook::holdStart()
{
    setEnabled("btnStart", false);
    m_startShown = false;
}

void MenuRecipeBook::enableButtons(bool enable)
{
    if (enable)
        enableStartForCurrentPage();
    else
        holdStart();
    setEnabled("btnIn", enable);
    setEnabled("btnOut", enable);
    setEnabled("btnBack", enable);
}

void MenuRecipeBook::activeAllIcons(bool enable)
{
    enableCharacters("btnRecipe", enable);
}

void MenuRecipeBook::onAttach(const OP*)
{
    Application* hub = Application::GetInstance();
    DefaultTouchGesture.reset();
    setupPages();
    preparePage(1);
    preparePage(0);
    m_curPage = 0;
    int language = hub->m_Settings ? hub->m_Settings->language : 0;
    // The movie gets the setting as it is; the correction below serves the table lookup.
    invokeOnRoot("setLang", {language});
    // A language not chosen yet (or unknown) reads the English strip.
    if (language < 0 || language > 5)
        language = 0;
    char strip[32];
    std::snprintf(strip, sizeof(strip), "AlphaBetRect%s", langStrRecipeBook[language]);
    // Movie matrices hold translations in twips, 20 to the pixel, so an entry of 380 gives 19, the
    // strip's top limit.
    if (swfplayer::character* ch = findChild(strip))
        m_alphabetY = ch->get_matrix().m[1][2] / 20.0f;
    m_alphabetOpen = true;
    m_jumpPage = -1;
    m_jumpFlipped = false;
    m_locked = false;
    playSound("M_MAP");
    m_iconsOff = false;
    holdStart();
    // The first "finishPage" after attaching is swallowed, so it doesn't enable the start button
    // held off above.
    m_firstFinish = true;
    DisplayIndicator(false);
}

void MenuRecipeBook::resume(const OP* op)
{
    if (m_fx) {
        m_fx->SetFocus(m_name.c_str(), 0, true);
        MenuCursorUpdater::resume(m_fx);
        invoke("onResume");
    }
    onResume(op);
}

void MenuRecipeBook::onResume(const OP*)
{
    DefaultTouchGesture.reset();
    playSound("M_MAP");
    m_locked = false;
    m_iconsOff = false;
    onSaveReplaced();
}

void MenuRecipeBook::onSaveReplaced()
{
    // A start held off reads the save when the turn ends or the index closes.
    if (m_startShown)
        enableStartForCurrentPage();
}

void MenuRecipeBook::jumpTo(int recipeNumber)
{
    // Recipe 3 has its title on page 2 * 3 - 2 = 4; the movie is set to page 3 and turned forward
    // once to reach it.
    const int target = 2 * recipeNumber - 2;
    if (target < 0 || target >= static_cast<int>(m_pages.size())) {
        gameLog("RecipeBook: no recipe %d to turn to\n", recipeNumber);
        return;
    }
    if (m_curPage < 0 || m_curPage >= static_cast<int>(m_pages.size())) {
        gameLog("RecipeBook: page %d is not in the book\n", m_curPage);
        return;
    }
    if (m_curPage == target)
        return;
    // From a title page the jump takes two turns: one forward now, and the one to the target from
    // continueJump. m_jumpPage is set before the movie is called, so that a "finishPage" of the
    // first turn finds the jump pending and leaves the buttons off.
    if (!m_pages[static_cast<size_t>(m_curPage)].directions) {
        m_jumpPage = target;
        invokeOnRoot("nextPage");
        enableButtons(false);
    } else {
        invokeOnRoot("setPage", {target - 1});
        invokeOnRoot("nextPage");
        enableButtons(false);
    }
}

void MenuRecipeBook::turnRecipe(int step)
{
    const int recipe = m_curPage / 2 + step;
    if (m_curPage < 0 || recipe < 0 || 2 * recipe >= static_cast<int>(m_pages.size()))
        return;
    // The movie shows a whole recipe on each spread: one turn from the page
    // before the recipe's title page (or after it, going back) lands on it.
    invokeOnRoot("setPage", {2 * recipe - step});
    // From page 0 a step of 1 sets page 1 and turns forward to 2; from page 2 a step of -1 sets
    // page 1 and turns back to 0.
    invokeOnRoot(step > 0 ? "nextPage" : "prevPage");
    enableButtons(false);
}

void MenuRecipeBook::continueJump()
{
    invokeOnRoot("setPage", {m_jumpPage - 1});
    invokeOnRoot("nextPage");
    enableButtons(false);
    // With the jump no longer pending, the "finishPage" of this second turn enables the buttons as
    // after a plain turn.
    m_jumpPage = -1;
    m_jumpFlipped = false;
}

void MenuRecipeBook::startRecipe()
{
    const RecipeInformation* recipe = recipeOfPage(m_curPage);
    if (!recipe)
        return;
    Application* hub = Application::GetInstance();
    // Play mode 2 is the one for which MenuResult::confirmNo returns to "RecipeBook".
    if (hub->m_Settings)
        hub->m_Settings->playMode = 2;
    // Copied: rebuilding the current set may move the records.
    MenuGameMenu::openFor(m_manager, std::string(recipe->level), std::string(recipe->name));
}

void MenuRecipeBook::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    int value = 0;
    if (std::strcmp(command, "preparePage") == 0) {
        playSound(SND::SFX_MENU_RECIPE_BROWSE);
        if (!number(arguments, value) || value < 0 || value >= static_cast<int>(m_pages.size())) {
            gameLog("RecipeBook: preparePage %.32s is not a page of the book\n",
                    arguments ? arguments : "");
            return;
        }
        m_curPage = value;
        preparePage(value);
    } else if (std::strcmp(command, "finishPage") == 0) {
        if (m_jumpPage != -1)
            return;
        if (m_firstFinish) {
            m_firstFinish = false;
            return;
        }
        // Touches left from the turn are cancelled before the buttons come back, so that none of
        // them presses one.
        if (TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen)
            touches->cancelAll();
        enableButtons(true);
    } else if (std::strcmp(command, "finishNextPageTitle") == 0) {
        if (m_jumpPage != -1)
            m_jumpFlipped = true;
    } else if (std::strcmp(command, "Alphabet") == 0) {
        if (number(arguments, value))
            jumpTo(value);
        else
            gameLog("RecipeBook: Alphabet %.32s is not a number\n", arguments ? arguments : "");
    } else if (std::strcmp(command, "EnterAlphaBet") == 0) {
        m_alphabetOpen = true;
        holdStart();
    } else if (std::strcmp(command, "LeaveAlphaBet") == 0) {
        m_alphabetOpen = false;
        enableStartForCurrentPage();
    } else if (std::strcmp(command, "startRecipe") == 0) {
        startRecipe();
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else {
        // Both commands still go on to the base; m_locked keeps their state for the swipe check in
        // onUpdate.
        if (std::strcmp(command, "lock") == 0)
            m_locked = true;
        else if (std::strcmp(command, "unlock") == 0)
            m_locked = false;
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuRecipeBook::onUpdate(long)
{
    int delta = 0;
    viz::core::vector2d<int> start;
    if (!m_alphabetOpen) {
        // A pending jump goes before any swipe, and its second turn waits until the index is
        // closed.
        if (m_jumpPage != -1 && m_jumpFlipped) {
            continueJump();
            return;
        }
        if (!DefaultTouchGesture.didSwipeHorizontal(delta, start) || m_locked)
            return;
        // A delta of 120 from column 60 turns back and one of -120 from column 400 turns on. A
        // swipe that starts on column 240 itself turns nothing.
        if (start.X < kSpine && delta > 100)
            turnRecipe(-1);
        else if (start.X > kSpine && delta < -100)
            turnRecipe(1);
        return;
    }

    // During the drag the strip is shown at m_alphabetY plus the delta while m_alphabetY itself
    // stays: at -100 with a drag of 150, the sum of 50 is cut to 19. The finished swipe below adds
    // its delta for good.
    if (DefaultTouchGesture.isSwipeVertical(delta, start) && start.X > kSpine) {
        int y = static_cast<int>(m_alphabetY + static_cast<float>(delta));
        if (y > 18)
            y = kStripTop;
        if (y < kStripBottom)
            y = kStripBottom;
        invokeOnRoot("setAlphaBetPosY", {y, kStripTop, kStripBottom});
        // Once per drag the icons go off, so that lifting the finger doesn't pick the recipe under
        // it. This "unlock" goes straight to the base and leaves m_locked alone.
        if (!m_iconsOff) {
            activeAllIcons(false);
            MenuBase::OnFSCommand("unlock", "");
            m_iconsOff = true;
        }
    }
    if (DefaultTouchGesture.didSwipeVertical(delta, start) && start.X > kSpine) {
        m_alphabetY += static_cast<float>(delta);
        if (m_alphabetY >= kStripTop)
            m_alphabetY = kStripTop;
        if (m_alphabetY <= kStripBottom)
            m_alphabetY = kStripBottom;
        invokeOnRoot("setAlphaBetPosY", {m_alphabetY, kStripTop, kStripBottom});
    }
    int x = 0;
    int y = 0;
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    // The icons return on the first update with the index open and no touch left.
    if (m_iconsOff && !(touches && touches->getCursor(x, y))) {
        m_iconsOff = false;
        activeAllIcons(true);
    }
}
