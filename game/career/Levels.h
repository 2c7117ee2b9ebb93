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

private:
    std::vector<LevelInformation> m_Levels;
};
