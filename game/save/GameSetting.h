#pragma once

#include <string>
#include <vector>

class CppSQLite3Exception;

//! The save store: settings, unlocked levels, tutorial flags, recipe ranks
//! and scores and achievements in the SQLite file "record.db" of the
//! player's data directory. Every operation goes to the file at once.
//!
//! Failures of the database are dealt with at the store's boundary. A save
//! that cannot be read (not a database, damaged, an unreadable file) is
//! moved aside under a name that says so and a new save is started; a save
//! that cannot be written (a full disk, a read-only file or folder) goes on
//! in memory for the run, as does a new one that cannot be made. Either
//! way the operation runs again on the new save, and the player is told
//! (takeNotice). Any other failure (a file another program holds locked) is
//! logged and answered as "no row": play goes on, unsaved.
class GameSetting
{
public:
    //! What the player is told about the save, each once a run, with a path:
    //! the save could not be read and a new one was started (the path is
    //! where the old file is kept), it could not be read and no new one can
    //! be written (where the old file lies), or the save cannot be written
    //! (where it would be).
    enum class Notice
    {
        None,
        Restarted,
        Unreadable,
        Unwritable
    };

    GameSetting();

    //! Prepares the tables and reads the settings; false when a table could
    //! not be made. After a failed open the store writes nothing to the file.
    bool open();
    void close() {}
    //! Takes a version text; anything but 1 to 20 letters, digits or
    //! underscores is logged and replaced by "BETA".
    void changeVersion(const char* version);
    //! The application's version text.
    const char* getVersion() const;

    void updateValueInSetting(const char* name, int value);
    void setSoundVolume(int volume);
    void setMusicVolume(int volume);
    void setLanguage(int language);
    void setAutoReorient(bool enable);
    void setTutorialChoice(bool always);

    bool doesGameNeedTutorial(const char* game) const;
    void turnTutorialOffForGame(const char* game);

    bool isLevelUnlocked(const char* level) const;
    void lockLevel(const char* level);
    void unlockLevel(const char* level);
    bool isPrevLevelFinish(const char* level) const;
    void finishAllLevels();
    bool hadAllLevelBeenFinishedBefore() const;

    int getRecipeRankInCookTour(const char* recipe) const;
    int getRecipeRankInInstant(const char* recipe) const;
    int getRecipeHighscoreInCookTour(const char* recipe) const;
    int getRecipeHighscoreInInstant(const char* recipe) const;
    int getRecipeShowMedal(const char* recipe);
    int getThreeStarRecipeCount();
    void setRecipeRankInCookTour(const char* recipe, int rank);
    void setRecipeRankInInstant(const char* recipe, int rank);
    void setRecipeHighscoreInCookTour(const char* recipe, int score);
    void setRecipeHighscoreInInstant(const char* recipe, int score);

    bool isAchievementUnlocked(int achievement);
    void unlockAchievement(int achievement);

    bool createRecordTableAndDeletePrev();
    bool createGameTableAndDeletePrev();
    bool createRecipeTableAndDeletePrev();
    bool createAchievementTableAndDeletePrev();
    void resetAllButGameSetting();

    //! The oldest notice not yet taken, with its path; None when none is
    //! left.
    Notice takeNotice(std::string& path);

    std::string version;
    std::string settingTable;
    std::string recordTable;
    std::string gameTable;
    std::string recipeTable;
    std::string achievementTable;
    int language;
    int soundVolume = 50;
    int musicVolume = 50;
    bool autoReorient = true;
    bool tutorialChoice = false;
    int playMode = 0;

private:
    //! How a failure of the database stands to the save.
    enum class Trouble
    {
        None,
        Unreadable,
        Unwritable
    };
    struct SNotice
    {
        Notice Kind;
        std::string Path;
    };

    //! Runs a store operation: a failure that the save cannot be read or
    //! written starts a new save and runs the operation once more, any other
    //! is logged and answered with the fallback.
    template <typename T, typename F> T guarded(T fallback, F body) const;
    template <typename F> void guardedVoid(F body) const;
    //! What a failure's result code says of the save; a file that cannot be
    //! opened or read is checked to tell.
    static Trouble troubleOf(int code);
    //! Checks the save and makes the tables it lacks, reading the settings
    //! of those it has; false when a table could not be made.
    bool prepareTables();
    //! Replaces the save after the failure; true when a new save is ready.
    bool recover(const CppSQLite3Exception& failure, Trouble trouble);
    //! A new save in the file, or in memory for the run (a copy of the
    //! file's when one is named); true when its tables are ready.
    bool startOnFile();
    bool startInMemory(const std::string& copyOf);
    void notify(Notice notice, const std::string& path);

    int readRecipeValue(const char* column, const char* recipe) const;
    void keepBest(const char* column, const char* recipe, int value, const char* update,
                  const char* insert);
    bool recreateTable(const std::string& table, const char* create, bool achievements);

    bool openFailed = false;
    //! While open() runs: a new save then starts from the defaults.
    bool opening = false;
    //! While a save is being replaced: failures are not dealt with again.
    bool recovering = false;
    std::vector<SNotice> notices;
    bool noticed[4] = {};
};
