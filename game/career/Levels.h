#pragma once

#include <string>
#include <vector>

#include "game/career/LevelInformation.h"

//! The career's levels in their order, read once from the level scripts,
//! and the level in play. Lock and finish states live in the save store and
//! are asked there every time.
class Levels
{
public:
    //! Runs the module that defines the table "Levels", then each level's
    //! own script "data2/Levels/<Lv>.L" for its scenes and recipes.
    void initLevels(const char* module);

    //! Adds a level at the end of the list.
    void appendLevel(const LevelInformation& level);

    //! The first level of that name; the empty record when none has it.
    const LevelInformation& getLevel(const char* name) const;
    void changeToLevel(const char* name);
    const LevelInformation& getCurrentLevel() const { return m_CurrentLevel; }
    const std::vector<LevelInformation>& getLevelList() const { return m_Levels; }

    //! The level after the given one (the first for the empty record);
    //! null after the last.
    const LevelInformation* getNextLevel(const LevelInformation& level) const;
    //! The level just before the named one; null for the first level or a
    //! name that matches no level.
    const LevelInformation* getPrevLevel(const char* name) const;
    bool isNextLevelUnlocked() const;

    void unlockLevel(const char* name);
    void unlockAllLevels();
    //! Unlocks in the save store every level its script leaves unlocked, as
    //! each start does, so that a store reset opens what a fresh one opens.
    void unlockOpenLevels();
    //! True when the save store has every level unlocked (also when there
    //! is none).
    bool haveAllLevelsBeenUnlocked() const;
    void finishAllLevels();
    bool hadAllLevelBeenFinishedBefore() const;

private:
    LevelInformation m_CurrentLevel;
    std::vector<LevelInformation> m_Levels;
    //! The names of the levels without "Locked" in the script.
    std::vector<std::string> m_OpenLevels;
};
