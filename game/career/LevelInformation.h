/*
 * Holds one level's texts by value, so a copy stays valid without the list.
 */
#pragma once

#include <string>
#include <vector>

//! The record of one career level.
struct LevelInformation
{
    // Counted from 1 by Levels::initLevels; 0 in an empty record.
    int number = 0;
    std::string name;
    std::string title;
    std::string description;
    std::string music;
    std::string musicShort;
    std::string script;
    std::string scene;
    std::string bbqScene;
    std::vector<std::string> recipes;
};
