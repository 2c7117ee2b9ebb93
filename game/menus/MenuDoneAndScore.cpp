/*
 * Fills the score screen from a finished mini-game, stores its rank and decides which achievements
 * it earns. onAttach works in a fixed order: the game's rank reaches the mini-game manager before
 * the score is computed, the recipe's average is taken after its last game, and processAchievement
 * then reads that average from m_recipeRank. The managers and the save store are reached through
 * the application hub, and a missing one skips the steps that need it. onDetach ends the showing
 * and lets the mini-game advance.
 */
#include "game/menus/MenuDoneAndScore.h"

#include <cstring>
#include <string>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "game/text/Localisation.h"

namespace
{

Application* hub()
{
    return Application::GetInstance();
}

//! Levels the save store marks unlocked.
int unlockedLevelCount()
{
    const Levels* levels = hub()->m_Levels;
    GameSetting* settings = hub()->m_Settings;
    int count = 0;
    if (levels && settings) {
        for (const LevelInformation& level : levels->getLevelList())
            count += settings->isLevelUnlocked(level.name.c_str()) ? 1 : 0;
    }
    return count;
}

} // namespace

int MenuDoneAndScore::playMode()
{
    return hub()->m_Settings ? hub()->m_Settings->playMode : -1;
}

bool MenuDoneAndScore::isLastOfRecipe()
{
    // The empty test has to come first, because back() on an empty vector is undefined.
    const MinigameManager* games = hub()->m_Minigames;
    return games && !games->m_Minigames.empty() &&
           games->m_Current.index == games->m_Minigames.back().index;
}

bool MenuDoneAndScore::isLevelComplete()
{
    const RecipeManager* recipes = hub()->m_Recipes;
    const Levels* levels = hub()->m_Levels;
    if (!recipes || !levels)
        return false;
    // The career's own test answers false without a next level: there it
    // is enough that every recipe is ranked.
    if (!levels->getNextLevel(levels->getCurrentLevel()))
        return recipes->isCurrentRecipeTheLastOne();
    return recipes->isLevelUnlockingConditionReached();
}

void MenuDoneAndScore::onAttach(const OP* op)
{
    // userData is untyped, so the cast relies on whoever pushes this menu having stored a Minigame
    // pointer there.
    m_game = op ? static_cast<Minigame*>(op->userData) : nullptr;
    Application* app = hub();
    MinigameManager* games = app->m_Minigames;
    RecipeManager* recipes = app->m_Recipes;
    // Cleared before any return, so an average left from an earlier showing cannot count towards
    // the achievements.
    m_recipeRank = 0;
    if (!m_game) {
        gameLog("DoneAndScore: no finished mini-game\n");
        return;
    }
    const std::string recipeTitle = recipes ? recipes->getCurrentRecipe().title : std::string();
    setTitles(m_game->m_Info.title.c_str(), recipeTitle.c_str());
    setTimeUsed(m_game->m_Timed ? m_game->getCostTime() : m_game->getActualCostTime());
    setScores(m_game->evaluateProgress(), m_game->m_Score.m_Great, m_game->m_Score.m_Good,
              m_game->m_Score.m_Bad);
    const int rank = m_game->evaluateRank();
    // This setRank only shows the rank in the movie. The manager's setRank below stores it, ahead
    // of computeMinigameScore and getAverageRank, so both run with this game's rank in place.
    setRank(rank);
    // A recipe lists a mini-game once: its name stands for its id.
    if (games)
        games->setRank(m_game->m_Info.name.c_str(), rank);
    replaceTexture("icon1.tga", m_game->m_Info.icon);
    static const char* const banners[] = {"setDone", "setFailed", "setTimeup"};
    // A game done without a rank failed to the player: it is never praised.
    const int banner = m_game->m_EndState == 0 && rank == 0 ? 1 : m_game->m_EndState;
    // End state 0 with rank 2 invokes setDone, with rank 0 setFailed, and state 2 invokes
    // setTimeup whatever the rank. A state outside 0 to 2 invokes nothing, which keeps the index
    // inside the array.
    if (banner >= 0 && banner <= 2)
        invokeOnRoot(banners[banner]);
    if (games)
        games->computeMinigameScore();
    // The recipe's score is read here because computeMinigameScore has already run.
    if (isLastOfRecipe() && games && recipes) {
        m_recipeRank = games->getAverageRank();
        recipes->setRankToCurrentRecipe(m_recipeRank, recipes->getCurrentRecipe().score);
    }
    // Needs m_recipeRank set above, since the three-star achievements test it.
    processAchievement();
    playOnce("M_STEP_COMPLETE");
    if (games)
        games->m_ScoreShowing = true;
}

void MenuDoneAndScore::onDetach(const OP*)
{
    if (MinigameManager* games = hub()->m_Minigames)
        games->m_ScoreShowing = false;
    if (m_game)
        m_game->epilogueAdvance();
    m_game = nullptr;
    stopSound("M_STEP_COMPLETE");
}

void MenuDoneAndScore::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    // With the argument "3", playAchievement puts Trophies_3.tga in place of Trophies_1.tga. A
    // null argument adds nothing to the name.
    if (std::strcmp(command, "end") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else if (std::strcmp(command, "playAchievement") == 0) {
        // A name too long for a texture is refused by replaceTexture.
        replaceTexture("Trophies_1.tga",
                       std::string("Trophies_") + (arguments ? arguments : "") + ".tga");
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuDoneAndScore::setTitles(const char* gameTitle, const char* recipeTitle)
{
    const std::string game = localized(gameTitle ? gameTitle : "");
    const std::string recipe = localized(recipeTitle ? recipeTitle : "");
    invokeOnRoot("setTitle", {game.c_str()});
    invokeOnRoot("setRecipeTitle", {recipe.c_str()});
}

void MenuDoneAndScore::setTimeUsed(long ms)
{
    invokeOnRoot("setTimeUsed", {timeUsedText(ms).c_str()});
}

std::string MenuDoneAndScore::timeUsedText(long ms)
{
    // 12300 ms becomes 13300, which reads as 13 seconds once the fraction is dropped, while 12000
    // ms is left alone and reads as 12.
    if (ms % 1000 != 0)
        ms += 1000;
    return utils::formatTime(ms);
}

void MenuDoneAndScore::setScores(int progress, int great, int good, int bad)
{
    const std::string percent = utils::formatNumber(progress, 2);
    const std::string greats = utils::formatNumber(great, 0);
    const std::string goods = utils::formatNumber(good, 0);
    const std::string bads = utils::formatNumber(bad, 0);
    invokeOnRoot("setScores", {percent.c_str(), greats.c_str(), goods.c_str(), bads.c_str()});
}

void MenuDoneAndScore::setRank(int rank)
{
    invokeOnRoot("setRank", {rank});
}

void MenuDoneAndScore::unlockAchievement(int achievement)
{
    // Nothing here checks for an earlier unlock: processAchievement tests that first. The movie
    // counts from 1, so achievement 0 is sent to it as 1, while the store and NotifyTrophy get the
    // number from 0.
    if (GameSetting* settings = hub()->m_Settings)
        settings->unlockAchievement(achievement);
    invokeOnRoot("addAchievement", {achievement + 1});
    NotifyTrophy(achievement);
}

void MenuDoneAndScore::processAchievement()
{
    Application* app = hub();
    GameSetting* settings = app->m_Settings;
    const Levels* levels = app->m_Levels;
    if (!settings || !m_game)
        return;
    auto locked = [&](int n) { return !settings->isAchievementUnlocked(n); };
    const bool career = playMode() == 1;
    const bool last = isLastOfRecipe();
    // isLevelComplete is asked only in career mode after the recipe's last game.
    const bool complete = career && last && isLevelComplete();
    const LevelInformation* current = levels ? &levels->getCurrentLevel() : nullptr;

    // Levels 1 to 5 map to achievements 0 to 4, so completing level 3 unlocks number 2. The range
    // test keeps a further level from reaching the numbers used below.
    if (complete && current && current->number >= 1 && current->number <= 5 &&
        locked(current->number - 1))
        unlockAchievement(current->number - 1);
    // Given for the first finished mini-game, whatever the mode, end state or rank.
    if (locked(5))
        unlockAchievement(5);
    if (last && locked(6))
        unlockAchievement(6);
    if (complete && current && !levels->getNextLevel(*current) && locked(7))
        unlockAchievement(7);
    // The store is walked level by level only while one of the three is still locked. With three
    // levels marked unlocked, numbers 8 and 9 are given and 10 is not.
    if (complete && levels && !levels->isNextLevelUnlocked() &&
        (locked(8) || locked(9) || locked(10))) {
        const int unlocked = unlockedLevelCount();
        if (unlocked >= 1 && locked(8))
            unlockAchievement(8);
        if (unlocked >= 3 && locked(9))
            unlockAchievement(9);
        if (unlocked >= 4 && locked(10))
            unlockAchievement(10);
    }
    // The limit of five seconds is inclusive and applies to timed games alone.
    if (m_game->m_Timed && m_game->getCostTime() <= 5000 && locked(11))
        unlockAchievement(11);
    if (playMode() == 0 && last && m_recipeRank == 3) {
        if (locked(12))
            unlockAchievement(12);
        const bool more = locked(13) || locked(14) || locked(15);
        const int threeStars = more ? settings->getThreeStarRecipeCount() : 0;
        // The counts pair with achievements 13, 14 and 15. At 22 three-star recipes the loop gives
        // 13 and 14 in one go if both are still locked, and leaves 15.
        const int needed[] = {10, 20, 25};
        for (int i = 0; i < 3; ++i) {
            if (threeStars >= needed[i] && locked(13 + i))
                unlockAchievement(13 + i);
        }
    }
}
