/*
 * Opens the score screen over faked finished games and checks what it shows and what it writes
 * back: the recipe's score, each game's rank, the stored recipe rank and the achievements. A test
 * picks a level, then a recipe whose list of games is cut to length, then opens the screen over
 * one entry and closes it with "end". Closing the last entry of the list is what stores the
 * recipe's rank. Settings last through a test, so an achievement once won stays won for the later
 * checks in it.
 */
#include "game/menus/MenuDoneAndScore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

#ifdef COOKGAME_EXE
//! A finished mini-game whose judgement the test sets.
class FinishedGame : public Minigame
{
public:
    // Fixed answers take the place of real judging; a progress of 45 is shown as "45%".
    int evaluateProgress() override { return Progress; }
    int evaluateRank() override { return Rank; }
    int Progress = 0;
    int Rank = 0;
};

//! The sample score screen over a career of three levels: Level_1 with
//! three recipes, Level_2 with one, Level_3 (the last) with one.
class MenuDoneAndScoreTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        // The true marks a level that starts locked, as Level_2 and Level_3 do here until a test
        // unlocks them.
        career({{"Level_1", {"Omelette", "Pancakes", "Burger"}},
                {"Level_2", {"Fries"}, true},
                {"Level_3", {"Lemonade"}, true}},
               {"Cut", "Saute", "Grill"});
        Hub = Application::GetInstance();
        catalogue({"Cut", "Saute", "Grill"});
        Settings = Hub->m_Settings;
        // Mode 1 is the career and mode 0 instant play; ranks are stored separately for the two,
        // and mode 2 stores neither.
        Settings->playMode = 1;
        level("Level_1");
    }
    void level(const char* name)
    {
        // The recipes come from the level, so this has to run before recipe() can pick one of
        // them.
        Hub->m_Levels->changeToLevel(name);
        std::vector<std::string> recipes = Hub->m_Levels->getLevel(name).recipes;
        Hub->m_Recipes->setupRecipes(recipes, true, nullptr);
    }
    //! Starts the recipe's list of mini-games, cut to the count given.
    void recipe(const char* name, size_t games)
    {
        Hub->m_Recipes->changeToRecipe(name);
        // Points are added to this score game by game, so cooking the same recipe again would
        // otherwise start from the old total.
        Hub->m_Recipes->getCurrentRecipe().score = 0;
        MinigameManager* list = Hub->m_Minigames;
        list->clearMinigames();
        list->setupMinigames(Hub->m_Recipes->getCurrentRecipe());
        // The cut decides which game is the last: with a count of 1, the first game already ends
        // the recipe. A count above the list's length would append blank entries.
        list->m_Minigames.resize(games);
    }
    //! The score screen over the index-th game of the list, left open.
    MenuDoneAndScore* show(FinishedGame& game, size_t index)
    {
        MinigameManager* list = Hub->m_Minigames;
        // m_Current is a copy of the entry, so the instance set next belongs to the copy and the
        // list's own entry stays as it was.
        list->m_Current = list->m_Minigames[index];
        list->m_Current.instance = &game;
        game.m_Info = list->m_Current;
        // The push takes effect in frame(), so the menu can be fetched only after it.
        Menus->pushMenu("DoneAndScore", &game);
        frame();
        // The manager owns a running instance; this one is the test's.
        list->m_Current.instance = nullptr;
        return top<MenuDoneAndScore>();
    }
    //! The score screen over the game, closed with its "end".
    void finish(FinishedGame& game, size_t index)
    {
        MenuDoneAndScore* menu = show(game, index);
        // A failure here leaves finish() alone; the calling test goes on.
        ASSERT_NE(menu, nullptr);
        menu->OnFSCommand("end", "");
        frame();
    }
    //! Plays the recipe's games with the ranks, each with nothing counted.
    void cook(const char* name, const std::vector<int>& ranks)
    {
        // The list gets as many games as there are ranks, so the last rank falls on the game that
        // stores the recipe's result.
        recipe(name, ranks.size());
        for (size_t i = 0; i < ranks.size(); ++i) {
            // A new game for each turn. It may go at the end of the turn because finish() has
            // closed the screen over it by then.
            FinishedGame game;
            game.Rank = ranks[i];
            finish(game, i);
        }
    }
    //! How often the online section heard of the achievement.
    int notified(int achievement) const
    {
        // The text after the number is part of the match, so a search for 1 does not also count
        // the lines of 11.
        const std::string line = "trophy " + std::to_string(achievement) + " not recorded";
        int count = 0;
        for (const std::string& entry : Services.Log)
            count += entry.find(line) != std::string::npos;
        return count;
    }
    std::vector<int> unlocked() const
    {
        std::vector<int> out;
        // Asks for numbers 0 to 15 in rising order, so expected lists have to be sorted.
        for (int n = 0; n < 16; ++n) {
            if (Settings->isAchievementUnlocked(n))
                out.push_back(n);
        }
        return out;
    }

    Application* Hub = nullptr;
    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuDoneAndScoreTest, ShowsTheGameAddsItsPointsAndLetsItEndWhenClosed)
{
    recipe("Omelette", 3);
    FinishedGame game;
    game.m_Score.m_Great = 3;
    game.m_Score.m_Good = 2;
    game.m_Score.m_Bad = 1;
    game.Progress = 45;
    game.Rank = 2;
    game.m_EndState = 1;
    game.m_Timed = true;
    // The game is timed, so this time is the one shown: 61001 ms rounds up to 62 seconds, "01:02".
    // The 9000 below would have given "00:09".
    game.m_CostTime = 61001;
    game.m_ActualCostTime = 9000;
    MenuDoneAndScore* menu = show(game, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(text("Time"), "01:02");
    EXPECT_EQ(text("Progress"), "45%");
    // The three counters are joined into one string: 3 greats, 2 goods, 1 bad.
    EXPECT_EQ(text("Greats") + text("Goods") + text("Bads"), "321");
    EXPECT_EQ(text("Title"), game.m_Info.title);
    EXPECT_EQ(member("setFailedCalled"), 1);
    EXPECT_NE(member("setDoneCalled"), 1);
    EXPECT_EQ(Hub->m_Recipes->getCurrentRecipe().score, 220);
    // The rank goes into the list's entry, where it outlives the game.
    EXPECT_EQ(Hub->m_Minigames->m_Minigames[0].rank, 2);
    EXPECT_TRUE(Hub->m_Minigames->m_ScoreShowing);
    EXPECT_EQ(Sounds->Repeats.back(), 1);
    EXPECT_EQ(Sounds->Played.back(), SND::getSoundId("M_STEP_COMPLETE"));
    // A failed game still wins the first score screen's achievement.
    EXPECT_EQ(unlocked(), std::vector<int>{5});
    EXPECT_EQ(notified(5), 1);

    menu->OnFSCommand("playAchievement", "6");
    // Eighty digits do not fit the texture name. The attempt is logged, and the screen must still
    // close normally afterwards.
    menu->OnFSCommand("playAchievement", std::string(80, '9').c_str());
    EXPECT_TRUE(Services.logged("texture name too long"));
    // Read before closing, because "end" moves the epilogue on by exactly one step.
    const int step = game.m_EpilogueStep;
    menu->OnFSCommand("end", "");
    frame();
    EXPECT_FALSE(Hub->m_Minigames->m_ScoreShowing);
    EXPECT_EQ(game.m_EpilogueStep, step + 1);
    EXPECT_FALSE(Menus->isCurrentMenu("DoneAndScore"));

    // The time shown rounds up to the next whole second; untimed, the whole
    // time counts.
    FinishedGame second;
    // Exactly 61 seconds is not rounded up. The end state is left at its default, which shows the
    // time-up banner.
    second.m_ActualCostTime = 61000;
    show(second, 1);
    EXPECT_EQ(text("Time"), "01:01");
    EXPECT_EQ(member("setTimeupCalled"), 1);
    // The second game counted nothing, so the recipe's total stays where the first one left it.
    EXPECT_EQ(Hub->m_Recipes->getCurrentRecipe().score, 220);
    EXPECT_EQ(notified(5), 1) << "once";
}

TEST_F(MenuDoneAndScoreTest, AGameDoneWithoutARankIsNeverPraised)
{
    recipe("Omelette", 3);
    const struct
    {
        // End state 0 shows "done" only with a rank above zero. State 1 is a failure even with
        // rank 2, and state 2 keeps its own banner even with rank 0.
        int endState, rank;
        const char* banner;
    } cases[] = {{0, 0, "failed"}, {0, 1, "done"}, {1, 2, "failed"}, {2, 0, "timeup"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner + std::to_string(c.rank));
        FinishedGame game;
        game.m_EndState = c.endState;
        game.Rank = c.rank;
        MenuDoneAndScore* menu = show(game, 0);
        ASSERT_NE(menu, nullptr);
        // Every visible clip is appended, so two banners at once would read "donefailed" and not
        // match.
        std::string shown;
        for (const char* clip : {"done", "failed", "timeup"}) {
            if (movieMember(menu->getFx().get(), clip, "_visible") == 1)
                shown += clip;
        }
        EXPECT_EQ(shown, c.banner);
        menu->OnFSCommand("end", "");
        frame();
    }
}

TEST_F(MenuDoneAndScoreTest, TheLastGameStoresTheRoundedMeanRankByPlayMode)
{
    // The means are 7/3 = 2.33, stored as 2, 8/3 = 2.67, stored as 3, and 3/2 = 1.5, stored as 2,
    // so a half goes up.
    const struct
    {
        std::vector<int> ranks;
        int mode;
        int career, instant;
    } cases[] = {{{3, 2, 2}, 1, 2, 0},
                 {{3, 3, 2}, 1, 3, 0},
                 {{1, 2}, 1, 2, 0},
                 {{3, 3}, 0, 0, 3},
                 {{3, 3}, 2, 0, 0}};
    // Runs parallel to the cases. Each case has a recipe of its own, so no rank stored earlier can
    // be mistaken for its result.
    const char* recipes[] = {"Omelette", "Pancakes", "Burger", "Fries", "Lemonade"};
    const char* levels[] = {"Level_1", "Level_1", "Level_1", "Level_2", "Level_3"};
    for (size_t i = 0; i < 5; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        Settings->playMode = c.mode;
        level(levels[i]);
        cook(recipes[i], c.ranks);
        EXPECT_EQ(Settings->getRecipeRankInCookTour(recipes[i]), c.career);
        EXPECT_EQ(Settings->getRecipeRankInInstant(recipes[i]), c.instant);
    }
    // 12 only in instant play; 6 from the first recipe played to its end.
    EXPECT_EQ(unlocked(), (std::vector<int>{5, 6, 12}));
}

TEST_F(MenuDoneAndScoreTest, TimedGamesOfFiveSecondsWinTheQuickAchievement)
{
    recipe("Omelette", 3);
    // The slower time has to come first: an achievement stays unlocked, so 5000 before 5001 would
    // spoil the second check. Exactly 5000 still wins.
    for (int cost : {5001, 5000}) {
        FinishedGame game;
        game.m_Timed = true;
        game.m_CostTime = cost;
        finish(game, 0);
        EXPECT_EQ(Settings->isAchievementUnlocked(11), cost == 5000) << cost;
    }
}

TEST_F(MenuDoneAndScoreTest, InstantPlayThreeStarsCountOnceAndByTheStoredRecipes)
{
    Settings->playMode = 1;
    cook("Omelette", {3, 3, 3});
    EXPECT_FALSE(Settings->isAchievementUnlocked(12)) << "not in the career";
    Settings->playMode = 0;
    // These eight and the Omelette make nine three-star recipes; the Pancakes below are the tenth.
    for (int i = 0; i < 8; ++i)
        Settings->setRecipeRankInInstant(("Other" + std::to_string(i)).c_str(), 3);
    cook("Omelette", {3, 3, 3});
    EXPECT_EQ(notified(12), 1);
    EXPECT_FALSE(Settings->isAchievementUnlocked(13)) << "nine three-star recipes";
    cook("Pancakes", {3, 3, 3});
    EXPECT_EQ(notified(12), 1) << "never twice";
    EXPECT_EQ(notified(13), 1) << "ten, this one stored first";
    EXPECT_FALSE(Settings->isAchievementUnlocked(14));
}

TEST_F(MenuDoneAndScoreTest, CompletingLevelsWinsTheirAchievements)
{
    // Level_1: ranks summing to 8 complete it while Level_2 is locked.
    cook("Omelette", {3});
    cook("Pancakes", {3});
    EXPECT_FALSE(Settings->isAchievementUnlocked(0)) << "a recipe is still unranked";
    cook("Burger", {2});
    EXPECT_TRUE(Settings->isAchievementUnlocked(0));
    EXPECT_TRUE(Settings->isAchievementUnlocked(8)) << "one level open, the next still locked";
    EXPECT_FALSE(Settings->isAchievementUnlocked(9));
    EXPECT_FALSE(Settings->isAchievementUnlocked(7));

    // The last level: every recipe ranked is enough, whatever the sum.
    Hub->m_Levels->unlockLevel("Level_2");
    Hub->m_Levels->unlockLevel("Level_3");
    // The recipe list comes from the current level, so Lemonade can be cooked only after this
    // change.
    level("Level_3");
    cook("Lemonade", {1});
    EXPECT_TRUE(Settings->isAchievementUnlocked(2));
    EXPECT_TRUE(Settings->isAchievementUnlocked(7));
    EXPECT_TRUE(Settings->isAchievementUnlocked(9)) << "three levels open";
    EXPECT_FALSE(Settings->isAchievementUnlocked(10));
    // Level_2 was unlocked, but its recipe was never cooked.
    EXPECT_FALSE(Settings->isAchievementUnlocked(1));
}
#endif
