#pragma once

#include <vector>

#include "game/career/LevelInformation.h"

//! The career's levels in their order. The save store asks it for the level
//! whose completion opens another.
class Levels
{
public:
    //! Adds a level at the end of the list.
    void appendLevel(const LevelInformation& level);

    //! The level just before the named one; null for the first level or a
    //! name that matches no level.
    const LevelInformation* getPrevLevel(const char* name) const;

    //! The first level of the name; the empty record when none has it.
    const LevelInformation& getLevel(const char* name) const;
    //! The current level becomes a copy of getLevel for the name.
    void changeToLevel(const char* name) { m_CurrentLevel = getLevel(name); }
    //! The empty record until a level is made current.
    const LevelInformation& getCurrentLevel() const { return m_CurrentLevel; }

private:
    LevelInformation m_CurrentLevel;
    std::vector<LevelInformation> m_Levels;
};
