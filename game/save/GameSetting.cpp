#include "game/save/GameSetting.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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

const char* const SaveName = "record.db";

//! The save's path; when the data folder gives no usable one, what it would
//! be, for the player to be told.
std::string savePath()
{
    const char* path = extractUsrPath(SaveName);
    return path[0] ? std::string(path) : std::string(getUserDataPath()) + SaveName;
}

//! Holds the shared connection for one operation: the first holder opens
//! the file, the last one closes it. A save kept in memory stays open.
class Hold
{
public:
    Hold()
    {
        if (DBObject::s_opencount == 0 && !DBObject::s_kept) {
            const char* path = extractUsrPath(SaveName);
            if (!path[0])
                throw CppSQLite3Exception(SQLITE_CANTOPEN, "no usable path for record.db");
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
        if (--DBObject::s_opencount == 0 && !DBObject::s_kept)
            DBObject::s_db.close();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

void report(const CppSQLite3Exception& e)
{
    gameLog("record.db: %s\n", e.errorMessage());
}

//! Result codes that may mean that the save cannot be read or written,
//! rather than that it is busy or that a statement went wrong.
bool mayBeTrouble(int code)
{
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

//! SQLite's quick check of the open database: empty when it reads whole,
//! else its first finding.
std::string quickCheckFault(CppSQLite3DB& db)
{
    CppSQLite3Query query = db.execQuery("PRAGMA quick_check(1);");
    const char* answer = query.eof() ? "no answer" : query.fieldValue(0);
    const std::string text = answer ? answer : "";
    return text == "ok" ? std::string() : text;
}

enum class FileState
{
    Missing,
    Whole,
    Unreadable
};

//! Whether the save reads whole, opened for reading alone and checked.
FileState readSave(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return FileState::Missing;
    try {
        CppSQLite3DB probe;
        probe.openReadOnly(path.c_str());
        return quickCheckFault(probe).empty() ? FileState::Whole : FileState::Unreadable;
    } catch (const CppSQLite3Exception& e) {
        // A lock held elsewhere, say, says nothing against the file.
        return mayBeTrouble(e.errorCode()) ? FileState::Unreadable : FileState::Whole;
    }
}

bool taken(const std::string& name)
{
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

//! The files SQLite may keep beside a database: they go with it, or a new
//! save would take an old journal for its own.
const char* const SideFiles[] = {"-journal", "-wal", "-shm"};

//! Moves the save aside to a free name that says what it is,
//! "record.db.damaged-<date>-<time>" ("-2", "-3", ... after it when that is
//! taken), never over an earlier one; the new name, "" when it cannot move.
std::string keepAside(const std::string& path)
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        bool free = !taken(name);
        for (const char* side : SideFiles)
            free = free && !taken(name + side);
        if (!free)
            continue;
        if (::rename(path.c_str(), name.c_str()) != 0) {
            gameLog("save: cannot move %s to %s: %s\n", path.c_str(), name.c_str(),
                    std::strerror(errno));
            return std::string();
        }
        for (const char* side : SideFiles) {
            const std::string from = path + side;
            if (taken(from) && ::rename(from.c_str(), (name + side).c_str()) != 0)
                gameLog("save: cannot move %s aside: %s\n", from.c_str(), std::strerror(errno));
        }
        return name;
    }
    gameLog("save: no free name to keep %s under\n", path.c_str());
    return std::string();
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

// Failures

template <typename T, typename F> T GameSetting::guarded(T fallback, F body) const
{
    for (bool first = true;; first = false) {
        try {
            return body();
        } catch (const CppSQLite3Exception& e) {
            // Inside another operation: the outermost one deals with the save.
            if (DBObject::s_opencount > 0 && mayBeTrouble(e.errorCode()))
                throw;
            const Trouble trouble = first && !recovering ? troubleOf(e.errorCode()) : Trouble::None;
            if (trouble == Trouble::None || !const_cast<GameSetting*>(this)->recover(e, trouble)) {
                report(e);
                return fallback;
            }
        }
    }
}

GameSetting::Trouble GameSetting::troubleOf(int code)
{
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Trouble::Unreadable;
    case SQLITE_READONLY:
    case SQLITE_FULL:
        return Trouble::Unwritable;
    default:
        if (!mayBeTrouble(code))
            return Trouble::None;
        // A file that cannot be opened or read, or one that takes no
        // journal or no write: the file tells which.
        return readSave(savePath()) == FileState::Unreadable ? Trouble::Unreadable
                                                             : Trouble::Unwritable;
    }
}

template <typename F> void GameSetting::guardedVoid(F body) const
{
    guarded(false, [&] {
        body();
        return true;
    });
}

bool GameSetting::recover(const CppSQLite3Exception& failure, Trouble trouble)
{
    const std::string path = savePath();
    DBObject::s_db.close();
    DBObject::s_kept = false;
    recovering = true;
    // The settings of this run stay as the player set them.
    const int run[] = {language, soundVolume, musicVolume, autoReorient, tutorialChoice};
    if (opening) {
        language = GetDeviceLanguage();
        soundVolume = musicVolume = 50;
        autoReorient = true;
        tutorialChoice = false;
    }
    bool started = false;
    bool copied = false;
    if (trouble == Trouble::Unreadable) {
        const std::string kept = keepAside(path);
        if (!kept.empty()) {
            gameLog("save: %s cannot be read (%s): it is kept as %s and a new save is started\n",
                    path.c_str(), failure.errorMessage(), kept.c_str());
            notify(Notice::Restarted, kept);
            started = startOnFile();
            if (!started) {
                gameLog("save: no new save can be written at %s: this run's save is kept in "
                        "memory only\n",
                        path.c_str());
                notify(Notice::Unwritable, path);
                started = startInMemory(std::string());
            }
        } else {
            gameLog("save: %s cannot be read (%s) and stays as it is: this run's save is kept in "
                    "memory only\n",
                    path.c_str(), failure.errorMessage());
            notify(Notice::Unreadable, path);
            started = startInMemory(std::string());
        }
    } else {
        copied = readSave(path) == FileState::Whole;
        gameLog("save: %s cannot be written (%s): this run's save is kept in memory only\n",
                path.c_str(), failure.errorMessage());
        notify(Notice::Unwritable, path);
        started = startInMemory(copied ? path : std::string());
    }
    openFailed = !started;
    if (started && !opening) {
        language = run[0];
        soundVolume = run[1];
        musicVolume = run[2];
        autoReorient = run[3] != 0;
        tutorialChoice = run[4] != 0;
        updateValueInSetting("sound volume", soundVolume);
        updateValueInSetting("music volume", musicVolume);
        updateValueInSetting("language", language);
        updateValueInSetting("auto reorient", autoReorient ? 1 : 0);
        updateValueInSetting("tutorial", tutorialChoice ? 1 : 0);
        // A new save opens what a first start opens.
        Levels* levels = Application::GetInstance()->m_Levels;
        if (!copied && levels)
            levels->unlockOpenLevels();
    }
    recovering = false;
    return started;
}

bool GameSetting::startOnFile()
{
    try {
        return prepareTables();
    } catch (const CppSQLite3Exception& e) {
        report(e);
        return false;
    }
}

bool GameSetting::startInMemory(const std::string& copyOf)
{
    CppSQLite3DB& db = DBObject::s_db;
    try {
        db.close();
        db.openInMemory();
        DBObject::s_kept = true;
        if (!copyOf.empty()) {
            try {
                db.copyFrom(copyOf.c_str());
            } catch (const CppSQLite3Exception& e) {
                gameLog("save: %s cannot be copied (%s): a new save is started in memory\n",
                        copyOf.c_str(), e.errorMessage());
                db.close();
                db.openInMemory();
            }
        }
        db.execDML("PRAGMA CACHE_SIZE=20;");
        return prepareTables();
    } catch (const CppSQLite3Exception& e) {
        report(e);
        return false;
    }
}

void GameSetting::notify(Notice notice, const std::string& path)
{
    bool& told = noticed[static_cast<int>(notice)];
    if (told)
        return;
    told = true;
    notices.push_back({notice, path});
}

GameSetting::Notice GameSetting::takeNotice(std::string& path)
{
    if (notices.empty())
        return Notice::None;
    const SNotice first = notices.front();
    notices.erase(notices.begin());
    path = first.Path;
    return first.Kind;
}

bool GameSetting::open()
{
    openFailed = false;
    opening = true;
    openFailed = !guarded(false, [this] { return prepareTables(); });
    opening = false;
    return !openFailed;
}

bool GameSetting::prepareTables()
{
    Hold hold;
    CppSQLite3DB& db = DBObject::s_db;
    CppSQLite3Buffer sql;

    // A save cut short or damaged shows here, before anything is read from it.
    const std::string fault = quickCheckFault(db);
    if (!fault.empty())
        throw CppSQLite3Exception(SQLITE_CORRUPT, fault.c_str());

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
            db.execDML(
                sql.format("insert into common (name, value) values ('version', %Q);", "BETA"));
            db.execDML("commit transaction;");
        } catch (const CppSQLite3Exception& e) {
            if (mayBeTrouble(e.errorCode()))
                throw;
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
                db.execDML(sql.format("insert into \"%w\" (name, value) values (%Q, %d);",
                                      settingTable.c_str(), row.first, row.second));
            db.execDML("commit transaction;");
        } catch (const CppSQLite3Exception& e) {
            if (mayBeTrouble(e.errorCode()))
                throw;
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
}

// Settings

void GameSetting::updateValueInSetting(const char* name, int value)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (name, value) values (%Q, %d);",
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
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (level, unlocked) values (%Q, %d);",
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
            DBObject::s_db.execDML(
                sql.format("insert into \"%w\" (achievement, unlocked) values (%d, 1);",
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
                    sql.format("insert into \"%w\" (achievement, unlocked) values (%d, 0);",
                               table.c_str(), achievement));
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
