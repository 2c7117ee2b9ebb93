/*
 * Checks how Levels reads level scripts into a numbered list, walks that list and answers which
 * levels are open. A test first writes its scripts, then calls initLevels to read them, and only
 * then looks levels up or makes one current. Lock states lie in the application's save store and
 * not in the Levels object, so they outlast it and a second Levels meets what the first one left.
 */
#include "game/career/Levels.h"

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/save/GameSetting.h"
#include "tests/support/CareerTest.h"

namespace
{

class LevelsTest : public test::CareerTest
{
protected:
    // The store that initLevels marks levels in, so a test can compare it with what Levels answers
    // or lock a level behind its back.
    GameSetting& store() { return *Application::GetInstance()->m_Settings; }
};

} // namespace

TEST_F(LevelsTest, LevelsAreNumberedInScriptOrderWithTheirScenesAndRecipes)
{
    writeLevels({{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {}}});
    Levels levels;
    levels.initLevels("data2/Levels");
    ASSERT_EQ(levels.getLevelList().size(), 3u);
    const LevelInformation& a = levels.getLevel("A");
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(levels.getLevel("B").number, 2);
    EXPECT_EQ(levels.getLevel("C").number, 3);
    EXPECT_EQ(a.title, "T_A");
    EXPECT_EQ(a.description, "D_A");
    EXPECT_EQ(a.script, "A");
    EXPECT_EQ(a.music, "M_A");
    EXPECT_EQ(a.musicShort, "S_A");
    EXPECT_EQ(a.scene, "K_A");
    EXPECT_EQ(a.bbqScene, "B_A");
    EXPECT_EQ(a.recipes, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(levels.getLevel("C").recipes.empty());

    const LevelInformation* next = levels.getNextLevel(a);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "B");
    ASSERT_NE(levels.getNextLevel(*next), nullptr);
    EXPECT_EQ(levels.getNextLevel(*next)->name, "C");
    EXPECT_EQ(levels.getNextLevel(levels.getLevel("C")), nullptr);
    // A default LevelInformation stands before the first level, so its next one is A, not null.
    ASSERT_NE(levels.getNextLevel(LevelInformation()), nullptr);
    EXPECT_EQ(levels.getNextLevel(LevelInformation())->name, "A");

    EXPECT_EQ(levels.getPrevLevel("A"), nullptr);
    ASSERT_NE(levels.getPrevLevel("B"), nullptr);
    EXPECT_EQ(levels.getPrevLevel("B")->name, "A");
    EXPECT_EQ(levels.getPrevLevel("Z"), nullptr);

    // An unknown name gives a blank entry numbered 0, below the first real number 1; changeToLevel
    // with such a name leaves that blank as the current level.
    const LevelInformation& none = levels.getLevel("Z");
    EXPECT_EQ(none.number, 0);
    EXPECT_TRUE(none.name.empty());
    levels.changeToLevel("B");
    EXPECT_EQ(levels.getCurrentLevel().name, "B");
    EXPECT_EQ(levels.getCurrentLevel().recipes, (std::vector<std::string>{"b1"}));
    levels.changeToLevel("Z");
    EXPECT_EQ(levels.getCurrentLevel().number, 0);
    // The level scripts leave nothing behind for the next script.
    EXPECT_EQ(lunaGetString(Application::GetInstance()->m_Script, "Level.Scene"), nullptr);
}

TEST_F(LevelsTest, UnlockStatesAreAskedOfTheSaveStore)
{
    // The third value marks a level locked by its script: C starts locked, A and B open.
    writeLevels({{"A", {}}, {"B", {}}, {"C", {}, true}});
    Levels levels;
    levels.initLevels("data2/Levels");
    EXPECT_TRUE(store().isLevelUnlocked("A"));
    EXPECT_TRUE(store().isLevelUnlocked("B"));
    EXPECT_FALSE(store().isLevelUnlocked("C"));

    levels.changeToLevel("B");
    EXPECT_FALSE(levels.isNextLevelUnlocked());
    EXPECT_FALSE(levels.haveAllLevelsBeenUnlocked());
    levels.unlockLevel("C");
    EXPECT_TRUE(levels.isNextLevelUnlocked());
    EXPECT_TRUE(levels.haveAllLevelsBeenUnlocked());
    // C is the last level, so there is no next one to be unlocked, even with every level open.
    levels.changeToLevel("C");
    EXPECT_FALSE(levels.isNextLevelUnlocked());

    // Two levels are locked again so that unlockAllLevels has something to change.
    store().lockLevel("B");
    store().lockLevel("C");
    levels.unlockAllLevels();
    EXPECT_TRUE(levels.haveAllLevelsBeenUnlocked());

    EXPECT_FALSE(levels.hadAllLevelBeenFinishedBefore());
    levels.finishAllLevels();
    EXPECT_TRUE(levels.hadAllLevelBeenFinishedBefore());
}

TEST_F(LevelsTest, ALevelLeftUnlockedByItsScriptIsUnlockedAtEveryStart)
{
    writeLevels({{"A", {}}, {"B", {}, true}});
    Levels first;
    first.initLevels("data2/Levels");
    store().lockLevel("A");
    EXPECT_FALSE(store().isLevelUnlocked("A"));

    // A second Levels over the same store plays the next start: A, locked in between, opens again,
    // while B keeps its script's lock.
    Levels second;
    second.initLevels("data2/Levels");
    EXPECT_TRUE(store().isLevelUnlocked("A"));
    EXPECT_FALSE(store().isLevelUnlocked("B"));
}

TEST_F(LevelsTest, NoLevelsAreAllUnlocked)
{
    // No scripts are written here, so the list stays empty and "all unlocked" holds for want of a
    // locked level.
    Levels levels;
    levels.initLevels("data2/Levels");
    EXPECT_TRUE(levels.getLevelList().empty());
    EXPECT_TRUE(levels.haveAllLevelsBeenUnlocked());
    EXPECT_EQ(levels.getNextLevel(levels.getCurrentLevel()), nullptr);
    EXPECT_FALSE(levels.isNextLevelUnlocked());
}

TEST_F(LevelsTest, ALevelScriptNameLeadingOutOfTheFolderIsNotRun)
{
    // From data2/Levels the name leads up to the outside.L written below, so a script that did run
    // would show as the scene "Wrong". The 7 is no table and gives no level.
    writeFile(AppDir + "data2/Levels/init.L",
              "Levels = { { Name = \"A\", Lv = \"../../outside\" }, 7 }\n");
    writeFile(AppDir + "outside.L", "Level = { Scene = \"Wrong\" }\n");
    Levels levels;
    levels.initLevels("data2/Levels");
    ASSERT_EQ(levels.getLevelList().size(), 1u);
    EXPECT_TRUE(levels.getLevel("A").scene.empty());
    EXPECT_TRUE(levels.getLevel("A").title.empty());
    EXPECT_TRUE(logged("../../outside"));
}
