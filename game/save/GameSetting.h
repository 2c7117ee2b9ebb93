#pragma once

#include <set>
#include <string>
#include <vector>

//! The save store: settings, unlocked levels, tutorial flags, recipe ranks
//! and scores and achievements in the SQLite file "record.db" of the
//! player's data directory. Every operation goes to the file at once.
//!
//! Failures of the database are dealt with at the store's boundary, and the
//! save is sorted by what SQLite finds in it (its integrity check at the
//! start and after any failure). A save whose content SQLite refuses (not a
//! database, damaged, a format it cannot read), or anything but a file in
//! its place, is moved aside under a name that says so and a new save is
//! started; one whose data reads whole but whose indexes do not is mended
//! in place; one of a newer write version, which SQLite reads but will not
//! write, is copied into a new save and kept aside. A save that cannot be
//! written (a full disk, a read-only file or folder) or cannot be opened
//! for a reason of the system (permission, file handles, a lock another
//! program holds past a short wait) stays as it is, and the run goes on in
//! memory, from a copy when one can be read. Either way the operation runs
//! again on the new save, and the player is told (takeNotice); a kept file
//! not yet told of is told at the next start even if this run is killed.
class GameSetting
{
public:
    //! What the player is told about the save, each once a run, with a path:
    //! the save could not be read and a new one was started (the path is
    //! where the old file is kept), it could not be read and no new one can
    //! be written (where the old file lies), the save cannot be written
    //! (where it would be), it was of a newer format and its progress was
    //! copied into a new save (where the old file is kept), or it cannot be
    //! opened now and stays as it is (where it is).
    enum class Notice
    {
        None,
        Restarted,
        Unreadable,
        Unwritable,
        Copied,
        Unavailable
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
    //! left. A kept file's notice is told once it is taken.
    Notice takeNotice(std::string& path);
    //! How many times this run the save was replaced by another (a new save,
    //! a copy in memory): menus showing save data read it again.
    int replacements() const { return replaced; }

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
        //! SQLite refuses its content: kept aside, a new save started.
        Unreadable,
        Unwritable,
        //! A newer write version: copied into a new save and kept aside.
        Outdated,
        //! It cannot be opened for a reason of the system: it stays.
        Unavailable,
        //! It reads whole (again): the operation runs once more on it.
        Mended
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
    //! What a failure's result code says of the save, the file examined to
    //! tell; why adds what was found.
    static Trouble troubleOf(int code, std::string& why);
    //! Makes the tables the save lacks, reading the settings of those it
    //! has; false when a table could not be made.
    bool prepareTables();
    //! Replaces the save after the trouble; true when a new save is ready.
    bool recover(const std::string& why, Trouble trouble);
    //! The save kept aside and a new one started; false without one.
    bool restart(const std::string& path, const std::string& why);
    //! The save copied into a new one it writes and kept aside.
    bool convert(const std::string& path, const std::string& why, bool& copied);
    //! A new save in the file, or in memory for the run (a copy of the
    //! file's when one is named and can be read: copied says so); true when
    //! its tables are ready.
    bool startOnFile();
    bool startInMemory(const std::string& copyOf, bool& copied);
    //! Moves the save aside under "record.db.<word>-<date>-<time>", its
    //! notice of that kind written beside it first, so that it outlives the
    //! run; the new name, "" when it cannot move.
    std::string keepAside(const std::string& path, const char* word, Notice notice);
    void notify(Notice notice, const std::string& path);
    //! The kept files not yet told of, as the last run left them beside the
    //! save; a copy it made but did not put in place is put there.
    void readUntold(const std::string& path);
    //! Writes the kept files not yet told of beside the save (with one more),
    //! or removes the list when there is none.
    void writeUntold(const std::string& path, const SNotice* more = nullptr) const;
    //! The levels this run has found open go into a save started without a
    //! copy of a file that is whole but out of reach.
    void reopenLevels();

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
    //! Notices of kept files not yet taken.
    std::vector<SNotice> untold;
    bool noticed[6] = {};
    int replaced = 0;
    mutable std::set<std::string> openLevels;
};
