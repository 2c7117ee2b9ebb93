#pragma once

#include <string>
#include <vector>

#include "tests/support/GameTest.h"

namespace test
{

//! A fixture for the career: the hub's script state with the application
//! folder as module path, its save store opened on a temporary folder, and
//! writers for level and recipe scripts.
class CareerTest : public GameTest
{
protected:
    void SetUp() override;

    struct Level
    {
        std::string Name;
        std::vector<std::string> Recipes;
        bool Locked = false;
    };
    //! Writes "data2/Levels/init.L" listing the levels, and each level's own
    //! script "<name>.L" with its scenes and recipes.
    void writeLevels(const std::vector<Level>& levels);
    //! Writes a recipe script whose table "Recipe" holds the Lua body given.
    void writeRecipe(const std::string& name, const std::string& body);
    //! Writes a recipe with texts made from its name and the mini-games.
    void writeRecipe(const std::string& name, const std::vector<std::string>& minigames);
};

} // namespace test
