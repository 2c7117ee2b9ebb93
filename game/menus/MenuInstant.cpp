/*
 * Lays out the recipes of unlocked levels on a strip and moves it by drag, glide and snap.
 * onAttach() fills the strip and measures its limits; onUpdate() then turns swipes into positions,
 * while the movie reports icons through OnFSCommand(), which refreshes the panel and sets the snap
 * target. Two numberings meet here: m_selected and the movie's numbers index the list of all
 * recipes, while positions count places on the strip, and placeOf() converts the first to the
 * second. m_iconsRect holds the last position read, so readStrip() has to follow a move before the
 * next step builds on it.
 */
#include "game/menus/MenuInstant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchGesture.h"
#include "game/menus/MenuGameMenu.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/Localisation.h"
#include "swf/movie/character.h"

std::vector<std::string> str_split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    // Nothing has been pushed only when no separator was found: "a" gives no pieces, "a," gives
    // "a" and an empty one, "a,b" gives both.
    if (!pieces.empty())
        pieces.push_back(text.substr(from));
    return pieces;
}

namespace
{

const std::vector<RecipeInformation>& allRecipes()
{
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<RecipeInformation> none;
    const RecipeManager* recipes = Application::GetInstance()->m_Recipes;
    return recipes ? recipes->getAllRecipes() : none;
}

// The recipe of an index of the list of all recipes; null outside it (log line).
const RecipeInformation* recipeAt(int index, const char* command)
{
    const std::vector<RecipeInformation>& recipes = allRecipes();
    if (index < 0 || index >= static_cast<int>(recipes.size())) {
        gameLog("MenuInstant: %s names no recipe (%d)\n", command, index);
        return nullptr;
    }
    return &recipes[static_cast<size_t>(index)];
}

bool readIndex(const char* text, int& index)
{
    // Only a leading number is needed, so "12abc" reads as 12; on failure index keeps its value.
    return text && std::sscanf(text, "%d", &index) == 1;
}

int levelNumber(const RecipeInformation& recipe)
{
    const Levels* levels = Application::GetInstance()->m_Levels;
    return levels ? levels->getLevel(recipe.level.c_str()).number : 0;
}

std::string scenePicture(const RecipeInformation& recipe)
{
    char name[32];
    // Level number 3 gives scene3.tga; without the level table the number is 0 and the name
    // scene0.tga.
    std::snprintf(name, sizeof(name), "scene%d.tga", levelNumber(recipe));
    return name;
}

} // namespace

void MenuInstant::addRecipe(const std::string& name, int rank)
{
    invokeOnRoot("addRecipe", {name.c_str(), rank});
}

void MenuInstant::moveIconTo(float x)
{
    moveIconStrip(x, static_cast<float>(m_minX), static_cast<float>(m_maxX));
}

void MenuInstant::readStrip()
{
    if (m_icons) {
        const swfplayer::matrix& m = m_icons->get_matrix();
        const float values[6] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2]};
        std::copy(values, values + 6, m_iconsMatrix);
    }
    // The movie's matrices hold positions in twips, 20 to a pixel: a translation of 1800 is 90
    // pixels, one icon step. Without the Icons character the matrix read last is used again.
    m_iconsRect[0] = m_iconsMatrix[2] / 20.0f;
    m_iconsRect[1] = m_iconsRect[0] + m_iconsWidth;
    m_iconsRect[2] = m_iconsMatrix[5] / 20.0f;
    m_iconsRect[3] = m_iconsRect[2] + 100.0f;
}

int MenuInstant::placeOf(int recipe) const
{
    const auto at = std::find(m_stripRecipes.begin(), m_stripRecipes.end(), recipe);
    return at == m_stripRecipes.end() ? -1 : static_cast<int>(at - m_stripRecipes.begin());
}

int MenuInstant::placeInFront() const
{
    // The live matrix is read because m_iconsRect stands still while a finger drags the strip.
    const float x = m_icons ? m_icons->get_matrix().m[0][2] / 20.0f : m_iconsRect[0];
    // Rounds to the nearest place: with m_baseX at 200 and the strip at 70, 130 / 90 + 0.5 is
    // about 1.94, so place 1.
    const float place = std::floor((m_baseX - x) / kIconSpacing + 0.5f);
    const int last = static_cast<int>(m_stripRecipes.size()) - 1;
    if (place <= 0 || last < 0)
        return 0;
    return place >= static_cast<float>(last) ? last : static_cast<int>(place);
}

void MenuInstant::startSnap()
{
    m_snapping = true;
    // A choice made in mid-drag starts from the old area here; onUpdate() reads the strip and
    // starts the snap again once the finger is gone.
    m_snapX = m_iconsRect[0];
    m_snapSpeed = 0.1f;
    // By place: recipes of locked levels between those on the strip take none.
    const int place = placeOf(m_selected);
    // With m_baseX at 200, place 2 is in front when the strip stands at 200 - 90 * 2 = 20.
    const float target =
        m_baseX - static_cast<float>(kIconSpacing * (place < 0 ? placeInFront() : place));
    // Within the strip's ends, which hold it: a snap always arrives.
    m_snapTarget = std::clamp(target, static_cast<float>(m_minX), static_cast<float>(m_maxX));
}

void MenuInstant::onAttach(const OP*)
{
    DefaultTouchGesture.reset();
    // While this is set, activeIcon() fills the panel without a sound or a snap, and reports are
    // not checked against the icon in front, since the strip is not yet measured.
    m_attaching = true;
    m_touched = false;
    m_inertia = false;
    m_snapping = false;
    m_stripSwipe = false;
    m_stripSwipeEnded = false;
    invokeOnRoot("clearRecipes");

    GameSetting* settings = Application::GetInstance()->m_Settings;
    const std::vector<RecipeInformation>& recipes = allRecipes();
    m_stripRecipes.clear();
    int medalPlace = 0;
    int medalRank = 0;
    for (size_t i = 0; i < recipes.size(); ++i) {
        const RecipeInformation& recipe = recipes[i];
        const int rank = settings ? settings->getRecipeRankInInstant(recipe.name.c_str()) : 0;
        if (!settings || !settings->isLevelUnlocked(recipe.level.c_str()))
            continue;
        addRecipe(recipe.name, rank);
        // The list index is kept, not the place: with only recipes 0 and 3 unlocked the strip
        // holds {0, 3}, and recipe 3 has place 1.
        m_stripRecipes.push_back(static_cast<int>(i));
        // The last recipe that asks for its medal wins; if none does, the strip opens at place 0
        // with rank 0.
        if (settings->getRecipeShowMedal(recipe.name.c_str())) {
            medalPlace = static_cast<int>(m_stripRecipes.size()) - 1;
            medalRank = rank;
        }
    }
    const int count = static_cast<int>(m_stripRecipes.size());
    invokeOnRoot("layout", {medalRank});

    // The movie stays built while the menu waits under others, its strip
    // where the player left it: the strip goes back to where the first
    // attach found it, so that its limits and the medal's place are
    // measured from its start. The controller and its movie are built and
    // dropped together, so a strip found before is this movie's.
    if (m_icons)
        invokeOnRoot("setIconsPosx", {m_baseX});
    m_icons = findChild("Icons");
    if (!m_icons)
        gameLog("MenuInstant: the movie has no Icons strip\n");
    m_recipeCount = count;
    // Must be set before readStrip(), which adds it to the left edge to get the right one.
    m_iconsWidth = static_cast<float>(count * kIconSpacing);
    readStrip();
    // The start is the rightmost position and the last icon in front the leftmost: 4 icons are 360
    // pixels wide, so m_minX lies 360 - 90 = 270 below m_maxX.
    m_maxX = static_cast<int>(m_iconsRect[0]);
    // A strip without icons has nowhere to go: its ends meet at its start.
    m_minX =
        static_cast<int>(static_cast<float>(m_maxX) - std::max(m_iconsWidth - kIconSpacing, 0.0f));
    m_swipeTime = 0;
    m_inertia = false;
    m_selected = 0;
    m_baseX = m_iconsRect[0];
    m_swiping = false;
    m_snapping = false;

    moveIconTo(m_iconsRect[0] - static_cast<float>(kIconSpacing * medalPlace));
    readStrip();
    playSound("M_MAP");
    m_attaching = false;
}

void MenuInstant::onResume(const OP* op)
{
    DefaultTouchGesture.reset();
    onAttach(op);
}

void MenuInstant::activeIcon(int index)
{
    const RecipeInformation* recipe = recipeAt(index, "activeIcon");
    if (!recipe)
        return;
    m_selected = index;
    // The movie shows fixed texture names, so a new choice swaps the pictures behind them.
    replaceTexture("RecipeIcon_icon0.tga", recipe->icon);
    replaceTexture("scene1.tga", scenePicture(*recipe));
    GameSetting* settings = Application::GetInstance()->m_Settings;
    const std::string title = localized(recipe->title);
    const std::string text = localized(recipe->description);
    invokeOnRoot("setTitle", {title.c_str(), text.c_str()});
    invokeOnRoot("setSBMedal",
                 {settings ? settings->getRecipeRankInInstant(recipe->name.c_str()) : 0});
    const int score = settings ? settings->getRecipeHighscoreInInstant(recipe->name.c_str()) : 0;
    invokeOnRoot("setScore", {utils::formatNumber(score, 0)});
    if (!m_attaching) {
        playSound(SND::SFX_MENU_BROWSE);
        startSnap();
    }
}

void MenuInstant::iconTapped(const char* name)
{
    // The release that ends a drag of the strip chooses nothing; a tap
    // stops a glide and brings its icon in front.
    if (m_stripSwipe || m_stripSwipeEnded)
        return;
    const std::vector<RecipeInformation>& recipes = allRecipes();
    for (int index : m_stripRecipes)
        if (name && recipes[static_cast<size_t>(index)].name == name) {
            // A snap waits while m_inertia is set, so the glide has to end before the icon can
            // come in front.
            m_inertia = false;
            activeIcon(index);
            return;
        }
    gameLog("MenuInstant: iconReleased %.32s names no recipe of the strip\n", name ? name : "");
}

void MenuInstant::startRecipe()
{
    const RecipeInformation* recipe = recipeAt(m_selected, "Next");
    if (!recipe)
        return;
    // Copied: rebuilding the current set may move the records.
    MenuGameMenu::openFor(m_manager, std::string(recipe->level), std::string(recipe->name));
}

void MenuInstant::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    int index = 0;
    if (std::strcmp(command, "activeIcon") == 0) {
        // The strip's own snap reports the icons it passes: not a choice.
        if (m_snapping && !m_touched && !m_inertia)
            return;
        if (!readIndex(arguments, index)) {
            gameLog("MenuInstant: activeIcon %.32s is not a number\n", arguments ? arguments : "");
            return;
        }
        // An icon also reports itself when it takes the focus, as one does
        // that a finger dragging the strip passes over: only the icon in
        // front is chosen so.
        const bool known = index >= 0 && index < static_cast<int>(allRecipes().size());
        if (!m_attaching && known && placeOf(index) != placeInFront()) {
            gameDebug("MenuInstant: recipe %d is not in front\n", index);
            return;
        }
        // An index outside the list gets here too, so that recipeAt() logs it.
        activeIcon(index);
    } else if (std::strcmp(command, "iconReleased") == 0) {
        iconTapped(arguments);
    } else if (std::strcmp(command, "Next") == 0) {
        startRecipe();
    } else if (std::strcmp(command, "ChangeIconFor") == 0) {
        // The argument is a texture name and a recipe index: "name,5" puts the icon of recipe 5
        // behind that texture. Pieces after the second are ignored.
        const std::vector<std::string> pieces = str_split(arguments ? arguments : "", ',');
        if (pieces.size() < 2 || !readIndex(pieces[1].c_str(), index)) {
            gameLog("MenuInstant: ChangeIconFor %.64s names no recipe\n",
                    arguments ? arguments : "");
            return;
        }
        if (const RecipeInformation* recipe = recipeAt(index, "ChangeIconFor"))
            replaceTexture(pieces[0], recipe->icon);
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuInstant::onUpdate(long frameTime)
{
    const float dt = static_cast<float>(frameTime);
    m_touched = false;
    // Lasts from one update to the next, so that iconTapped() can ignore the release that ended
    // the drag.
    m_stripSwipeEnded = false;
    int dx = 0;
    viz::core::vector2d<int> start;
    if (DefaultTouchGesture.isSwipeHorizontal(dx, start)) {
        m_swipeTime += static_cast<int>(frameTime);
        m_touched = true;
        m_swiping = true;
        const float x = static_cast<float>(start.X);
        const float y = static_cast<float>(start.Y);
        // Tests where the swipe began, so a finger that slides off the strip goes on dragging it.
        if (x >= m_iconsRect[0] && x <= m_iconsRect[1] && y >= m_iconsRect[2] &&
            y <= m_iconsRect[3]) {
            m_inertia = false;
            // m_iconsRect is not read again during the drag, so it still holds the position from
            // before it, and dx is added whole, not frame by frame.
            moveIconTo(m_iconsRect[0] + static_cast<float>(dx));
            m_swipeDist = static_cast<float>(dx);
            m_stripSwipe = true;
        }
    } else if (m_stripSwipe) {
        m_stripSwipe = false;
        m_stripSwipeEnded = true;
        readStrip();
        // A swipe of no measured time snaps rather than glide at infinite speed.
        if (m_swiping && m_swipeTime > 0 && m_swipeTime < 500) {
            m_inertia = true;
            // A swipe of 120 pixels over 200 units of frameTime gives 0.6 pixels per unit; one of
            // 500 units or more goes straight to the snap.
            m_velocity = m_swipeDist / static_cast<float>(m_swipeTime);
        } else {
            startSnap();
        }
        m_swiping = false;
        m_swipeTime = 0;
    } else {
        m_swiping = false;
        m_swipeTime = 0;
    }

    if (m_inertia) {
        moveIconTo(m_iconsRect[0] + dt * m_velocity);
        // moveIconTo() may have held the strip at an end, so the next step starts from the
        // position actually reached.
        readStrip();
        // The loss is per update, whatever its length: 0.6 falls to 0.48, then 0.384, and drops
        // below 0.1 after 9 updates.
        m_velocity *= 0.8f;
        if (std::fabs(m_velocity) < 0.1f) {
            m_inertia = false;
            startSnap();
        }
    }

    // A choice reported during a drag or a glide has already set m_snapping; its snap waits here
    // until both are over.
    if (m_snapping && !m_touched && !m_inertia) {
        // At speed 0.1 a frame of 16 moves 1.6 pixels, so from 50 towards 20 the next position is
        // 48.4. A strip already on its target has d = 0 and finishes at once.
        const float d = m_snapTarget - m_snapX;
        const float step = d <= 0 ? -m_snapSpeed * dt : m_snapSpeed * dt;
        const float next = m_snapX + step;
        // Judged by the side of the target, so a frame of no time stays put.
        if (d > 0 ? next >= m_snapTarget : next <= m_snapTarget) {
            moveIconTo(m_snapTarget);
            m_snapping = false;
        } else {
            moveIconTo(next);
        }
        readStrip();
        m_snapX = m_iconsRect[0];
    }
    invokeOnRoot("updateIcons");
}

void MenuInstant::onPreloadAllText()
{
    // Covers the recipes of locked levels too, unlike the strip.
    for (const RecipeInformation& recipe : allRecipes()) {
        appendTextForPreloading(localized(recipe.title), "Title");
        appendTextForPreloading(localized(recipe.description), "Desc");
    }
}

void MenuInstant::onPreloadExternalTextures()
{
    for (const RecipeInformation& recipe : allRecipes()) {
        appendTextureForPreloading(recipe.icon);
        appendTextureForPreloading(scenePicture(recipe));
    }
}
