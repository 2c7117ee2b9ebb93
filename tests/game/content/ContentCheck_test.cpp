// The content check over the content written next to cookgame, and over
// copies of it with a fault or two put in.
#include "tests/contentcheck/ContentCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/content/ContentDir.h"
#include "tests/support/GLTest.h"

namespace fs = std::filesystem;
using test::ContentCheck;
using test::contentDir;

namespace
{

//! A copy of the written content in a temporary folder, changed by hand.
class ContentCheckTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::string pattern = ::testing::TempDir() + "contentcheck_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Copy = pattern + "/";
        for (const char* part : {"data2", "fonts", "data.pak", "data3.pak"})
            fs::copy(contentDir() + part, Copy + part, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Copy, ignored);
    }

    //! Replaces the first occurrence of the text in the copy's file.
    void change(const std::string& file, const std::string& from, const std::string& to)
    {
        const std::string path = Copy + file;
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << ": " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    std::string Copy;
};

const char* const Recipes = "data2/RecipeAndMinigameScripts/recipes/";
const char* const Games = "data2/RecipeAndMinigameScripts/minigames/";

} // namespace

TEST_F(ContentCheckTest, TheWrittenContentPasses)
{
    EXPECT_EQ(ContentCheck::run(contentDir()), std::vector<std::string>());
}

TEST_F(ContentCheckTest, AMissingIngredientAndStationGiveOneLineEach)
{
    change(std::string(Recipes) + "GardenSalad.L",
           "Name = \"data/gfx/3d/Ingredients/GardenSalad.bdae\"",
           "Name = \"data/gfx/3d/Ingredients/Nothing.bdae\"");
    change(std::string(Games) + "Cut_Play.L", "Game.Position = \"WorkTopZ\"",
           "Game.Position = \"Nowhere\"");
    EXPECT_EQ(ContentCheck::run(Copy),
              (std::vector<std::string>{
                  std::string(Recipes) + "GardenSalad.L: Ingredient.Cut.Main: cannot load bdae "
                                         "data/gfx/3d/Ingredients/Nothing.bdae",
                  std::string(Games) +
                      "Cut_Play.L: Game.Position: no node \"Nowhere\" in Kitchen_1, Kitchen_5"}));
}

TEST_F(ContentCheckTest, AClipNamedOnlyWithoutRegardToCaseIsRefused)
{
    change(std::string(Games) + "Grill_Play.L", "Game.SceneIntroAnim = \"intro\"",
           "Game.SceneIntroAnim = \"Intro\"");
    EXPECT_EQ(ContentCheck::run(Copy),
              (std::vector<std::string>{std::string(Games) +
                                        "Grill_Play.L: Game.SceneIntroAnim: clip \"Intro\" differs "
                                        "in case from \"intro\" in BBQ_4, BBQ_5"}));
}

TEST_F(ContentCheckTest, ImagesAndMoviesMustBeMadeByTheLoader)
{
    change(
        std::string(Recipes) + "GardenSalad.L",
        "Main = { Type = \"bdae\", Name = \"data/gfx/3d/Ingredients/GardenSalad.bdae\" },",
        "Main = { Type = \"bdae\", Name = \"data/gfx/3d/Ingredients/GardenSalad.bdae\" },\n"
        "Hud = { Type = \"hud\", Name = \"gfx/2d/Menu/loading.S\" },\n"
        "Gone = { Type = \"hud\", Name = \"gfx/2d/Menu/Gone.S\" },\n"
        "Pic = { Type = \"image\", Name = \"data3/gfx/2d/Shared/Textures/Recipe_Risotto.tga\" },\n"
        "NoPic = { Type = \"image\", Name = \"data3/gfx/2d/Shared/Textures/None.tga\" },");
    EXPECT_EQ(ContentCheck::run(Copy),
              (std::vector<std::string>{
                  std::string(Recipes) + "GardenSalad.L: Ingredient.Cut.Gone: cannot load hud "
                                         "gfx/2d/Menu/Gone.S",
                  std::string(Recipes) + "GardenSalad.L: Ingredient.Cut.NoPic: cannot load image "
                                         "data3/gfx/2d/Shared/Textures/None.tga"}));
}
