#pragma once

#include <string>

//! The save store: settings, unlocked levels, tutorial flags, recipe ranks
//! and scores and achievements in the SQLite file "record.db" of the
//! player's data directory. Every operation goes to the file at once.
//!
//! Failures of the database (a locked, damaged or unwritable file) are
//! logged at the store's boundary and answered as "no row": play goes on,
//! unsaved.
class GameSetting
{
public:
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
    int readRecipeValue(const char* column, const char* recipe) const;
    void keepBest(const char* column, const char* recipe, int value, const char* update,
                  const char* insert);
    bool recreateTable(const std::string& table, const char* create, bool achievements);

    bool openFailed = false;
};
