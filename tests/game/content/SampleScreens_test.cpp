// The sample menus' screens as a player reads them: the ranks, the
// trophies, the games' recipe cards, the strips' arrows and the words of
// neighbouring buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/io/FileSystemIPhone.h"
#include "game/text/StringManager.h"
#include "platform/gl/GLDispatch.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/script/as_value.h"
#include "tests/game/content/ContentDir.h"
#include "tests/game/content/SampleMovieTest.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MenuBuilder.h"

using test::contentDir;

namespace
{

//! One sample movie loaded by the menu layer, drawn as the game shows it.
class SampleScreensTest : public test::SampleMovieTest
{
protected:
    void call(const char* clip, const char* function, int argument)
    {
        const swfplayer::as_value value(argument);
        EXPECT_TRUE(Menu->InvokeASCallback(clip, function, &value, 1)) << function;
    }

    //! Draws the movie turned a quarter, as the game does; pixel(x, y) then
    //! reads its point counted from the landscape picture's top left.
    void draw()
    {
        Driver->setOrthoOrientation(viz::video::EOO_270);
        Menu->SetViewport(0, 0, 320, 480);
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        Menu->Render();
    }
    static test::SPixel pixel(int x, int y) { return readPixel(319 - y, x); }

    std::string text(const std::string& path)
    {
        swfplayer::character* field = Menu->Find(path.c_str());
        if (!field)
            return "<none>";
        swfplayer::as_value value;
        field->get_member("text", &value);
        return value.to_string();
    }
};

bool same(const test::SPixel& p, int r, int g, int b)
{
    return std::abs(p.R - r) <= 2 && std::abs(p.G - g) <= 2 && std::abs(p.B - b) <= 2;
}

} // namespace

TEST_F(SampleScreensTest, ARankShowsAsThreeSlotsFilledUpToIt)
{
    // The recipe menu's slots and colours: bronze, silver-gold, gold; grey
    // for the rank still to reach. Instant play's best rank too.
    const int filled[4][3] = {{0, 0, 0}, {200, 120, 60}, {200, 200, 60}, {250, 230, 90}};
    const struct
    {
        const char* File;
        const char* Clip;
        const char* Function;
        int X[3];
        int Y;
    } screens[] = {{"Score_done2.S", "DoneAndScore", "setRank", {66, 86, 106}, 200},
                   {"FinalResult2.S", "FinalResult", "setRank", {247, 275, 303}, 79},
                   {"InstantPlay.S", "MenuInstant", "setSBMedal", {396, 416, 436}, 236}};
    for (const auto& screen : screens) {
        load(screen.File);
        for (int rank = 0; rank <= 3; ++rank) {
            call(screen.Clip, screen.Function, rank);
            draw();
            for (int slot = 0; slot < 3; ++slot) {
                const test::SPixel p = pixel(screen.X[slot], screen.Y);
                if (slot < rank)
                    EXPECT_TRUE(same(p, filled[rank][0], filled[rank][1], filled[rank][2]))
                        << screen.File << " rank " << rank << " slot " << slot << ": " << p;
                else
                    EXPECT_TRUE(same(p, 90, 90, 90))
                        << screen.File << " rank " << rank << " slot " << slot << ": " << p;
            }
        }
    }
}

TEST_F(SampleScreensTest, EveryTrophyShowsItsPictureAndNameUnderTheTitle)
{
    DavevuVA& trophies = load("Trophies.S");
    call("Trophy", "setTrophiesListPosY", 42); // where the menu puts it
    EXPECT_NE(text("Trophy.Head.LC_MENU_TROPHIES"), "<none>");
    EXPECT_NE(text("Trophy.Head.LC_MENU_TROPHIES"), "");
    for (int n = 1; n <= 16; ++n) {
        const std::string picture = "Trophies_" + std::to_string(n) + ".tga";
        EXPECT_NE(std::find(textures().begin(), textures().end(), picture), textures().end())
            << picture;
        const std::string name = "Trophy.List.LC_MENU_TROPHY_" + std::to_string(n);
        EXPECT_NE(text(name), "<none>") << n;
        EXPECT_NE(text(name), "") << n;
    }
    // A locked trophy greys its box, its name still readable on it.
    swfplayer::character* first = trophies.Find("Trophy.List.btnTrophy_1_no_sound");
    ASSERT_NE(first, nullptr);
    trophies.SetEnabled(first, false);
    for (int i = 0; i < 8; ++i)
        trophies.Update(34, false);
    draw();
    // The first box lies at (110, 42) to (280, 102) with the list at its top.
    const tools::swf::Rgba grey = tools::swf::MenuBuilder::labelColor("disabled", {});
    EXPECT_TRUE(same(pixel(275, 98), grey.R, grey.G, grey.B)) << pixel(275, 98);
    int bright = 0;
    for (int y = 46; y < 98; ++y) {
        for (int x = 168; x < 276; ++x) {
            const test::SPixel p = pixel(x, y);
            bright += p.R > 200 && p.G > 200 && p.B > 200;
        }
    }
    EXPECT_GT(bright, 20) << "the first trophy's name";
}

TEST_F(SampleScreensTest, EveryGamesCardReadsItsTitleStepsAndTouchToStart)
{
    const struct
    {
        const char* File;
        const char* Folder;
        const char* Clip;
        std::vector<std::pair<int, std::string>> Titles; // argument, title field
        std::vector<std::string> Steps;                  // the last: touch to start
        int TitleLeft, Left, Right;                      // the title's and steps' columns
        std::vector<int> Rows;                           // the title's and the steps'
    } cards[] = {{"Cook.S",
                  "InGameMenu",
                  "Cook",
                  {{1, "card1.LC_GAME_MG_DEEPFRY_TITLE"},
                   {2, "card2.LC_GAME_TEMPURA_TITLE"},
                   {3, "card3.LC_GAME_FRIES_TITLE"}},
                  {"LC_GAME_DEEPFRY_CARD_DROP", "LC_GAME_DEEPFRY_CARD_RISE",
                   "LC_GAME_DEEPFRY_CARD_LIFT", "LC_GAME_DEEPFRY_CARD_START"},
                  66,
                  114,
                  414,
                  {64, 108, 152, 196, 240}},
                 {"GrillHUD.S",
                  "Menu",
                  "GrillHUD",
                  {{0, "recipe0.LC_GAME_GRILLEDSTEAK_TITLE"}, {1, "recipe1.LC_GAME_SKEWERS_TITLE"}},
                  {"LC_GAME_GRILL_CARD_DRAG", "LC_GAME_GRILL_CARD_TURN", "LC_GAME_GRILL_CARD_SERVE",
                   "LC_GAME_GRILL_CARD_START"},
                  152,
                  200,
                  448,
                  {64, 108, 152, 196, 240}}};
    for (const auto& card : cards) {
        load(card.File, card.Folder);
        const std::string root = std::string(card.Clip) + ".";
        for (const std::string& step : card.Steps)
            EXPECT_NE(text(root + step), "") << card.File << " " << step;
        EXPECT_EQ(text(root + card.Steps.back()), "Touch to start") << card.File;
        for (const auto& [argument, title] : card.Titles) {
            call(card.Clip, "gotoRecipe", argument);
            EXPECT_NE(text(root + title), "") << card.File << " " << title;
            const swfplayer::character* shown = Menu->Find((root + title).c_str());
            ASSERT_NE(shown, nullptr) << title;
            EXPECT_TRUE(shown->get_visible()) << title;
            draw();
            // Each row, the title's and the steps', holds glyphs.
            for (int row : card.Rows) {
                int bright = 0;
                for (int x = row == card.Rows.front() ? card.TitleLeft : card.Left; x < card.Right;
                     ++x) {
                    const test::SPixel p = pixel(x, row + 8);
                    bright += p.R > 200 && p.G > 200 && p.B > 200;
                }
                EXPECT_GT(bright, 3) << card.File << " " << argument << " row " << row;
            }
        }
    }
}

TEST_F(SampleScreensTest, TheStripsArrowsShowOnlyTheSidesTheStripGoesOnTo)
{
    // showArrow 1: the strip at its left end, the last item in front, more
    // to the left; 2: the first item in front, more to the right; 3: both.
    const struct
    {
        const char* File;
        const char* Clip;
        int LeftX, RightX, Y;
        int R, G, B;
    } strips[] = {{"LevelMenu2.S", "LevelMenu", 96, 384, 112, 240, 240, 240},
                  {"InstantPlay.S", "MenuInstant", 28, 452, 110, 230, 200, 80}};
    for (const auto& strip : strips) {
        load(strip.File);
        const struct
        {
            int State;
            bool Left, Right;
        } states[] = {{1, true, false}, {2, false, true}, {3, true, true}};
        for (const auto& state : states) {
            call(strip.Clip, "showArrow", state.State);
            draw();
            EXPECT_EQ(same(pixel(strip.LeftX, strip.Y), strip.R, strip.G, strip.B), state.Left)
                << strip.File << " state " << state.State << ", left";
            EXPECT_EQ(same(pixel(strip.RightX, strip.Y), strip.R, strip.G, strip.B), state.Right)
                << strip.File << " state " << state.State << ", right";
        }
    }
}

// The strips' arrows are triangles pointing out to the sides with more:
// the level strip's in the gaps between the picture in front and its
// neighbours', instant play's below the strip's ends. Along their middle
// row, each arrow has the background on both sides.
TEST_F(SampleScreensTest, TheStripsArrowsPointOutClearOfThePictures)
{
    const struct
    {
        const char* File;
        const char* Clip;
        const char* Add;         // the list function of the strip's items
        int Position;            // the strip's x with its second item in front
        int Middle, Top, Bottom; // the arrows' middle row, rows near their ends
        int R, G, B;             // the arrows' colour
        int BR, BG, BB;          // the background's
    } strips[] = {
        {"LevelMenu2.S", "LevelMenu", "addLevel", -60, 112, 96, 128, 240, 240, 240, 30, 40, 70},
        {"InstantPlay.S", "MenuInstant", "addRecipe", 110, 110, 102, 118, 230, 200, 80, 40, 50,
         70}};
    for (const auto& strip : strips) {
        SCOPED_TRACE(strip.File);
        load(strip.File);
        for (const char* item : {"One", "Two", "Three"}) {
            const swfplayer::as_value name(item);
            EXPECT_TRUE(Menu->InvokeASCallback(strip.Clip, strip.Add, &name, 1));
        }
        call(strip.Clip, "setIconsPosx", strip.Position);
        call(strip.Clip, "showArrow", 3);
        draw();
        const auto arrow = [&](const test::SPixel& p) {
            return same(p, strip.R, strip.G, strip.B);
        };
        const auto background = [&](const test::SPixel& p) {
            return same(p, strip.BR, strip.BG, strip.BB);
        };
        for (const bool left : {true, false}) {
            SCOPED_TRACE(left ? "left" : "right");
            // The arrow's run along the middle row, on its half of the screen.
            int from = -1, to = -1;
            for (int x = left ? 0 : 240; x < (left ? 240 : 480); ++x) {
                if (arrow(pixel(x, strip.Middle))) {
                    from = from < 0 ? x : from;
                    to = x;
                }
            }
            ASSERT_GE(from, 0);
            // Past its smoothed edges.
            for (int x = std::max(0, from - 10); x < from - 2; ++x)
                EXPECT_TRUE(background(pixel(x, strip.Middle))) << x;
            for (int x = to + 3; x <= std::min(479, to + 10); ++x)
                EXPECT_TRUE(background(pixel(x, strip.Middle))) << x;
            // Pointing outwards: the rows near its top and bottom hold the
            // arrow only at its back, not at its tip.
            const int tip = left ? from : to, back = left ? to - 1 : from + 1;
            EXPECT_TRUE(arrow(pixel(back, strip.Top)));
            EXPECT_TRUE(arrow(pixel(back, strip.Bottom)));
            EXPECT_TRUE(background(pixel(tip, strip.Top)));
            EXPECT_TRUE(background(pixel(tip, strip.Bottom)));
        }
    }
}

namespace
{

class SampleWordingTest : public test::GameTest
{
};

} // namespace

TEST_F(SampleWordingTest, NeighbouringButtonsReadDifferentlyInEveryLanguage)
{
    Application::GetInstance()->m_FileSystem = new FileSystemIPhone(
        contentDir().c_str(), (contentDir() + "data2/").c_str(), UserDir.c_str());
    StringManager* strings = new StringManager();
    Application::GetInstance()->m_Strings = strings;
    // The music chooser's player buttons and Back; the Info screen's About
    // and the main menu's Info that opened it.
    const std::pair<const char*, const char*> pairs[] = {{"LC_MENU_PREV", "LC_MENU_BACK"},
                                                         {"LC_MENU_PREV", "LC_MENU_NEXT"},
                                                         {"LC_MENU_ABOUT", "LC_MENU_INFO"}};
    for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
        ASSERT_TRUE(strings->switchPack(static_cast<StringManager::LanguagePack>(pack)));
        for (const auto& [first, second] : pairs) {
            const std::string a = strings->getStringURI(first);
            const std::string b = strings->getStringURI(second);
            EXPECT_NE(a, b) << first << " and " << second << " in pack " << pack;
        }
    }
}
