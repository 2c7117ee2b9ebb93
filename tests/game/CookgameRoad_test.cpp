// The whole road as a person would take it: cookgame headless with a fresh
// save folder, the menus to Level_4 with the recipe menu's corner taps
// (every recipe ranked 2), Apple Pie played to rank 3 after its tutorial
// (skipped) with a visit to the in-game menu, then the score, the final result, the unlock screen
// and the level strip showing Level_5; the save store's ranks, levels and achievements checked
// after.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>

#include "tests/support/CookgameRun.h"

namespace road
{

using test::SScreenPoint;

class CookgameRoad : public test::CookgameRun
{
protected:
    //! The rows of the save store's table (named "<prefix>_<version>")
    //! that the query on "{T}" answers, column 0 joined by spaces.
    std::string query(const std::string& prefix, const std::string& sql) const
    {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2((Dir + "/cookgame/record.db").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* table = nullptr;
            std::string name;
            const std::string find = "select name from sqlite_master where type = 'table' and "
                                     "name like '" +
                                     prefix + "\\_%' escape '\\';";
            if (sqlite3_prepare_v2(db, find.c_str(), -1, &table, nullptr) == SQLITE_OK &&
                sqlite3_step(table) == SQLITE_ROW)
                name = reinterpret_cast<const char*>(sqlite3_column_text(table, 0));
            sqlite3_finalize(table);
            std::string text = sql;
            text.replace(text.find("{T}"), 3, "\"" + name + "\"");
            sqlite3_stmt* rows = nullptr;
            if (!name.empty() &&
                sqlite3_prepare_v2(db, text.c_str(), -1, &rows, nullptr) == SQLITE_OK) {
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    const unsigned char* v = sqlite3_column_text(rows, 0);
                    out += (out.empty() ? "" : " ") +
                           std::string(v ? reinterpret_cast<const char*>(v) : "");
                }
            }
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
        return out;
    }
};

SScreenPoint project(double x, double y, double z)
{
    return test::projectOnWorkTopZ(x, y, z);
}

//! Takes a slice from the apple bowl to (x, y) on the pie and drops it.
long carrySlice(test::RoadScript& s, long frame, double x, double y)
{
    s.tap(frame, project(-35, 0, 1.5));
    s.touch(frame + 45, "began", project(x, y, 5));
    s.touch(frame + 50, "ended", project(x, y, 5));
    s.tap(frame + 75, project(x, y, 4.5));
    return frame + 120;
}

} // namespace road

using road::CookgameRoad;

TEST_F(CookgameRoad, ApplePieAtRankThreeCompletesLevel4AndOpensLevel5)
{
    test::RoadScript s;
    s.tap(50, 130, 86);   // English
    s.tap(610, 130, 102); // Career
    s.shot(690, "levels");
    for (int i = 0; i < 3; ++i)
        s.swipe(700 + 60 * i, 400, 185, -300);
    s.tap(1000, 240, 110);         // Level_4 in the middle
    s.cornerTaps(1080);            // the recipe menu's
    s.tap(1240, 190, 36 + 48 * 3); // Apple Pie
    s.shot(1310, "game");
    s.tap(1320, 50, 146);  // its mini-game
    s.tap(1340, 420, 290); // Go
    s.passTutorial(1350, "tutorial");
    s.shot(1665, "three");
    s.shot(1805, "go");
    s.shot(1885, "hud");
    s.tap(1905, 448, 32); // the pause button
    s.shot(1995, "igm");
    s.tap(2005, 240, 68); // Resume
    s.shot(2085, "back");
    long frame = 2145;
    for (const auto& spot : {std::pair<double, double>{-4, -4}, {4, -4}, {-4, 4}, {4, 4}})
        frame = road::carrySlice(s, frame, spot.first, spot.second);
    s.shot(2265, "badge");
    s.shot(2705, "score");
    s.tap(2725, 240, 262); // OK
    s.shot(2965, "ending");
    s.shot(2985, "result");
    s.tap(3005, 395, 282); // OK
    s.shot(3085, "unlock");
    // OK tapped by a second finger beside one on empty space, all in one
    // frame: OK answers its own finger.
    s.touch(3105, "began", 100, 150);
    s.line(3105, "touch 2 began 395 282");
    s.touch(3105, "ended", 100, 150);
    s.line(3105, "touch 2 ended 395 282");
    s.shot(3305, "level");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 3315 + s.Shift));
    EXPECT_TRUE(showsTutorial(shot("tutorial")));

    // Glyphs of the countdown in the middle of the picture over the board,
    // then Go.
    const auto glyphs = [](const test::PngImage& image, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(image, {x, y}, {255, 255, 255}, 30))
                    return true;
        return false;
    };
    EXPECT_TRUE(glyphs(shot("three"), 228, 140, 252, 170));
    EXPECT_TRUE(glyphs(shot("go"), 228, 140, 252, 170));
    EXPECT_NE(shot("three").RGBA, shot("go").RGBA);

    // The HUD: stopwatch, progress and pause button at their colours.
    const test::PngImage hud = shot("hud");
    EXPECT_TRUE(near(hud, {10, 40}, {40, 90, 200}));
    EXPECT_TRUE(near(hud, {184, 40}, {45, 130, 45}));
    EXPECT_TRUE(near(hud, {448, 52}, {200, 60, 160}));
    // The in-game menu over the veiled scene (0.3 of its light), and back.
    const test::PngImage igm = shot("igm");
    const test::PngImage back = shot("back");
    EXPECT_TRUE(near(igm, {100, 40}, {40, 40, 70}));
    for (const test::SScreenPoint at :
         {test::SScreenPoint{20, 100}, test::SScreenPoint{440, 200}}) {
        const test::SRgb scene = pixel(hud, at.X, at.Y);
        EXPECT_TRUE(near(igm, at, {scene.R * 3 / 10, scene.G * 3 / 10, scene.B * 3 / 10}, 4));
        EXPECT_TRUE(near(back, at, scene, 2));
    }
    EXPECT_TRUE(near(back, {10, 40}, {40, 90, 200}));
    EXPECT_TRUE(near(back, {184, 40}, {45, 130, 45}));
    // The pause button is back at rest, not in the colour of its tap.
    EXPECT_TRUE(near(back, {448, 52}, {200, 60, 160}));

    // A GREAT for each slice; the score, the captured dish on the final
    // result, the unlock screen.
    EXPECT_TRUE(near(shot("badge"), test::BadgeStrip, test::GreatBadge));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank3));
    const test::PngImage result = shot("result");
    EXPECT_TRUE(near(result, {240, 80}, test::Rank3));
    // The dish as the ending shot framed it, upright at 210 x 140 from
    // (16, 16): the plate below the apple, the wall behind, the worktop
    // round the plate and the side wall on the left.
    const test::PngImage ending = shot("ending");
    for (const test::SScreenPoint at : {test::SScreenPoint{240, 185}, test::SScreenPoint{240, 20},
                                        test::SScreenPoint{400, 250}, test::SScreenPoint{60, 40}})
        EXPECT_TRUE(
            near(result, {16 + at.X * 210 / 480, 16 + at.Y * 140 / 320}, pixel(ending, at.X, at.Y)))
            << at.X << "," << at.Y;
    EXPECT_TRUE(near(shot("unlock"), {20, 300}, {60, 50, 30}));
    EXPECT_TRUE(near(shot("unlock"), {395, 290}, {80, 120, 170}));

    // Back on the level strip, straight away at its last rest with Level_5
    // open in the middle (no lock) under its own title, not Level_1's.
    const test::PngImage levels = shot("levels");
    const test::PngImage level = shot("level");
    EXPECT_TRUE(near(level, {20, 300}, {100, 100, 110}));
    EXPECT_TRUE(near(level, {240, 70}, test::paintedPixel("scene5.tga", 80, 18), 20));
    EXPECT_TRUE(near(level, {243, 110}, test::paintedPixel("scene5.tga", 83, 58), 20));
    // The strip's arrows: on Level_1 the right one alone, on Level_5 the
    // left one alone.
    EXPECT_TRUE(near(level, {96, 112}, {240, 240, 240}));
    EXPECT_FALSE(near(level, {384, 112}, {240, 240, 240}));
    EXPECT_TRUE(near(levels, {384, 112}, {240, 240, 240}));
    EXPECT_FALSE(near(levels, {96, 112}, {240, 240, 240}));
    EXPECT_TRUE(glyphs(level, 40, 196, 440, 228));
    bool retitled = false;
    for (int y = 196; y < 228 && !retitled; ++y)
        for (int x = 40; x < 440 && !retitled; ++x)
            retitled = !near(level, {x, y}, pixel(levels, x, y), 30);
    EXPECT_TRUE(retitled) << "the title of Level_1 still shows";

    // The save store: the corners ranked every recipe 2, Apple Pie 3; the
    // level complete opened Level_5; the achievements won.
    EXPECT_EQ(query("recipe", "select name || ':' || rankCookTour from {T} order by name"),
              "ApplePie:3 Burger:2 Cookies:2 Lemonade:2 Skewers:2");
    EXPECT_EQ(query("record", "select level || ':' || unlocked from {T} order by level"),
              "Level_1:1 Level_2:1 Level_3:1 Level_4:1 Level_5:1");
    EXPECT_EQ(query("achievement",
                    "select achievement from {T} where unlocked != 0 order by achievement"),
              "3 5 6 8 9 10");
}

// Level_5, opened by the main menu's hidden corner taps: Omelette's three
// games one after the other from its game menu, each after its tutorial
// (skipped) and ending on its score screen and OK, back to the game menu with the next game chosen
// and Go: five eggs opened at the first contact, the yolks mixed in the band, the beaten egg
// poured, tossed every 4 s and finished. The final result shows the recipe at rank 3.
TEST_F(CookgameRoad, OmeletteOnLevel5PlaysItsThreeGamesToTheFinalResult)
{
    test::RoadScript s;
    s.road(5, 1, 1, true); // Omelette, Go on egg breaking
    s.shot(1170, "menu");
    s.passTutorial(1190, "menu-tutorial");
    // OK on the score screen until it has gone (nothing lies there on the
    // game menu), then Go on the game chosen next.
    const auto next = [&s](long from, const char* menu) {
        for (long f = from; f < from + 200; f += 40)
            s.tap(f, 240, 262);
        s.shot(from + 250, menu);
        s.tap(from + 260, 420, 290);
        s.passTutorial(from + 270, std::string(menu) + "-tutorial");
    };
    s.breakEggs(1725, 1.80);
    s.shot(2535, "eggs");
    next(2540, "menu2"); // mixing
    s.dropIntoBlender(3345);
    s.pulseBlender(3455, 40);
    s.shot(4005, "badge");
    next(4440, "menu3"); // sauteing
    const long play = 5241;
    const test::SPoint bowl{27, 5, 2}, pan{0, 0, 5};
    s.pathOnHob(play, {bowl, bowl, pan}, 40);
    for (long t = play + 200; t < play + 800; t += 240) {
        s.line(t, "tilt 0 0 -2.5");
        s.line(t + 1, "tilt 0 0 -1");
    }
    s.tap(play + 800, 422, 246, 4); // finished
    s.shot(6285, "score");
    s.tap(6305, 240, 262); // OK
    s.shot(6505, "ending");
    s.shot(6585, "result");
    ASSERT_TRUE(run(COOKGAME_EXE, s, 6595 + s.Shift));
    for (const char* menu : {"menu", "menu2", "menu3"})
        EXPECT_TRUE(showsTutorial(shot(std::string(menu) + "-tutorial"))) << menu;

    // The game menu of Omelette with its three games, the first chosen; the
    // next chosen after each game.
    EXPECT_TRUE(
        near(shot("menu"), test::RecipeIconAt, test::paintedPixel("Recipe_Omelette.tga", 32, 32)));
    const test::SRgb marker{255, 225, 120};
    for (const auto& [name, slot] :
         {std::pair<const char*, int>{"menu", 0}, {"menu2", 1}, {"menu3", 2}})
        EXPECT_TRUE(near(shot(name), {18 + 76 * slot, 146}, marker)) << name;
    EXPECT_TRUE(near(shot("eggs"), test::RankBox, test::Rank3));
    EXPECT_TRUE(near(shot("badge"), test::BadgeStrip, test::GreatBadge));
    EXPECT_TRUE(near(shot("score"), test::RankBox, test::Rank3));
    // The final result: the recipe's rank, and under the dish each game's
    // icon over its rank's three gold slots.
    const test::PngImage result = shot("result");
    EXPECT_TRUE(near(result, test::ResultRankBox, test::Rank3));
    for (int game = 0; game < 3; ++game) {
        EXPECT_TRUE(near(result, {36 + 80 * game, 234}, test::Rank3)) << game;
        EXPECT_TRUE(near(result, {68 + 80 * game, 234}, test::Rank3)) << game;
    }
    EXPECT_TRUE(near(result, {52, 196}, test::paintedPixel("Game_EggBreak.tga", 32, 32)));
    EXPECT_EQ(query("recipe", "select rankCookTour from {T} where name = 'Omelette'"), "3");
}
