#pragma once

#include <string>
#include <vector>

#include "tests/support/GameTest.h"

namespace test
{

//! A career level as the writers below put it into the scripts.
struct CareerLevel
{
    std::string Name;
    std::vector<std::string> Recipes;
    bool Locked = false;
    //! The level's music; "M_<name>" when empty.
    std::string Music = {};
};

//! Writes "data2/Levels/init.L" below the application folder, listing the
//! levels, and each level's own script "<name>.L" with its scenes and
//! recipes. Texts and music are named after the level: "T_<name>",
//! "D_<name>", "M_<name>".
void writeLevelScripts(const std::string& appDir, const std::vector<CareerLevel>& levels);
//! Writes a recipe script whose table "Recipe" holds the Lua body given.
void writeRecipeScript(const std::string& appDir, const std::string& name, const std::string& body);
//! Writes a recipe with texts made from its name and the mini-games.
void writeRecipeScript(const std::string& appDir, const std::string& name,
                       const std::vector<std::string>& minigames);

//! A fixture for the career: the hub's script state with the application
//! folder as module path, its save store opened on a temporary folder, and
//! writers for level and recipe scripts.
class CareerTest : public GameTest
{
protected:
    void SetUp() override;

    using Level = CareerLevel;
    //! Writes "data2/Levels/init.L" listing the levels, and each level's own
    //! script "<name>.L" with its scenes and recipes.
    void writeLevels(const std::vector<Level>& levels);
    //! Writes a recipe script whose table "Recipe" holds the Lua body given.
    void writeRecipe(const std::string& name, const std::string& body);
    //! Writes a recipe with texts made from its name and the mini-games.
    void writeRecipe(const std::string& name, const std::vector<std::string>& minigames);
};

} // namespace test
