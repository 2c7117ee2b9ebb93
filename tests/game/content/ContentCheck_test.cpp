// The content check over the content written next to cookgame, and over
// copies of it with a fault or two put in.
#include "tests/contentcheck/ContentCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/game/content/ContentDir.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/GLTest.h"
#include "tests/support/ReadFile.h"
#include "tools/content/MovieDescription.h"
#include "tools/strings/StringTableWriter.h"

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
        copy();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Copy, ignored);
        // The check draws the movies through the game's driver.
        test::GLDriverTest::resetGLState();
    }

    //! A fresh copy in place of the last.
    void copy()
    {
        std::error_code ignored;
        if (!Copy.empty())
            fs::remove_all(Copy, ignored);
        std::string pattern = ::testing::TempDir() + "contentcheck_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Copy = pattern + "/";
        Sheets.clear();
        Movies.clear();
        for (const char* part : {"data2", "fonts", "promo", "data.pak", "data3.pak"})
            fs::copy(contentDir() + part, Copy + part, fs::copy_options::recursive);
    }

    //! Replaces the first occurrence of the text in the copy's file.
    void change(const std::string& file, const std::string& from, const std::string& to)
    {
        const std::string path = Copy + file;
        std::string text = test::readFile(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << ": " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    static std::string source(const std::string& file)
    {
        return test::readFile(std::string(VIZ_SOURCE_DIR) + "/content/" + file);
    }

    //! Writes the sheet into the copy with the key's text in the language
    //! (0 English ... 5 Spanish) replaced, keeping the sheet's earlier
    //! changes in this copy.
    void retext(const std::string& sheet, const std::string& key, int language,
                const std::string& text)
    {
        tools::strings::SStringTable& table = Sheets[sheet];
        std::string error;
        if (table.Keys.empty()) {
            ASSERT_TRUE(tools::strings::StringTableWriter::parse(
                source("strings/" + sheet + ".txt"), table, error))
                << error;
        }
        const auto at = std::find(table.Keys.begin(), table.Keys.end(), key);
        ASSERT_NE(at, table.Keys.end()) << key;
        table.Texts[static_cast<size_t>(at - table.Keys.begin())][static_cast<size_t>(language)] =
            text;
        ASSERT_TRUE(
            tools::strings::StringTableWriter::writeSheet(table, Copy + "data2/text", sheet, error))
            << error;
    }

    //! Writes the movie into the copy from its description with a line
    //! replaced, keeping the movie's earlier changes in this copy.
    void rebuild(const std::string& movie, const std::string& from, const std::string& to)
    {
        std::string& text = Movies[movie];
        if (text.empty())
            text = source("movies/" + movie + ".menu");
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << movie << ": " << from;
        text.replace(at, from.size(), to);
        tools::content::SMovieDescription description;
        std::string error;
        ASSERT_TRUE(tools::content::SMovieDescription::parse(text, movie, description, error))
            << error;
        const std::vector<uint8_t> bytes = description.builder().bytes();
        std::ofstream(Copy + "data2/gfx/2d/" + description.Folder + "/" + movie + ".S",
                      std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    std::string Copy;
    //! The copy's changed sheets and movie descriptions.
    std::map<std::string, tools::strings::SStringTable> Sheets;
    std::map<std::string, std::string> Movies;
};

//! The lines that start with the text.
std::vector<std::string> startingWith(const std::vector<std::string>& lines,
                                      const std::string& start)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0)
            out.push_back(line);
    return out;
}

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

// Texts too long for their fields in one language: a word wider than the
// field's line, which the player breaks, or more lines than the field
// holds at the font's line height; the field's own text or one the menus
// write into it.
TEST_F(ContentCheckTest, ATextThatDoesNotFitItsFieldNamesMovieFieldAndLanguage)
{
    struct SCase
    {
        const char* Sheet;
        const char* Key;
        int Language;
        const char* Text;
        //! The start of the fault's line and what it says further on.
        const char* Line;
        const char* What;
    } cases[] = {
        {"menu", "RESET", 2, "Spielstandzurücksetzungsbestätigung",
         "data2/gfx/2d/Menu/OPTIONS.S: LC_MENU_RESET: LC_MENU_RESET in German: ",
         "the word \"Spielstandzurücksetzungsbestätigung\""},
        {"menu", "MUSIC", 3, "La musique de la cuisine",
         "data2/gfx/2d/Menu/OPTIONS.S: LC_MENU_MUSIC: LC_MENU_MUSIC in French: ",
         "lines of 21 px run past the field's 28 px"},
        {"menu", "YES", 1, "はいはいはいはいはいはいはいはいはいはいはいはいはい",
         "data2/gfx/2d/Menu/PopupMenu2.S: LC_MENU_YES: LC_MENU_YES in Japanese: ", "lines of"},
        {"game", "FRUITTART_TITLE", 5, "Tarta de frutas con crema pastelera y almendras",
         "data2/gfx/2d/Menu/GameMenu2.S: Recipe.Title: LC_GAME_FRUITTART_TITLE in Spanish: ",
         "lines of 23 px run past the field's 32 px"},
        // Three 14 px lines take 42 px with lines as far apart as the
        // size, but 49 px at the font's own line height, as the game draws them.
        {"game", "MG_SAUTE_DESC", 2, "Eins\nZwei\nDrei",
         "data2/gfx/2d/Menu/GameMenu2.S: RecipeDesc.Desc: LC_GAME_MG_SAUTE_DESC in German: ",
         "3 lines of 16 px run past the field's 44 px"},
    };
    // All planted in one copy: each is named once, and only they are at fault.
    for (const SCase& c : cases)
        retext(c.Sheet, c.Key, c.Language, c.Text);
    const std::vector<std::string> faults = ContentCheck::run(Copy);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Line);
        size_t named = 0;
        for (const std::string& line : startingWith(faults, c.Line))
            named += line.find(c.What) != std::string::npos;
        EXPECT_EQ(named, 1u) << ::testing::PrintToString(faults);
    }
    for (const std::string& fault : faults)
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const SCase& c) {
            return fault.find(c.Key) != std::string::npos;
        })) << fault;
}

// A gauge's read-out at the most the gauge shows, in every language.
TEST_F(ContentCheckTest, AReadOutTooNarrowForItsFullGaugeIsNamed)
{
    rebuild("Temp", "textfield Value 420 212 56 24 16", "textfield Value 424 212 48 24 16");
    const std::vector<std::string> faults = ContentCheck::run(Copy);
    const std::string start = "data2/gfx/2d/Menu/Temp.S: Value: setTemp(100) in ";
    for (const char* language : {"English", "Japanese", "Spanish"}) {
        EXPECT_EQ(startingWith(faults, start + language + ": the word \"100\u00b0C\"").size(), 1u)
            << language << "\n"
            << ::testing::PrintToString(faults);
    }
    for (const std::string& fault : faults)
        EXPECT_EQ(fault.compare(0, start.size(), start), 0) << fault;
}

// Japanese lines the text itself breaks where they must not break.
TEST_F(ContentCheckTest, BrokenJapaneseLinesAreNamed)
{
    retext("menu", "LOCK_MESSAGE", 1, "前のレベルをクリアすると\n、ロックが解除されます\n。");
    const std::string lock = "data2/gfx/2d/Menu/LevelMenu2.S: Desc.Content: LC_MENU_LOCK_MESSAGE "
                             "in Japanese: ";
    const std::vector<std::string> faults = ContentCheck::run(Copy);
    for (const std::string& expected :
         {lock + "a line starts with \"、\"", lock + "\"。\" stands alone on a line"})
        EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end())
            << expected << "\n"
            << ::testing::PrintToString(faults);
    for (const std::string& fault : faults)
        EXPECT_EQ(fault.compare(0, lock.size(), lock), 0) << fault;
}

// A line of one character out of a text of several, in any language; a
// text of one character is no fault.
TEST_F(ContentCheckTest, ALineOfOneCharacterIsNamed)
{
    retext("menu", "TROPHY_3", 0, "Kitchen masters a");
    retext("menu", "TROPHY_9", 1, "新しいキッチン");
    retext("menu", "TROPHY_13", 0, "X");
    const std::string trophy = "data2/gfx/2d/Menu/Trophies.S: List.LC_MENU_TROPHY_";
    EXPECT_EQ(ContentCheck::run(Copy),
              (std::vector<std::string>{
                  trophy + "3: LC_MENU_TROPHY_3 in English: \"a\" is alone on its line",
                  trophy + "9: LC_MENU_TROPHY_9 in Japanese: \"ン\" is alone on its line"}));
}

// Buttons, or a slider and a button, shown together on a page of the menu
// that overlap; the pop-up's Yes and OK, which overlap but show by turns,
// never fault. A button moved onto another's label touches the label too.
TEST_F(ContentCheckTest, OverlappingButtonsOfAPageAreNamed)
{
    struct SCase
    {
        const char* Movie;
        const char* From;
        const char* To;
        const char* Line;
        //! The label the moved button touches, or null.
        const char* Label;
    } cases[] = {
        {"OPTIONS", "button btnLanguage 300 218", "button btnLanguage 260 218",
         "data2/gfx/2d/Menu/OPTIONS.S: btnLanguage, btnReset: two buttons overlap",
         "data2/gfx/2d/Menu/OPTIONS.S: LC_MENU_RESET: LC_MENU_RESET in German: its lines touch "
         "btnLanguage"},
        {"OPTIONS", "button btnTutorialOn 140 168", "button btnTutorialOn 140 40",
         "data2/gfx/2d/Menu/OPTIONS.S: MusicVolumeRect, btnTutorialOn: a slider and a button "
         "overlap",
         nullptr},
        // On the options page, which a function of the menu turns to.
        {"IGM_2", "button Options.btnBack 140 222", "button Options.btnBack 140 160",
         "data2/gfx/2d/InGameMenu/IGM_2.S: Options.SoundRect, Options.btnBack: a slider and a "
         "button overlap",
         "data2/gfx/2d/InGameMenu/IGM_2.S: Options.LC_MENU_SOUND: LC_MENU_SOUND in English: its "
         "lines touch Options.btnBack"},
    };
    // All planted in one copy: each pair and label is named, and nothing else.
    std::vector<std::string> lines;
    for (const SCase& c : cases) {
        rebuild(c.Movie, c.From, c.To);
        lines.push_back(c.Line);
        if (c.Label)
            lines.push_back(c.Label);
    }
    std::vector<std::string> faults = ContentCheck::run(Copy);
    std::sort(faults.begin(), faults.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(faults, lines);
}

// A text that comes closer than a pixel to what shows with it: the final
// result's recipe name moved 11 pixels down, where the descenders of the
// second line of "Tarte aux pommes" reach the rank's slots; the field's box
// overlapping them is no fault, nor a second line without descenders
// ("Flambierte Banane" in German, first in the order of languages). The
// rank's four clips lie at one place, one shown at a time but all on the
// first frame.
TEST_F(ContentCheckTest, ATextTouchingItsNeighbourIsNamed)
{
    rebuild("FinalResult2", "textfield RecipeName 232 16 144 40 16",
            "textfield RecipeName 232 27 144 40 16");
    EXPECT_EQ(ContentCheck::run(Copy),
              std::vector<std::string>{
                  "data2/gfx/2d/Menu/FinalResult2.S: RecipeName: LC_GAME_APPLEPIE_TITLE in French: "
                  "its lines touch rank0, rank1, rank2, rank3"});
}

// Texts under 4.5:1 against what they stand on as their movie draws it: a
// label on a button too light for it; two rows of the trophies' list, one
// the game scrolls in from below the stage and one under the title band at
// first (measured on its row, not on the band over it); a countdown word
// over the kitchen without its outline, where the movie draws nothing under
// it; and one whose outline is too light for it. Each is named once, with
// the first language, and nothing else.
TEST_F(ContentCheckTest, ATextUnderTheMinimumContrastIsNamed)
{
    const struct
    {
        const char *Movie, *From, *To, *Line;
    } plants[] = {
        {"Language", "button btnEN 40 64 180 44 190 85 45", "button btnEN 40 64 180 44 200 90 50",
         "Menu/Language.S: LC_MENU_LANG_EN: LC_MENU_LANG_EN in English: contrast 4.2:1, "
         "(255,255,255) on (200,90,50), under 4.5:1"},
        {"Trophies", "btnTrophy_16_no_sound 250 490 170 60 185 85 60",
         "btnTrophy_16_no_sound 250 490 170 60 232 108 74",
         "Menu/Trophies.S: List.LC_MENU_TROPHY_16: LC_MENU_TROPHY_16 in English: contrast 3.1:1, "
         "(255,255,255) on (232,108,74), under 4.5:1"},
        {"Trophies", "btnTrophy_1_no_sound 60 0 170 60 120 115 65",
         "btnTrophy_1_no_sound 60 0 170 60 194 206 118",
         "Menu/Trophies.S: List.LC_MENU_TROPHY_1: LC_MENU_TROPHY_1 in English: contrast 1.6:1, "
         "(255,255,255) on (194,206,118), under 4.5:1"},
        {"Countdown", "outline WordThree.LC_GAME_COUNT_THREE 20 20 25 3\n", "",
         "InGameMenu/Countdown.S: WordThree.LC_GAME_COUNT_THREE: LC_GAME_COUNT_THREE in English: "
         "stands on nothing its movie draws (the game's view behind it) and has no outline"},
        {"Countdown", "outline WordGo.LC_GAME_COUNT_GO 20 20 25 3",
         "outline WordGo.LC_GAME_COUNT_GO 200 200 200 3",
         "InGameMenu/Countdown.S: WordGo.LC_GAME_COUNT_GO: LC_GAME_COUNT_GO in English: contrast "
         "1.6:1, (255,255,255) on its outline (200,200,200), under 4.5:1"},
    };
    std::vector<std::string> lines;
    for (const auto& plant : plants) {
        rebuild(plant.Movie, plant.From, plant.To);
        lines.push_back(std::string("data2/gfx/2d/") + plant.Line);
    }
    std::vector<std::string> faults = ContentCheck::run(Copy);
    std::sort(faults.begin(), faults.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(faults, lines);
}

// Every mini-game shows its tutorial before its first play and from the
// pause menu: a record naming none, or a movie that was never written, is
// named.
TEST_F(ContentCheckTest, AGameWithoutItsTutorialMovieIsNamed)
{
    const struct
    {
        const char *Game, *From, *To, *What;
    } cases[] = {
        {"Cut", "Tutorial = \"CutTutorial.S\"", "Tutorial = \"\"", "missing"},
        {"Pouring", "Tutorial = \"PouringTutorial.S\"", "Tutorial = \"Pour.S\"",
         "no movie \"Pour.S\""},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases) {
        const std::string script = std::string(Games) + c.Game + ".L";
        change(script, c.From, c.To);
        lines.push_back(script + ": " + c.Game + ".Tutorial: " + c.What);
    }
    std::vector<std::string> faults = ContentCheck::run(Copy);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, lines);
}

// Seasoning ranks nothing: a recipe of it alone can never be passed.
TEST_F(ContentCheckTest, ARecipeThatCannotReachRankOneIsNamed)
{
    change(std::string(Recipes) + "FruitTart.L", "Minigames = { \"Seasoning\", \"Glaze\" }",
           "Minigames = { \"Seasoning\" }");
    EXPECT_EQ(ContentCheck::run(Copy),
              (std::vector<std::string>{std::string(Recipes) +
                                        "FruitTart.L: Recipe.Minigames: rank 1 cannot be reached: "
                                        "Seasoning ranks nothing"}));
}
