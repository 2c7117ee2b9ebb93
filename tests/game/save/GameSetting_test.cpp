/*
 * Plays through the game's save store on a real SQLite file and checks the result both through the
 * store and through a separate connection to the file. The earlier tests cover defaults, settings,
 * scores, levels, tutorials and achievements. The later ones put a locked, damaged, unwritable or
 * foreign file in the save's place and check where that file ends up, which notice the store gives
 * and whether play goes on. DBObject keeps its connection state in statics shared by the stores of
 * a process, so a test that needs a fresh start within one process calls DBObject::reset.
 */
#include "game/save/GameSetting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/save/DBObject.h"
#include "game/text/StringManager.h"
#include "tests/support/CookgameRun.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/GameTest.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/WaitCountingVfs.h"

namespace
{

class GameSettingTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The name is joined without a separator, so UserDir has to end in a slash.
        Path = UserDir + "record.db";
    }

    //! Every row the statement yields, columns joined by "|", rows by ";".
    std::string rows(const std::string& sql)
    {
        // A connection of its own for each call sees just what the store has committed, and
        // closing it at the end leaves no lock in the store's way.
        sqlite3* db = nullptr;
        sqlite3_open(Path.c_str(), &db);
        std::string out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // The separator depends on the text so far, not on a row count: a first row that
                // yields empty text is followed by no ";".
                if (!out.empty())
                    out += ";";
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    out += (c ? "|" : "") +
                           std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
                }
            }
        } else {
            // A statement that cannot be prepared yields its error as the result, so the
            // comparison in the test fails with the reason shown. The text belongs to the
            // connection and is copied before the close.
            out = "error: " + std::string(sqlite3_errmsg(db));
        }
        // The statement goes before the connection, because sqlite3_close refuses to close while
        // one is open. After a failed prepare the pointer is null, which sqlite3_finalize accepts.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }

    void exec(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(Path.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }

    std::string Path;
};

} // namespace

TEST_F(GameSettingTest, TheFirstStartMakesEveryTableWithItsDefaults)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.version, "BETA");
    EXPECT_EQ(store.recipeTable, "recipe_BETA");
    EXPECT_EQ(rows("select * from common"), "version|BETA");
    EXPECT_EQ(rows("select name, value from setting_BETA"),
              "sound volume|50;music volume|50;language|" + std::to_string(GetDeviceLanguage()) +
                  ";auto reorient|1;tutorial|0");
    // Sixteen achievements numbered 0 to 15, none unlocked: the count, the sum and both ends
    // together pin that down without listing the rows.
    EXPECT_EQ(rows("select count(*), sum(unlocked), min(achievement), max(achievement) from "
                   "achievement_BETA"),
              "16|0|0|15");
    for (const char* table : {"record_BETA", "game_BETA", "recipe_BETA"})
        EXPECT_EQ(rows(std::string("select count(*) from ") + table), "0") << table;
    // The store is still alive here, yet the database is closed: the connection is held for an
    // operation and not for the store's lifetime.
    EXPECT_EQ(DBObject::s_opencount, 0);
    EXPECT_FALSE(DBObject::s_db.isOpen());
}

TEST_F(GameSettingTest, SettingsAreReadBackAtTheNextStart)
{
    {
        GameSetting store;
        ASSERT_TRUE(store.open());
        store.setMusicVolume(20);
        store.setAutoReorient(false);
        store.setTutorialChoice(true);
        // No row has this name; the call must neither fail nor disturb the values set above.
        store.updateValueInSetting("unknown", 9);
    }
    // The first store is gone by now, so these values can come just from the file.
    GameSetting again;
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.musicVolume, 20);
    EXPECT_EQ(again.soundVolume, 50);
    EXPECT_FALSE(again.autoReorient);
    EXPECT_TRUE(again.tutorialChoice);
}

TEST_F(GameSettingTest, AnotherVersionTextUsesTablesNamedAfterIt)
{
    // SQLite takes an empty file as an empty database, so the version row can be planted before
    // the store first opens it.
    writeFile(Path, "");
    exec("create table common(name char(20) primary key, value char(20));"
         "insert into common values ('version', 'V2');");
    // The language default is written when the setting table is made, so the variable has to be
    // set before open. It is unset right after, to keep it out of later tests.
    setenv("LANGUAGE", "de", 1);
    GameSetting store;
    ASSERT_TRUE(store.open());
    unsetenv("LANGUAGE");
    EXPECT_EQ(store.settingTable, "setting_V2");
    EXPECT_EQ(rows("select value from setting_V2 where name = 'language'"), "2");
    EXPECT_EQ(rows("select count(*) from achievement_V2"), "16");
    // With V2 in the version row, no table of the default name may be made alongside.
    EXPECT_EQ(rows("select count(*) from sqlite_master where name like '%BETA'"), "0");
}

TEST_F(GameSettingTest, TamperedVersionsFallBackToBetaAndLeaveEveryTableIntact)
{
    {
        GameSetting store;
        ASSERT_TRUE(store.open());
        store.unlockLevel("Level_1");
        store.setRecipeRankInCookTour("Pie", 3);
    }
    // The version text becomes part of table names. These values try SQL after a semicolon, a
    // length of 300 characters and a double quote that would end a quoted name.
    for (const std::string& version :
         {std::string("x; drop table record_BETA;--"), std::string(300, 'v'),
          std::string("a\" ; drop table recipe_BETA; --"), std::string("")}) {
        sqlite3* db = nullptr;
        sqlite3_open(Path.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        // Bound as a parameter, so the quotes in the text reach the row unchanged.
        sqlite3_prepare_v2(db, "update common set value = ? where name = 'version';", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, version.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
        sqlite3_close(db);

        GameSetting store;
        EXPECT_TRUE(store.open()) << version;
        EXPECT_EQ(store.version, "BETA");
        // The progress was saved under BETA before the version was changed, so finding it again
        // shows that the fallback reads the old tables and does not make them anew.
        EXPECT_TRUE(store.isLevelUnlocked("Level_1"));
        EXPECT_EQ(store.getRecipeRankInCookTour("Pie"), 3);
        EXPECT_TRUE(logged("using BETA"));
    }
    EXPECT_EQ(rows("select level, unlocked from record_BETA"), "Level_1|1");
    // The table common and the five with the suffix BETA make 6; one more would mean a table made
    // from a refused version, one fewer a dropped table.
    EXPECT_EQ(rows("select count(*) from sqlite_master where type = 'table'"), "6");
}

TEST_F(GameSettingTest, RanksAndScoresOnlyEverRise)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    store.setRecipeHighscoreInCookTour("Soup", 800);
    // 500 is below the stored 800 and must be ignored; 900 further down is above it and replaces
    // it.
    store.setRecipeHighscoreInCookTour("Soup", 500);
    EXPECT_EQ(store.getRecipeHighscoreInCookTour("Soup"), 800);
    store.setRecipeHighscoreInCookTour("Soup", 900);
    EXPECT_EQ(store.getRecipeHighscoreInCookTour("Soup"), 900);
    // The first score of an unknown recipe makes its row. The 120 lands in the fourth column and
    // the others start at 0.
    store.setRecipeHighscoreInCookTour("New", 120);
    EXPECT_EQ(rows("select rankInstant, rankCookTour, highscoreInstant, highscoreCookTour, "
                   "showmedal from recipe_BETA where name = 'New'"),
              "0|0|0|120|0");
    // A score of 0 does not rise above the default, but the row is made all the same.
    store.setRecipeHighscoreInInstant("Zero", 0);
    EXPECT_EQ(rows("select count(*) from recipe_BETA where name = 'Zero'"), "1");
    store.setRecipeRankInCookTour("Soup", 2);
    EXPECT_EQ(store.getRecipeRankInCookTour("Soup"), 2);
    EXPECT_EQ(store.getRecipeHighscoreInInstant("Absent"), 0);
}

TEST_F(GameSettingTest, ANewInstantRankShowsItsMedalOnce)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    store.setRecipeRankInInstant("Pie", 2);
    // Reading the flag also clears it, so the same question asked again gives 0. Just a rank that
    // rises sets it anew: 3 after 2 does, 2 after 3 does not.
    EXPECT_EQ(store.getRecipeShowMedal("Pie"), 1);
    EXPECT_EQ(store.getRecipeShowMedal("Pie"), 0);
    store.setRecipeRankInInstant("Pie", 3);
    EXPECT_EQ(store.getRecipeShowMedal("Pie"), 1);
    store.setRecipeRankInInstant("Pie", 2);
    EXPECT_EQ(store.getRecipeShowMedal("Pie"), 0);
    EXPECT_EQ(store.getRecipeRankInInstant("Pie"), 3);
    EXPECT_EQ(store.getRecipeShowMedal("Absent"), 0);
}

TEST_F(GameSettingTest, OnlyInstantRanksOfThreeCountAsThreeStars)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    // A counts. B has too few stars, and C has its three in the other mode, so the answer is 1.
    store.setRecipeRankInInstant("A", 3);
    store.setRecipeRankInInstant("B", 2);
    store.setRecipeRankInCookTour("C", 3);
    EXPECT_EQ(store.getThreeStarRecipeCount(), 1);
}

TEST_F(GameSettingTest, LevelsAreUnlockedOnlyByTheValueOne)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    // The question itself writes: a level without a row gets one with 0, which the next line
    // finds.
    EXPECT_FALSE(store.isLevelUnlocked("Level_3"));
    EXPECT_EQ(rows("select level, unlocked from record_BETA"), "Level_3|0");
    // A value other than 0 or 1 must not pass for unlocked, so the check has to compare with 1 and
    // not merely with zero.
    exec("insert into record_BETA values ('Odd', 2);");
    EXPECT_FALSE(store.isLevelUnlocked("Odd"));
    store.unlockLevel("Level_3");
    EXPECT_TRUE(store.isLevelUnlocked("Level_3"));
    EXPECT_FALSE(store.hadAllLevelBeenFinishedBefore());
    store.finishAllLevels();
    EXPECT_TRUE(store.hadAllLevelBeenFinishedBefore());
    EXPECT_EQ(DBObject::s_opencount, 0);
}

TEST_F(GameSettingTest, APreviousLevelOpensTheNextWithFiveRankedRecipesAndEightStars)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    Levels* levels = new Levels;
    Application::GetInstance()->m_Levels = levels;
    LevelInformation first, second, third, fourth;
    first.name = "Level_1";
    first.recipes = {"r1", "r2", "r3", "r4", "r5"};
    second.name = "Level_2";
    second.recipes = {"s1", "s2", "s3"};
    third.name = "Level_3";
    fourth.name = "Level_4";
    for (const LevelInformation& level : {first, second, third, fourth})
        levels->appendLevel(level);

    // Both parts of the rule get a case that fails on that part alone. 2+2+2+1+1 is 8 stars on
    // five ranked recipes and passes. Four threes and a 0 give 12 stars but four ranked recipes,
    // and 1+1+1+1+3 has five ranked recipes but 7 stars.
    struct Case
    {
        std::vector<int> Ranks;
        bool Finished;
    } cases[] = {
        {{2, 2, 2, 1, 1}, true},
        {{3, 3, 3, 3, 0}, false},
        {{1, 1, 1, 1, 3}, false},
        {{3, 3, 3, 3, 3}, true},
    };
    setGameLogLevel(GameLogLevel::Debug);
    for (const Case& c : cases) {
        // Ranks never sink, so without a new table the threes of one case would survive into the
        // next and change its sum.
        ASSERT_TRUE(store.createRecipeTableAndDeletePrev());
        // A passed check leaves Level_2 unlocked in this table, and a row left from an earlier
        // case would hide whether this one wrote it.
        exec("delete from record_BETA;");
        for (size_t i = 0; i < 5; ++i)
            store.setRecipeRankInCookTour(first.recipes[i].c_str(), c.Ranks[i]);
        // The question has an effect: when the previous level is finished, it unlocks the named
        // level too. When it is not, no row is written, which is why the expected text is then
        // empty.
        EXPECT_EQ(store.isPrevLevelFinish("Level_2"), c.Finished);
        EXPECT_EQ(rows("select unlocked from record_BETA where level = 'Level_2'"),
                  c.Finished ? "1" : "");
    }
    // This line stems from the last case, five recipes of three stars each.
    EXPECT_TRUE(logged("--------------get > 0 rank recipes count 5, all star = 15"));
    // A developer's line: not at the log's default level.
    Log.clear();
    setGameLogLevel(GameLogLevel::Default);
    EXPECT_TRUE(store.isPrevLevelFinish("Level_2"));
    EXPECT_FALSE(logged("get > 0 rank"));
    // The first level has no previous one, and an unknown name has no place in the list. Both must
    // answer no.
    EXPECT_FALSE(store.isPrevLevelFinish("Level_1"));
    EXPECT_FALSE(store.isPrevLevelFinish("Nowhere"));
    // A previous level of fewer than five recipes cannot meet the rule.
    for (const char* name : {"s1", "s2", "s3"})
        store.setRecipeRankInCookTour(name, 3);
    // Level_2 has three recipes of 3 stars, which is 9 and enough, but three ranked recipes are
    // fewer than five.
    EXPECT_FALSE(store.isPrevLevelFinish("Level_3"));
}

TEST_F(GameSettingTest, TutorialsAreAskedOnceUnlessAlwaysShown)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    // The first question about a game stores its row with 1. Turning the tutorial off is what
    // changes the answer, not having asked.
    EXPECT_TRUE(store.doesGameNeedTutorial("Whisk"));
    EXPECT_EQ(rows("select game, tutorial from game_BETA"), "Whisk|1");
    store.turnTutorialOffForGame("Whisk");
    EXPECT_FALSE(store.doesGameNeedTutorial("Whisk"));
    // With this choice on, the answer is yes without a look at the table, so Fresh gets no row.
    store.setTutorialChoice(true);
    EXPECT_TRUE(store.doesGameNeedTutorial("Fresh"));
    EXPECT_EQ(rows("select count(*) from game_BETA where game = 'Fresh'"), "0");
}

TEST_F(GameSettingTest, SettingsActOnTheSoundPlayerAndTheStrings)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    test::RecordingSoundPlayer* sound = new test::RecordingSoundPlayer;
    Application::GetInstance()->m_SoundPlayer = sound;
    StringManager* strings = new StringManager;
    Application::GetInstance()->m_Strings = strings;

    // 50 is already the stored volume, so the player is told the volume but plays no sample. The
    // change to 70 does both, while the music volume never plays one.
    store.setSoundVolume(50);
    store.setSoundVolume(70);
    store.setMusicVolume(30);
    EXPECT_EQ(sound->Calls,
              (std::vector<std::string>{"effects 50", "effects 70", "play 70 -1", "music 30"}));
    // A pack other than 0 is set first, so the move to 0 can be seen.
    strings->currentPack = StringManager::IT;
    store.setLanguage(-1);
    EXPECT_EQ(strings->currentPack, 0);
    // The row keeps the -1 as given, although the strings fall back to pack 0.
    EXPECT_EQ(rows("select value from setting_BETA where name = 'language'"), "-1");
    store.setLanguage(StringManager::FR);
    EXPECT_EQ(strings->currentPack, StringManager::FR);

    canAutorotate = true;
    store.setAutoReorient(false);
    EXPECT_FALSE(canAutorotate);
}

TEST_F(GameSettingTest, AchievementsAreStoredAndRecreatedOnReset)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    EXPECT_FALSE(store.isAchievementUnlocked(4));
    store.unlockAchievement(4);
    // Unlocking twice must not add a row. Number 20 lies beyond the sixteen made at the start and
    // gets a row of its own, hence 17 below.
    store.unlockAchievement(4);
    store.unlockAchievement(20);
    EXPECT_TRUE(store.isAchievementUnlocked(4));
    EXPECT_TRUE(store.isAchievementUnlocked(20));
    EXPECT_EQ(rows("select count(*) from achievement_BETA"), "17");

    store.unlockLevel("Level_5");
    store.doesGameNeedTutorial("Fry");
    store.setRecipeRankInInstant("Pie", 1);
    store.setMusicVolume(10);
    // Levels, tutorials and recipes are emptied and Level_1 is opened again. The unlocked
    // achievement and the music volume stay.
    store.resetAllButGameSetting();
    EXPECT_EQ(rows("select level, unlocked from record_BETA"), "Level_1|1");
    EXPECT_EQ(rows("select count(*) from game_BETA"), "0");
    EXPECT_EQ(rows("select count(*) from recipe_BETA"), "0");
    EXPECT_TRUE(store.isAchievementUnlocked(4));
    EXPECT_EQ(rows("select value from setting_BETA where name = 'music volume'"), "10");
}

TEST_F(GameSettingTest, NamesWithQuotesAreStoredAndFound)
{
    GameSetting store;
    ASSERT_TRUE(store.open());
    // Single quotes inside a name would end a text pasted into the SQL, so both the write and the
    // read have to quote or bind it.
    store.setRecipeRankInCookTour("Chef's 'Best'", 2);
    EXPECT_EQ(store.getRecipeRankInCookTour("Chef's 'Best'"), 2);
    store.unlockLevel("It's");
    EXPECT_TRUE(store.isLevelUnlocked("It's"));
}

TEST_F(GameSettingTest, ASaveAnotherProgramHoldsCostsAShortWaitAndThePlayGoesOnInMemory)
{
    // SQLite's immediate lock shuts out other writers but lets readers in, so the store can still
    // copy the save to memory. The exclusive lock shuts out readers too, and then there is nothing
    // to copy.
    const struct
    {
        const char* Name;
        const char* Lock;
        //! Whether the held save can still be read, and copied.
        bool Readable;
    } locks[] = {{"a writer's lock", "begin immediate;", true},
                 {"an exclusive lock", "begin exclusive;", false}};
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.Name);
        // A round ends with s_kept set, and it is static. Without the reset the next round would
        // not start from a plain save.
        DBObject::reset();
        std::filesystem::remove_all(UserDir);
        std::filesystem::create_directories(UserDir);
        WaitCountingVfs waits;
        GameSetting store;
        ASSERT_TRUE(store.open());
        store.unlockLevel("Level_2");
        store.setRecipeRankInCookTour("Pie", 2);
        store.setRecipeRankInCookTour("Soup", 1);
        EXPECT_TRUE(store.isLevelUnlocked("Level_2"));

        sqlite3* other = nullptr;
        sqlite3_open(Path.c_str(), &other);
        ASSERT_EQ(sqlite3_exec(other, lock.Lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // The first write to meet the lock. From here on the store works in memory.
        store.setRecipeRankInCookTour("Pie", 3);
        // What was played counts in the run, and a level the player had
        // open stays open.
        EXPECT_EQ(store.getRecipeRankInCookTour("Pie"), 3);
        EXPECT_TRUE(store.isLevelUnlocked("Level_2"));
        // Soup was ranked before the lock and not touched since. Its 1 is there when the save
        // could be copied and 0 when it could not, whereas Pie was just set again.
        EXPECT_EQ(store.getRecipeRankInCookTour("Soup"), lock.Readable ? 1 : 0);
        store.unlockLevel("Level_5");
        EXPECT_TRUE(store.isLevelUnlocked("Level_5"));
        // One short wait, not one of a minute each time.
        EXPECT_LE(waits.waited(), 1000000);
        EXPECT_TRUE(DBObject::s_kept);
        std::string told;
        // The notice is handed out once; the next call gives None.
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::Unavailable);
        EXPECT_EQ(told, Path);
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::None);
        EXPECT_FALSE(logged("record.db: "));
        // The lock has to go before the file is read through the fixture's own connection.
        sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        // The file is as the other program left it.
        EXPECT_EQ(rows("select name, rankCookTour from recipe_BETA order by name"), "Pie|2;Soup|1");
        EXPECT_EQ(test::saveIntegrity(Path), "ok");
        Log.clear();
    }
}

namespace
{

//! Bytes of a pseudo-random sequence of the seed.
std::string noise(size_t size, unsigned seed)
{
    // The same seed gives the same bytes, so a test can make them again for comparison and need
    // not keep them. The bytes come from bits 16 to 23, because the low bits of such a generator
    // repeat after a short run; the unsigned product simply wraps.
    std::string bytes;
    for (unsigned x = seed; bytes.size() < size; x = x * 1103515245u + 12345u)
        bytes.push_back(static_cast<char>(x >> 16));
    return bytes;
}

//! A save the store cannot read, made of a whole one with progress: its
//! bytes (empty for a folder in its place), written over record.db at the
//! start or before a later operation.
struct SDamage
{
    const char* Name;
    bool Later;
    std::string (*Make)(const std::string& whole);
};

// The length of 16 for the header text takes in its closing zero, which is part of the mark at the
// start of an SQLite file. Such a file looks like a database until its pages are read.
const SDamage Damages[] = {
    {"random bytes", false, [](const std::string&) { return noise(40000, 7); }},
    {"a save cut in half", false,
     [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"a header and noise", false,
     [](const std::string&) { return std::string("SQLite format 3", 16) + noise(4000, 37); }},
    {"a folder in its place", false, [](const std::string&) { return std::string(); }},
    {"random bytes later", true, [](const std::string&) { return noise(40000, 11); }},
    {"a save cut in half later", true,
     [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"pages after the first overwritten later", true,
     [](const std::string& whole) {
         // The first page, with the header and the list of tables, stays whole, so the file still
         // looks right and the damage shows when a later page is read. The save has to be longer
         // than 4096 bytes, or the unsigned difference would wrap.
         return whole.substr(0, 4096) + noise(whole.size() - 4096, 5);
     }},
};

} // namespace

TEST_F(GameSettingTest, ASaveThatCannotBeReadIsKeptAsideAndANewOneStarted)
{
    for (const SDamage& damage : Damages) {
        SCOPED_TRACE(damage.Name);
        std::filesystem::remove_all(UserDir);
        std::filesystem::create_directories(UserDir);
        std::string whole;
        {
            GameSetting store;
            ASSERT_TRUE(store.open());
            store.unlockLevel("Level_2");
            store.setRecipeRankInCookTour("Pie", 3);
            whole = test::readFile(Path);
        }
        const std::string damaged = damage.Make(whole);
        // Runs before or after open, depending on the case. The old file is removed first because
        // in one case a folder takes its name.
        const auto spoil = [&] {
            std::filesystem::remove(Path);
            if (damaged.empty())
                writeFile(Path + "/inside", "the folder's own file");
            else
                writeFile(Path, damaged);
        };
        if (!damage.Later)
            spoil();
        GameSetting store;
        EXPECT_TRUE(store.open());
        if (damage.Later)
            spoil();
        // The operation that meets the damage runs again on the new save.
        store.unlockLevel("Level_3");
        EXPECT_TRUE(store.isLevelUnlocked("Level_3"));
        // Level_2 and the rank of Pie were in the old save; their absence shows that a new one was
        // started and not the old one read in part.
        EXPECT_FALSE(store.isLevelUnlocked("Level_2"));
        EXPECT_EQ(store.getRecipeRankInCookTour("Pie"), 0);
        EXPECT_EQ(test::saveIntegrity(Path), "ok");
        EXPECT_EQ(rows("select count(*) from achievement_BETA"), "16");

        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(UserDir))
            if (entry.path().filename().string().rfind("record.db.damaged-", 0) == 0)
                kept.push_back(entry.path().string());
        // Exactly one file: a second attempt on the same damage must not put another aside.
        ASSERT_EQ(kept.size(), 1u);
        if (damaged.empty())
            EXPECT_EQ(test::readFile(kept[0] + "/inside"), "the folder's own file");
        else
            EXPECT_TRUE(test::readFile(kept[0]) == damaged);

        std::string told;
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::Restarted);
        EXPECT_EQ(told, kept[0]);
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::None);
        EXPECT_TRUE(logged("cannot be read"));
        EXPECT_FALSE(logged("record.db: "));

        // The new save has to work like any other, so a full reset is run on it as well.
        store.resetAllButGameSetting();
        EXPECT_EQ(rows("select level, unlocked from record_BETA"), "Level_1|1");
        EXPECT_EQ(DBObject::s_opencount, 0);
        EXPECT_FALSE(DBObject::s_db.isOpen());
        Log.clear();
    }
}

TEST_F(GameSettingTest, AKeptSaveIsNeverOverwritten)
{
    // Every name this minute's damaged saves could take is taken but the
    // numbered ones.
    const std::time_t now = std::time(nullptr);
    // The names carry the time down to the second, so one file for each of the next 60 seconds
    // blocks them however long the test takes within that minute. Each file holds its own name as
    // its text, which shows at the end whether it was overwritten.
    std::vector<std::string> taken;
    for (std::time_t t = now; t < now + 60; ++t) {
        std::tm local{};
        ASSERT_TRUE(localtime_r(&t, &local));
        char stamp[32];
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
        taken.push_back(Path + ".damaged-" + stamp);
        writeFile(taken.back(), taken.back());
    }
    std::vector<std::string> kept;
    // The second start finds the name chosen by the first taken too, so it has to go one further.
    // The differing seeds tell the two kept files apart.
    for (unsigned start = 0; start < 2; ++start) {
        writeFile(Path, noise(5000, start + 1));
        GameSetting store;
        EXPECT_TRUE(store.open());
        std::string name;
        ASSERT_EQ(store.takeNotice(name), GameSetting::Notice::Restarted);
        EXPECT_TRUE(test::readFile(name) == noise(5000, start + 1)) << name;
        EXPECT_EQ(std::count(taken.begin(), taken.end(), name), 0) << name;
        EXPECT_EQ(std::count(kept.begin(), kept.end(), name), 0) << name;
        kept.push_back(name);
    }
    for (const std::string& name : taken)
        EXPECT_EQ(test::readFile(name), name);
}

namespace
{

//! A save that cannot be written: how it is made before the store opens
//! and, for a later write, once it has.
struct SUnwritable
{
    const char* Name;
    //! Whether a save with progress is there first.
    bool WithProgress;
    //! The disk fills before the store opens, or only after.
    bool FullAtStart;
    // The path to the data folder then runs through a plain file, so no folder and no save can be
    // made there.
    bool FolderIsAFile;
};

const SUnwritable Unwritables[] = {
    {"a full disk at a later write", true, false, false},
    {"a full disk at the first start", false, true, false},
    {"the data folder's place taken by a file", false, false, true},
};

} // namespace

TEST_F(GameSettingTest, ASaveThatCannotBeWrittenGoesOnInMemoryAndIsToldOnce)
{
    for (const SUnwritable& c : Unwritables) {
        SCOPED_TRACE(c.Name);
        DBObject::reset();
        std::filesystem::remove_all(UserDir);
        std::filesystem::create_directories(UserDir);
        std::string path = Path;
        if (c.FolderIsAFile) {
            writeFile(Dir + "/blocked", "a file");
            setUserDataPath((Dir + "/blocked/").c_str());
            path = Dir + "/blocked/record.db";
        }
        if (c.WithProgress) {
            GameSetting store;
            ASSERT_TRUE(store.open());
            store.unlockLevel("Level_2");
        }
        // Compared at the end of the case: the play must not change the file the store gave up
        // writing to.
        const std::string before = test::readFile(path);
        FullDiskVfs disk;
        disk.fill(c.FullAtStart);
        GameSetting store;
        EXPECT_TRUE(store.open());
        // From here the disk is full in all three cases, even where the store opened on a free
        // one.
        disk.fill(true);
        store.unlockLevel("Level_3");
        store.setRecipeRankInCookTour("Pie", 2);
        EXPECT_TRUE(store.isLevelUnlocked("Level_3"));
        // The run goes on from a copy of what the file held, so earlier progress is there exactly
        // when a save was.
        EXPECT_EQ(store.isLevelUnlocked("Level_2"), c.WithProgress);
        EXPECT_EQ(store.getRecipeRankInCookTour("Pie"), 2);
        EXPECT_TRUE(DBObject::s_kept);
        EXPECT_TRUE(test::readFile(path) == before);
        if (c.FolderIsAFile) {
            EXPECT_EQ(test::readFile(Dir + "/blocked"), "a file");
        }

        std::string told;
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::Unwritable);
        EXPECT_EQ(told, path);
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::None);
        EXPECT_TRUE(logged("cannot be written"));
        EXPECT_FALSE(logged("record.db: "));
        // The reset acts on the save in memory: Level_3 closes again and Level_1 opens, with
        // nothing written to the disk.
        store.resetAllButGameSetting();
        EXPECT_FALSE(store.isLevelUnlocked("Level_3"));
        EXPECT_TRUE(store.isLevelUnlocked("Level_1"));
        // The path is static to the process and outlives the case, so it is set back.
        setUserDataPath(UserDir.c_str());
        Log.clear();
    }
}

TEST_F(GameSettingTest, AStoreThatFailedToOpenLeavesTheFileAsItWas)
{
    // A sound database whose table of versions has other columns: the open
    // fails before any table name is known, and the file is no damaged save.
    writeFile(Path, "");
    // The database is valid but has no version to read, so no table names can be formed.
    exec("create table common(a, b); insert into common values (1, 2);");
    const std::string otherShape = test::readFile(Path);
    GameSetting store;
    EXPECT_FALSE(store.open());
    // After a failed open each call has to return without touching the file, the questions too,
    // since some of them write a row on a sound save.
    store.resetAllButGameSetting();
    store.createAchievementTableAndDeletePrev();
    store.updateValueInSetting("music volume", 3);
    store.unlockLevel("Level_3");
    store.isLevelUnlocked("Level_4");
    store.doesGameNeedTutorial("Fry");
    store.turnTutorialOffForGame("Fry");
    store.setRecipeRankInInstant("Pie", 2);
    store.getRecipeShowMedal("Pie");
    store.unlockAchievement(3);
    EXPECT_TRUE(test::readFile(Path) == otherShape);
    std::string told;
    // The file is not damaged, so it is neither moved nor reported.
    EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::None);
    EXPECT_EQ(DBObject::s_opencount, 0);
}

namespace
{

//! A save with progress, written by the store: the second level open and
//! a recipe ranked.
std::string saveWithProgress(const std::string& path)
{
    {
        GameSetting store;
        EXPECT_TRUE(store.open());
        store.unlockLevel("Level_2");
        store.setRecipeRankInCookTour("Pie", 3);
    }
    // Drops the static state of this store, so the caller can swap the file and start afresh.
    DBObject::reset();
    return test::readFile(path);
}

//! Who starts the game on the save.
enum class EStarter
{
    Owner,
    //! Another user than the save's owner (nobody, when the tests run as
    //! root; else its owner, to whom the save's mode denies it).
    AnotherUser,
    //! A process that has every file handle it may have in use.
    OutOfHandles
};

//! What becomes of the save in its place.
enum class EEnd
{
    //! Moved aside whole under a name that says so, a new save in its place.
    KeptAside,
    //! In its place as it was.
    Untouched,
    //! In its place, whole, with its rows.
    Mended,
    //! Moved aside whole, its rows in a new save the game writes.
    Copied
};

//! A kind of file in the save's place, made of a save with progress.
struct SFileKind
{
    const char* Name;
    // Called with the save's place empty; whole holds the bytes of the save that was there.
    std::function<void(const std::string& path, const std::string& whole)> Plant;
    EStarter Starter;
    EEnd End;
    GameSetting::Notice Notice;
    //! Whether the start sees the save's progress.
    bool Progress;
};

void writeBytes(const std::string& path, const std::string& bytes)
{
    // Returns nothing because ASSERT macros leave the function they stand in with a plain return.
    ASSERT_TRUE(test::writeFile(path, bytes)) << path;
}

std::string folderOf(const std::string& path)
{
    // The slash is kept: "/a/record.db" gives "/a/". With no slash at all, npos + 1 wraps to 0 and
    // the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

//! The save with one byte of its table of levels' index changed: the index
//! names Level_7 where the table holds Level_2.
std::string indexByteFlipped(const std::string& path, const std::string& whole)
{
    // The bytes are written out first so that SQLite itself can say on which page the index
    // starts.
    writeBytes(path, whole);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "select rootpage from sqlite_master where name = "
                       "'sqlite_autoindex_record_BETA_1'",
                       -1, &query, nullptr);
    // SQLite numbers its pages from 1, so 0 can stand for an index that was not found.
    const long page = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : 0;
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::string bytes = whole;
    // Page n begins at byte (n - 1) * 4096, so page 5 covers 16384 to 20479. The table holds the
    // same text on another page, which is why the search starts at the index's page and the check
    // below demands a hit inside it.
    const size_t at = bytes.find("Level_2", size_t(page - 1) * 4096);
    EXPECT_TRUE(page > 0 && at < size_t(page) * 4096);
    // When nothing was found, at is npos and no byte is touched. The 6 leads past "Level_" to the
    // digit.
    if (at < bytes.size())
        bytes[at + 6] = '7';
    return bytes;
}

// Pipes, devices and sockets stand here because opening them is not like opening a file: a pipe
// opened for reading waits for a writer, so a store that opened first and looked later would hang.
const SFileKind FileKinds[] = {
    {"a named pipe",
     [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     EStarter::Owner, EEnd::KeptAside, GameSetting::Notice::Restarted, false},
    {"a link to a named pipe",
     [](const std::string& path, const std::string&) {
         // The pipe's name does not start with "record.db.", so besideTheSave does not count it
         // among the kept files.
         ASSERT_EQ(mkfifo((folderOf(path) + "pipe").c_str(), 0600), 0);
         ASSERT_EQ(symlink((folderOf(path) + "pipe").c_str(), path.c_str()), 0);
     },
     EStarter::Owner, EEnd::KeptAside, GameSetting::Notice::Restarted, false},
    {"a link to a device",
     [](const std::string& path, const std::string&) {
         ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
     },
     EStarter::Owner, EEnd::KeptAside, GameSetting::Notice::Restarted, false},
    {"a socket",
     [](const std::string& path, const std::string&) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // Strictly less, so that one zero of the cleared address is left to end the path.
         ASSERT_LT(path.size(), sizeof(address.sun_path));
         std::memcpy(address.sun_path, path.c_str(), path.size());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         // Binding makes the socket's entry in the folder, and the entry stays after the close.
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
         close(fd);
     },
     EStarter::Owner, EEnd::KeptAside, GameSetting::Notice::Restarted, false},
    {"a save of another user",
     [](const std::string& path, const std::string& whole) {
         writeBytes(path, whole);
         // As root the child changes to another user, whom 0600 shuts out. Otherwise the child is
         // the owner still, and mode 0 is needed to deny it.
         ASSERT_EQ(chmod(path.c_str(), geteuid() == 0 ? 0600 : 0), 0);
     },
     EStarter::AnotherUser, EEnd::Untouched, GameSetting::Notice::Unavailable, false},
    {"a save met out of file handles", writeBytes, EStarter::OutOfHandles, EEnd::Untouched,
     GameSetting::Notice::Unavailable, false},
    {"a save of a newer write version",
     [](const std::string& path, const std::string& whole) {
         std::string bytes = whole;
         // Byte 18 of the SQLite header is the write version. Above 2 SQLite still reads the file
         // but will not write it, so the rows can be copied into a new save.
         bytes[18] = 3;
         writeBytes(path, bytes);
     },
     EStarter::Owner, EEnd::Copied, GameSetting::Notice::Copied, true},
    {"a save of a newer read version",
     [](const std::string& path, const std::string& whole) {
         std::string bytes = whole;
         // Byte 19 is the read version. Above 2 SQLite will not read the file either, so nothing
         // can be copied and the game starts anew.
         bytes[18] = bytes[19] = 3;
         writeBytes(path, bytes);
     },
     EStarter::Owner, EEnd::KeptAside, GameSetting::Notice::Restarted, false},
    {"a save whose last byte is cut",
     [](const std::string& path, const std::string& whole) {
         writeBytes(path, whole.substr(0, whole.size() - 1));
     },
     EStarter::Owner, EEnd::Mended, GameSetting::Notice::None, true},
    {"a save with a byte of an index changed",
     [](const std::string& path, const std::string& whole) {
         writeBytes(path, indexByteFlipped(path, whole));
     },
     EStarter::Owner, EEnd::Mended, GameSetting::Notice::None, true},
};

//! A start of the store in a child process, as the starter: what it told
//! (the notice's number), whether it saw the save's progress and whether a
//! level it opened then reads open, as "<notice> <progress> <played>".
std::string startAs(EStarter starter)
{
    // The child changes its user or uses up its handles, neither of which the test process could
    // undo, so the start runs in a fork and reports through this pipe.
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    // Nothing buffered is written twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        bool ready = true;
        // Groups and group id go first: once setuid has given up root, the process may no longer
        // change them.
        if (starter == EStarter::AnotherUser && geteuid() == 0)
            ready = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        if (starter == EStarter::OutOfHandles) {
            const rlimit few{64, 64};
            ready = setrlimit(RLIMIT_NOFILE, &few) == 0;
            // The handles are meant to stay open. The check of errno below makes sure that the
            // loop ended at the limit and not at some other error.
            while (ready && open("/dev/null", O_RDONLY) >= 0) {
            }
            ready = ready && errno == EMFILE;
        }
        // Matches no expected report, so a child that could not get ready fails the comparison
        // with this text.
        std::string report = "the child could not start as asked";
        if (ready) {
            GameSetting store;
            store.open();
            const bool progress =
                store.isLevelUnlocked("Level_2") && store.getRecipeRankInCookTour("Pie") == 3;
            store.unlockLevel("Level_4");
            const bool played = store.isLevelUnlocked("Level_4");
            std::string told;
            report = std::to_string(static_cast<int>(store.takeNotice(told))) + " " +
                     std::to_string(progress) + " " + std::to_string(played);
        }
        const ssize_t written = write(out[1], report.data(), report.size());
        // _exit skips the clean-up of the copied test process, which belongs to the parent alone.
        _exit(written == ssize_t(report.size()) ? 0 : 1);
    }
    // As long as the parent holds its own writing end, read would never see the end of the data
    // and the loop below would not stop.
    close(out[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;)
        report.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

//! The entries beside the save whose names start with "record.db.".
std::vector<std::string> besideTheSave(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match just at the start, so this is a test for a
        // prefix. The save itself lacks the last dot and is left out.
        if (name.rfind("record.db.", 0) == 0)
            names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(GameSettingTest, ASaveIsSortedByWhatSQLiteFindsInItNotByWhatTheProcessMeets)
{
    // Another user reaches the folder, and may move what it holds.
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    // The ASSERT macros inside leave just this lambda, so the kinds after a failed one still run.
    const auto start = [&](const SFileKind& kind) {
        DBObject::reset();
        std::filesystem::remove_all(UserDir);
        std::filesystem::create_directories(UserDir);
        // Moving a file needs write permission on its folder, not on the file. With 0777 the other
        // user could move the save, so a save that stays put was left there by choice.
        ASSERT_EQ(chmod(UserDir.c_str(), 0777), 0);
        const std::string whole = saveWithProgress(Path);
        std::filesystem::remove(Path);
        kind.Plant(Path, whole);
        struct stat planted;
        // lstat looks at the entry itself; stat would follow a link and describe the pipe or
        // device behind it.
        ASSERT_EQ(lstat(Path.c_str(), &planted), 0);
        // Just a plain file is read back, since reading a pipe would wait for a writer.
        const bool regular = S_ISREG(planted.st_mode);
        const std::string bytes = regular ? test::readFile(Path) : std::string();

        EXPECT_EQ(startAs(kind.Starter), std::to_string(static_cast<int>(kind.Notice)) + " " +
                                             std::to_string(kind.Progress) + " 1");

        const std::vector<std::string> beside = besideTheSave(UserDir);
        struct stat now;
        ASSERT_EQ(lstat(Path.c_str(), &now), 0);
        switch (kind.End) {
        case EEnd::KeptAside:
        case EEnd::Copied: {
            // A list of untold notices would also begin with "record.db.", so a count of one shows
            // as well that it is gone once the notice was taken.
            ASSERT_EQ(beside.size(), 1u);
            const char* word = kind.End == EEnd::Copied ? "record.db.newer-" : "record.db.damaged-";
            EXPECT_EQ(beside[0].rfind(word, 0), 0u) << beside[0];
            struct stat kept;
            ASSERT_EQ(lstat((UserDir + beside[0]).c_str(), &kept), 0);
            EXPECT_EQ(kept.st_mode, planted.st_mode);
            // The same inode means that the entry was renamed and not copied, which for a link
            // means the link and not its target.
            EXPECT_EQ(kept.st_ino, planted.st_ino);
            if (regular) {
                EXPECT_TRUE(test::readFile(UserDir + beside[0]) == bytes);
            }
            EXPECT_TRUE(S_ISREG(now.st_mode));
            EXPECT_EQ(test::saveIntegrity(Path), "ok");
            break;
        }
        case EEnd::Untouched:
            EXPECT_TRUE(beside.empty()) << beside[0];
            EXPECT_EQ(now.st_ino, planted.st_ino);
            EXPECT_EQ(now.st_mode, planted.st_mode);
            EXPECT_EQ(now.st_uid, planted.st_uid);
            EXPECT_TRUE(test::readFile(Path) == bytes);
            break;
        case EEnd::Mended:
            // A mended save leaves nothing beside it, and the notice is None: the player is not
            // troubled with a repair that lost nothing.
            EXPECT_TRUE(beside.empty()) << beside[0];
            EXPECT_EQ(test::saveIntegrity(Path), "ok");
            break;
        }
        if (kind.Progress) {
            EXPECT_EQ(rows("select unlocked from record_BETA where level = 'Level_2'"), "1");
            EXPECT_EQ(rows("select rankCookTour from recipe_BETA where name = 'Pie'"), "3");
            // What the start played is in the file, which SQLite writes.
            EXPECT_EQ(rows("select unlocked from record_BETA where level = 'Level_4'"), "1");
            // The version planted for a copied save was 3; the file now in its place must be one
            // SQLite will write again.
            EXPECT_LE(test::readFile(Path)[18], 2);
        }
    };
    for (const SFileKind& kind : FileKinds) {
        SCOPED_TRACE(kind.Name);
        start(kind);
    }
}

TEST_F(GameSettingTest, RowsNameTheirColumnsSoTablesWithMoreColumnsStillTakeThem)
{
    {
        GameSetting store;
        ASSERT_TRUE(store.open());
    }
    // A later version's tables, each with a column more.
    for (const char* table :
         {"common", "setting_BETA", "record_BETA", "game_BETA", "recipe_BETA", "achievement_BETA"})
        exec(std::string("alter table ") + table + " add column later int;");
    {
        GameSetting store;
        ASSERT_TRUE(store.open());
        // An insert without column names fails once the table has a column more than values given.
        // The calls from here on make the store write to its five versioned tables.
        store.setMusicVolume(20);
        EXPECT_FALSE(store.isLevelUnlocked("Level_3"));
        store.unlockLevel("Level_4");
        store.unlockAchievement(20);
        store.doesGameNeedTutorial("Fry");
        store.setRecipeRankInInstant("Pie", 2);
    }
    GameSetting again;
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.musicVolume, 20);
    EXPECT_EQ(rows("select level, unlocked from record_BETA order by level"),
              "Level_3|0;Level_4|1");
    EXPECT_TRUE(again.isAchievementUnlocked(20));
    EXPECT_EQ(rows("select game, tutorial from game_BETA"), "Fry|1");
    EXPECT_EQ(again.getRecipeRankInInstant("Pie"), 2);
    // A refused statement would show up as a line that names the file.
    EXPECT_FALSE(logged("record.db: "));
}

TEST_F(GameSettingTest, ASaveThatCannotBeReplacedOnAFullDiskIsToldOnceAndThePlayCounts)
{
    const struct
    {
        const char* Name;
        bool Newer;
        GameSetting::Notice Notice;
        //! Whether the run goes on from a copy of it.
        bool Progress;
    } cases[] = {{"a damaged save", false, GameSetting::Notice::Unreadable, false},
                 {"a save of a newer write version", true, GameSetting::Notice::Unwritable, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DBObject::reset();
        std::filesystem::remove_all(UserDir);
        std::filesystem::create_directories(UserDir);
        // Written before the disk fills, because even the case of noise starts from a working
        // store.
        std::string planted = saveWithProgress(Path);
        if (c.Newer)
            planted[18] = 3;
        else
            planted = noise(40000, 3);
        writeFile(Path, planted);
        FullDiskVfs disk;
        disk.fill(true);
        GameSetting store;
        EXPECT_TRUE(store.open());
        EXPECT_EQ(store.isLevelUnlocked("Level_2") && store.getRecipeRankInCookTour("Pie") == 3,
                  c.Progress);
        store.unlockLevel("Level_3");
        EXPECT_TRUE(store.isLevelUnlocked("Level_3"));
        // One notice, the true one: where the file is.
        std::string told;
        EXPECT_EQ(store.takeNotice(told), c.Notice);
        // The damaged save can still be moved aside, as a rename needs no room for data, so its
        // new name is told. The newer one stays in place, and the exact comparison below tells the
        // two apart, since both names begin with Path.
        EXPECT_EQ(told.rfind(c.Newer ? Path : Path + ".damaged-", 0), 0u) << told;
        EXPECT_EQ(told == Path, c.Newer);
        EXPECT_TRUE(test::readFile(told) == planted);
        EXPECT_EQ(store.takeNotice(told), GameSetting::Notice::None);
    }
}

TEST_F(GameSettingTest, AKeptSaveNotYetToldIsToldAtTheNextStart)
{
    writeFile(Path, noise(9000, 5));
    {
        // The run ends before a menu tells.
        GameSetting killed;
        // takeNotice is not called, so the notice has to outlive this run.
        EXPECT_TRUE(killed.open());
    }
    DBObject::reset();
    const std::vector<std::string> beside = besideTheSave(UserDir);
    std::string kept;
    // The folder may hold the list of untold files too, so the kept save is picked by its prefix.
    for (const std::string& name : beside)
        if (name.rfind("record.db.damaged-", 0) == 0)
            kept = UserDir + name;
    ASSERT_FALSE(kept.empty());
    {
        GameSetting next;
        EXPECT_TRUE(next.open());
        std::string told;
        EXPECT_EQ(next.takeNotice(told), GameSetting::Notice::Restarted);
        EXPECT_EQ(told, kept);
        EXPECT_EQ(next.takeNotice(told), GameSetting::Notice::None);
    }
    DBObject::reset();
    GameSetting after;
    EXPECT_TRUE(after.open());
    std::string told;
    EXPECT_EQ(after.takeNotice(told), GameSetting::Notice::None);
    // Once told, the list is removed and just the kept save remains. Cutting off the folder's
    // length leaves the bare file name.
    EXPECT_EQ(besideTheSave(UserDir), std::vector<std::string>{kept.substr(UserDir.size())});

    // What lies beside the save where the untold files are listed comes
    // from outside: anything but a list of kept files beside it tells
    // nothing.
    const std::string list = Path + ".notice";
    // The lines that look right differ in one point each: a path elsewhere, a path that climbs out
    // behind a valid prefix, and a proper name with no file of that name.
    const struct
    {
        const char* Name;
        std::string Text;
    } lists[] = {
        {"noise", noise(5000, 9)},
        {"a file elsewhere", "restarted /etc/passwd\n"},
        {"a file out of the folder", "restarted record.db.damaged-/../../etc/passwd\n"},
        {"a kept file that is gone", "restarted record.db.damaged-20000101-000000\n"},
        {"a line without end", "restarted " + std::string(100000, '1')},
        {"a pipe", ""},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.Name);
        DBObject::reset();
        // mkfifo fails on a name that is taken, so the list of the round before has to go first.
        std::filesystem::remove(list);
        if (c.Text.empty())
            ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
        else
            writeFile(list, c.Text);
        GameSetting later;
        // With the pipe in place no one writes to it, so the open has to return without waiting
        // for its text.
        EXPECT_TRUE(later.open());
        EXPECT_EQ(later.takeNotice(told), GameSetting::Notice::None);
    }
}
