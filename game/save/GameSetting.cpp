#include "game/save/GameSetting.h"

#include <cstdio>
#include <cstring>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/save/CppSQLite3Buffer.h"
#include "game/save/CppSQLite3Exception.h"
#include "game/save/DBObject.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"

// Table names enter statements as quoted identifiers ("%w" doubles any
// quote), never as bare text.

namespace
{

//! Holds the shared connection for one operation: the first holder opens
//! the file, the last one closes it.
class Hold
{
public:
    Hold()
    {
        if (DBObject::s_opencount == 0) {
            const char* path = extractUsrPath("record.db");
            if (!path[0])
                throw CppSQLite3Exception(CPPSQLITE_ERROR, "no path for record.db");
            try {
                DBObject::s_db.open(path);
                DBObject::s_db.execDML("PRAGMA CACHE_SIZE=20;");
            } catch (...) {
                DBObject::s_db.close();
                throw;
            }
        }
        ++DBObject::s_opencount;
    }
    ~Hold()
    {
        if (--DBObject::s_opencount == 0)
            DBObject::s_db.close();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

void report(const CppSQLite3Exception& e)
{
    gameLog("record.db: %s\n", e.errorMessage());
}

//! Runs a store operation; a database failure is logged and answered with
//! the fallback, so play goes on unsaved.
template <typename T, typename F> T guarded(T fallback, F body)
{
    try {
        return body();
    } catch (const CppSQLite3Exception& e) {
        report(e);
        return fallback;
    }
}

template <typename F> void guardedVoid(F body)
{
    try {
        body();
    } catch (const CppSQLite3Exception& e) {
        report(e);
    }
}

//! The first column of the first row as an integer; 0 without a row.
int readInt(const char* sql)
{
    CppSQLite3Query query = DBObject::s_db.execQuery(sql);
    if (query.eof())
        return 0;
    return query.getIntField(0, 0);
}

bool validVersion(const char* version)
{
    if (!version)
        return false;
    const size_t length = std::strlen(version);
    if (length < 1 || length > 20)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = version[i];
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

GameSetting::GameSetting() : language(GetDeviceLanguage())
{}

const char* GameSetting::getVersion() const
{
    return VERSION_NUMBER;
}

void GameSetting::changeVersion(const char* text)
{
    if (!validVersion(text)) {
        gameLog("record.db: unusable version \"%.40s\", using BETA\n", text ? text : "");
        text = "BETA";
    }
    version = text;
    settingTable = "setting_" + version;
    recordTable = "record_" + version;
    gameTable = "game_" + version;
    recipeTable = "recipe_" + version;
    achievementTable = "achievement_" + version;
}

bool GameSetting::open()
{
    openFailed = false;
    openFailed = !guarded(false, [this] {
        Hold hold;
        CppSQLite3DB& db = DBObject::s_db;
        CppSQLite3Buffer sql;

        if (db.tableExists("common")) {
            CppSQLite3Query query = db.execQuery("select * from common;");
            while (!query.eof()) {
                const std::string name = query.getStringField("name", "");
                if (name == "version")
                    changeVersion(query.getStringField("value", ""));
                query.nextRow();
            }
        } else {
            try {
                db.execDML("begin transaction;");
                db.execDML("create table common(name char(20) primary key, value char(20));");
                db.execDML(sql.format("insert into common values ('version', %Q);", "BETA"));
                db.execDML("commit transaction;");
            } catch (const CppSQLite3Exception& e) {
                report(e);
                return false;
            }
            changeVersion("BETA");
        }
        if (version.empty())
            changeVersion("BETA");

        if (db.tableExists(settingTable.c_str())) {
            CppSQLite3Query query =
                db.execQuery(sql.format("select * from \"%w\";", settingTable.c_str()));
            while (!query.eof()) {
                const std::string name = query.getStringField("name", "");
                const int value = query.getIntField("value", 0);
                if (name == "music volume")
                    musicVolume = value;
                else if (name == "sound volume")
                    soundVolume = value;
                else if (name == "language")
                    language = value;
                else if (name == "auto reorient")
                    autoReorient = value != 0;
                else if (name == "tutorial")
                    tutorialChoice = value != 0;
                query.nextRow();
            }
        } else {
            try {
                db.execDML("begin transaction;");
                db.execDML(sql.format("create table \"%w\" (name char(20) primary key, value int);",
                                      settingTable.c_str()));
                const std::pair<const char*, int> rows[] = {{"sound volume", 50},
                                                            {"music volume", 50},
                                                            {"language", GetDeviceLanguage()},
                                                            {"auto reorient", 1},
                                                            {"tutorial", 0}};
                for (const auto& row : rows)
                    db.execDML(sql.format("insert into \"%w\" values(%Q, %d);",
                                          settingTable.c_str(), row.first, row.second));
                db.execDML("commit transaction;");
            } catch (const CppSQLite3Exception& e) {
                report(e);
                return false;
            }
        }

        if (!db.tableExists(recordTable.c_str()) && !createRecordTableAndDeletePrev())
            return false;
        if (!db.tableExists(gameTable.c_str()) && !createGameTableAndDeletePrev())
            return false;
        if (!db.tableExists(recipeTable.c_str()) && !createRecipeTableAndDeletePrev())
            return false;
        if (!db.tableExists(achievementTable.c_str()) && !createAchievementTableAndDeletePrev())
            return false;
        return true;
    });
    return !openFailed;
}

// Settings

void GameSetting::updateValueInSetting(const char* name, int value)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(sql.format("insert or replace into \"%w\" values (%Q, %d);",
                                          settingTable.c_str(), name, value));
    });
}

void GameSetting::setSoundVolume(int volume)
{
    const int previous = soundVolume;
    soundVolume = volume;
    updateValueInSetting("sound volume", volume);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer) {
        player->SetSoundEffectVolume(volume);
        if (volume != previous)
            player->Play(SND::SFX_MENU_CONFIRM, -1, 1.0f, 0);
    }
}

void GameSetting::setMusicVolume(int volume)
{
    musicVolume = volume;
    updateValueInSetting("music volume", volume);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer)
        player->SetMusicVolume(volume);
}

void GameSetting::setLanguage(int value)
{
    language = value;
    if (StringManager* strings = Application::GetInstance()->m_Strings)
        strings->switchPack(static_cast<StringManager::LanguagePack>(value < 0 ? 0 : value));
    updateValueInSetting("language", value);
}

void GameSetting::setAutoReorient(bool enable)
{
    autoReorient = enable;
    updateValueInSetting("auto reorient", enable ? 1 : 0);
    EnableAutorotate(enable);
}

void GameSetting::setTutorialChoice(bool always)
{
    tutorialChoice = always;
    updateValueInSetting("tutorial", always ? 1 : 0);
}

// Tutorials

bool GameSetting::doesGameNeedTutorial(const char* game) const
{
    if (tutorialChoice)
        return true;
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select tutorial from \"%w\" where game = %Q;", gameTable.c_str(), game));
        if (query.eof()) {
            query.finalize();
            if (!openFailed)
                DBObject::s_db.execDML(
                    sql.format("insert or replace into \"%w\" (game, tutorial) values (%Q, 1);",
                               gameTable.c_str(), game));
            return true;
        }
        return query.getIntField(0, 0) != 0;
    });
}

void GameSetting::turnTutorialOffForGame(const char* game)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (game, tutorial) values (%Q, 0);",
                       gameTable.c_str(), game));
    });
}

// Levels

bool GameSetting::isLevelUnlocked(const char* level) const
{
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select unlocked from \"%w\" where level = %Q;", recordTable.c_str(), level));
        if (query.eof()) {
            query.finalize();
            const_cast<GameSetting*>(this)->lockLevel(level);
            return false;
        }
        const bool unlocked = query.getIntField(0, 0) == 1;
        query.finalize();
        return unlocked;
    });
}

void GameSetting::lockLevel(const char* level)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(sql.format("insert or replace into \"%w\" values (%Q, %d);",
                                          recordTable.c_str(), level, 0));
    });
}

void GameSetting::unlockLevel(const char* level)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (level, unlocked) values (%Q, %d);",
                       recordTable.c_str(), level, 1));
    });
}

bool GameSetting::isPrevLevelFinish(const char* level) const
{
    return guarded(false, [&] {
        Hold hold;
        const Levels* levels = Application::GetInstance()->m_Levels;
        const LevelInformation* previous = levels ? levels->getPrevLevel(level) : nullptr;
        // The rule reads five recipes; a level with fewer cannot meet it.
        if (!previous || previous->recipes.size() < 5)
            return false;
        const std::vector<std::string>& r = previous->recipes;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select count(), sum(rankCookTour) from \"%w\" where (name = %Q or name = "
                       "%Q or name = %Q or name = %Q or name = %Q) and rankCookTour>0;",
                       recipeTable.c_str(), r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str(),
                       r[4].c_str()));
        if (query.eof())
            return false;
        const int count = query.getIntField(0, 0);
        const int stars = query.getIntField(1, 0);
        gameDebug("--------------get > 0 rank recipes count %d, all star = %d\n", count, stars);
        const bool finished = count == 5 && stars > 7;
        query.finalize();
        if (finished)
            const_cast<GameSetting*>(this)->unlockLevel(level);
        return finished;
    });
}

void GameSetting::finishAllLevels()
{
    unlockLevel("LEVEL_ALL");
}

bool GameSetting::hadAllLevelBeenFinishedBefore() const
{
    return isLevelUnlocked("LEVEL_ALL");
}

// Recipes

int GameSetting::readRecipeValue(const char* column, const char* recipe) const
{
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        return readInt(sql.format("select %s from \"%w\" where name = %Q;", column,
                                  recipeTable.c_str(), recipe));
    });
}

int GameSetting::getRecipeRankInCookTour(const char* recipe) const
{
    return readRecipeValue("rankCookTour", recipe);
}

int GameSetting::getRecipeRankInInstant(const char* recipe) const
{
    return readRecipeValue("rankInstant", recipe);
}

int GameSetting::getRecipeHighscoreInCookTour(const char* recipe) const
{
    return readRecipeValue("highscoreCookTour", recipe);
}

int GameSetting::getRecipeHighscoreInInstant(const char* recipe) const
{
    return readRecipeValue("highscoreInstant", recipe);
}

int GameSetting::getRecipeShowMedal(const char* recipe)
{
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select showmedal from \"%w\" where name = %Q;", recipeTable.c_str(), recipe));
        if (query.eof())
            return 0;
        const int value = query.getIntField(0, 0);
        if (value != 0 && !openFailed) {
            CppSQLite3Buffer update;
            DBObject::s_db.execDML(update.format("update \"%w\" set showmedal = 0 where name = %Q",
                                                 recipeTable.c_str(), recipe));
        }
        return value;
    });
}

int GameSetting::getThreeStarRecipeCount()
{
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        return readInt(
            sql.format("select count() from \"%w\" where rankInstant = 3;", recipeTable.c_str()));
    });
}

void GameSetting::keepBest(const char* column, const char* recipe, int value, const char* update,
                           const char* insert)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select %s from \"%w\" where name = %Q;", column, recipeTable.c_str(), recipe));
        if (!query.eof()) {
            const int stored = query.getIntField(0, 0);
            query.finalize();
            if (stored < value)
                DBObject::s_db.execDML(sql.format(update, recipeTable.c_str(), value, recipe));
        } else {
            query.finalize();
            DBObject::s_db.execDML(sql.format(insert, recipeTable.c_str(), recipe, value));
        }
    });
}

void GameSetting::setRecipeRankInCookTour(const char* recipe, int rank)
{
    keepBest("rankCookTour", recipe, rank, "update \"%w\" set rankCookTour = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, %d, 0, 0, 0);");
}

void GameSetting::setRecipeRankInInstant(const char* recipe, int rank)
{
    keepBest("rankInstant", recipe, rank,
             "update \"%w\" set rankInstant = %d, showmedal = 1 where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, %d, 0, 0, 0, 1);");
}

void GameSetting::setRecipeHighscoreInCookTour(const char* recipe, int score)
{
    keepBest("highscoreCookTour", recipe, score,
             "update \"%w\" set highscoreCookTour = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, 0, %d, 0, 0);");
}

void GameSetting::setRecipeHighscoreInInstant(const char* recipe, int score)
{
    keepBest("highscoreInstant", recipe, score,
             "update \"%w\" set highscoreInstant = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, 0, 0, %d, 0);");
}

// Achievements

bool GameSetting::isAchievementUnlocked(int achievement)
{
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        return readInt(sql.format("select unlocked from \"%w\" where achievement = %d;",
                                  achievementTable.c_str(), achievement)) != 0;
    });
}

void GameSetting::unlockAchievement(int achievement)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select unlocked from \"%w\" where achievement = %d;",
                       achievementTable.c_str(), achievement));
        const bool exists = !query.eof();
        query.finalize();
        if (exists)
            DBObject::s_db.execDML(
                sql.format("update \"%w\" set unlocked = 1 where achievement = %d;",
                           achievementTable.c_str(), achievement));
        else
            DBObject::s_db.execDML(sql.format("insert into \"%w\" values(%d, 1);",
                                              achievementTable.c_str(), achievement));
    });
}

// Tables

bool GameSetting::recreateTable(const std::string& table, const char* create, bool achievements)
{
    if (openFailed)
        return false;
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(sql.format("drop table if exists \"%w\";", table.c_str()));
        DBObject::s_db.execDML(sql.format(create, table.c_str()));
        if (achievements) {
            for (int achievement = 0; achievement < 16; ++achievement)
                DBObject::s_db.execDML(
                    sql.format("insert into \"%w\" values(%d, 0);", table.c_str(), achievement));
        }
        return true;
    });
}

bool GameSetting::createRecordTableAndDeletePrev()
{
    return recreateTable(recordTable,
                         "create table \"%w\" (level char(20) primary key, unlocked int);", false);
}

bool GameSetting::createGameTableAndDeletePrev()
{
    return recreateTable(gameTable,
                         "create table \"%w\" (game char(20) primary key, tutorial int);", false);
}

bool GameSetting::createRecipeTableAndDeletePrev()
{
    return recreateTable(
        recipeTable,
        "create table \"%w\" (name char(20) primary key, rankInstant int, "
        "rankCookTour int, highscoreInstant int, highscoreCookTour, showmedal int);",
        false);
}

bool GameSetting::createAchievementTableAndDeletePrev()
{
    return recreateTable(achievementTable,
                         "create table \"%w\" (achievement int primary key, unlocked int);", true);
}

void GameSetting::resetAllButGameSetting()
{
    if (createRecordTableAndDeletePrev() && createGameTableAndDeletePrev())
        createRecipeTableAndDeletePrev();
    unlockLevel("Level_1");
}
