/*
 * Sets up the script state and settings that career code takes from the Application, and generates
 * the script files it loads. The fixture's write methods pass AppDir to free functions, which
 * build the script text by joining strings. Names and bodies go in unescaped, so a quote or
 * backslash in them would change the script.
 */
#include "tests/support/CareerTest.h"

#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/save/GameSetting.h"

namespace test
{

void CareerTest::SetUp()
{
    GameTest::SetUp();
    Application* hub = Application::GetInstance();
    // The module path is set on this state, so it has to exist first. A failed assertion leaves
    // SetUp at once, and the later steps do not run.
    hub->m_Script = lunaCreate(nullptr);
    ASSERT_NE(hub->m_Script, nullptr);
    ASSERT_TRUE(lunaSetModulePath(hub->m_Script, AppDir.c_str()));
    hub->m_Settings = new GameSetting();
    ASSERT_TRUE(hub->m_Settings->open());
}

void CareerTest::writeLevels(const std::vector<Level>& levels)
{
    writeLevelScripts(AppDir, levels);
}

void CareerTest::writeRecipe(const std::string& name, const std::string& body)
{
    writeRecipeScript(AppDir, name, body);
}

void CareerTest::writeRecipe(const std::string& name, const std::vector<std::string>& minigames)
{
    writeRecipeScript(AppDir, name, minigames);
}

// Writes one script for each level and, at the end, the list of them all. appDir must end with a
// slash, as paths are simply appended to it.
void writeLevelScripts(const std::string& appDir, const std::vector<CareerLevel>& levels)
{
    std::string list = "Levels = {\n";
    for (const CareerLevel& level : levels) {
        // Fields are derived from the name: level "a" gets the title "T_a" and, when Music is
        // empty, the music "M_a".
        list += "  { Name = \"" + level.Name + "\", Title = \"T_" + level.Name +
                "\", Description = \"D_" + level.Name + "\", Lv = \"" + level.Name +
                "\", Music = \"" + (level.Music.empty() ? "M_" + level.Name : level.Music) +
                "\", MusicShort = \"S_" + level.Name + "\"" +
                (level.Locked ? ", Locked = true" : "") + " },\n";
        std::string script = "Level = { Scene = \"K_" + level.Name + "\", BBQScene = \"B_" +
                             level.Name + "\", Recipes = {";
        for (const std::string& recipe : level.Recipes)
            script += " { name = \"" + recipe + "\", extra = 1 },";
        // The added braces close Recipes and then Level; a comma left after the last recipe is
        // allowed in a Lua table.
        writeFile(appDir + "data2/Levels/" + level.Name + ".L", script + " } }\n");
    }
    writeFile(appDir + "data2/Levels/init.L", list + "}\n");
}

void writeRecipeScript(const std::string& appDir, const std::string& name, const std::string& body)
{
    writeFile(appDir + "data2/RecipeAndMinigameScripts/recipes/" + name + ".L",
              "Recipe = {\n" + body + "\n}\n");
}

void writeRecipeScript(const std::string& appDir, const std::string& name,
                       const std::vector<std::string>& minigames)
{
    std::string body;
    // Each field gets a value of its own, such as Icon = "Icon_x" for recipe "x", so a mixed-up
    // field shows.
    for (const char* field : {"Icon", "Title", "Description", "EndScene", "EndSceneAnim",
                              "IngredientContent", "IngredientDirection"})
        body += std::string(field) + " = \"" + field + "_" + name + "\",\n";
    body += "Minigames = {";
    for (const std::string& game : minigames)
        body += " \"" + game + "\",";
    // The string body selects the other overload, which wraps it in the Recipe table and writes
    // the file. Without minigames the inner table is empty.
    writeRecipeScript(appDir, name, body + " },");
}

} // namespace test
