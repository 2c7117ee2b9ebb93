// The ordered-steps games played as a person would: cookgame headless with a
// fresh save folder, the menus' road to the game menu of Tomato Soup
// (Level_2) or Burger (Level_4), Go, then taps, tilts, swipes and drags on
// the objects' projected centres, and screenshots whose pixels are checked
// against the sample content's colours.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"

namespace
{

struct SRgb
{
    int R, G, B;
};

//! A point of the game's frame (the board's station "WorkTopZ": x right, y
//! away from the camera, z up, in cm) on the 480 x 320 picture, seen by
//! "C_WorkTopZ-camera" once the intro has brought it in.
struct SProjection
{
    int X, Y;
};

SProjection project(double x, double y, double z)
{
    const double station[3] = {-30.0, 92.0, -62.0};
    const double eye[3] = {-30.0, 150.0, 30.0};
    const double p[3] = {station[0] + x, station[1] + z, station[2] - y};
    double f[3] = {station[0] - eye[0], station[1] - eye[1], station[2] - eye[2]};
    const double lf = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f)
        c /= lf;
    // right = forward x up (0, 1, 0), up' = right x forward
    double r[3] = {-f[2], 0.0, f[0]};
    const double lr = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= lr;
    r[2] /= lr;
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2],
                         r[0] * f[1] - r[1] * f[0]};
    const double d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const double xc = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    const double yc = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double zc = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    // 60 degrees wide at the camera's 4:3, on the 3:2 picture.
    const double halfHeight = std::tan(30.0 * M_PI / 180.0) / (4.0 / 3.0);
    const double xn = xc / zc / (halfHeight * 1.5);
    const double yn = yc / zc / halfHeight;
    return {static_cast<int>(std::lround((xn + 1.0) * 240.0)),
            static_cast<int>(std::lround((1.0 - yn) * 160.0))};
}

//! The script writer with points projected from the game's frame, and the
//! road to a recipe's mini-game.
struct SStepsScript : test::InputScriptWriter
{
    using test::InputScriptWriter::drag;
    using test::InputScriptWriter::tap;
    void tap(long frame, SProjection at) { tap(frame, at.X, at.Y, 4); }
    void drag(long frame, SProjection from, SProjection to)
    {
        drag(frame, from.X, from.Y, to.X, to.Y);
    }
    //! From the language menu to Go in the game menu of the level's recipe.
    void road(int level, int recipe)
    {
        tap(50, 130, 86);  // English
        tap(610, 130, 102); // Career
        for (int i = 0; i < level - 1; ++i)
            swipe(700 + 60 * i, 400, 185, -300);
        tap(1000, 240, 110);                    // the level in the middle
        tap(1080, 190, 36 + 48 * (recipe - 1)); // the recipe
        tap(1160, 50, 146);                     // its mini-game
        tap(1180, 420, 290);                    // Go
    }
};

class CookgameSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of its own, as other test processes may run the same case.
        Dir = ::testing::TempDir() + "cookgame-steps-XXXXXX";
        ASSERT_NE(mkdtemp(Dir.data()), nullptr);
    }
    void TearDown() override { std::system(("rm -rf " + Dir + " " + Dir + ".txt").c_str()); }

    bool run(const SStepsScript& script, long frames)
    {
        std::ofstream(Dir + ".txt") << script.Text.str();
        const std::string command = "cd " + Dir +
                                    " && XDG_DATA_HOME=" + Dir + " LANGUAGE=xx " + COOKGAME_EXE +
                                    " --headless --frames " + std::to_string(frames) +
                                    " --input " + Dir + ".txt >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    test::PngImage shot(const std::string& name)
    {
        test::PngImage image;
        EXPECT_TRUE(image.read(Dir + "/" + name + ".png")) << name;
        return image;
    }
    //! The career's stored rank of a recipe (the career's column), -1 when
    //! the save store holds none.
    int storedRank(const std::string& recipe)
    {
        sqlite3* db = nullptr;
        int rank = -1;
        if (sqlite3_open_v2((Dir + "/cookgame/record.db").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT rankCookTour FROM recipe_BETA WHERE name = ?", -1,
                                   &query, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(query, 1, recipe.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(query) == SQLITE_ROW)
                    rank = sqlite3_column_int(query, 0);
            }
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        return rank;
    }
    static SRgb pixel(const test::PngImage& image, int x, int y)
    {
        return {image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
    }
    static ::testing::AssertionResult near(const test::PngImage& image, SProjection at, SRgb c,
                                           int tolerance = 12)
    {
        const SRgb p = pixel(image, at.X, at.Y);
        if (std::abs(p.R - c.R) <= tolerance && std::abs(p.G - c.G) <= tolerance &&
            std::abs(p.B - c.B) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << at.X << ", " << at.Y << ") is " << p.R
                                             << ", " << p.G << ", " << p.B << " not " << c.R
                                             << ", " << c.G << ", " << c.B;
    }

    std::string Dir;
};

// The sample content's colours (content/scenes/Memorize, VerticalOrder).
const SRgb Salt{235, 235, 235}, Pepper{70, 60, 50}, Oil{230, 200, 40}, Bowl{230, 60, 40},
    Spoon{150, 100, 50}, Pot{50, 80, 170}, Soup{210, 90, 50}, EmptySlot{90, 90, 90};
const SRgb Patty{110, 60, 30}, Cheese{250, 210, 40}, Lettuce{90, 180, 60}, Tomato{220, 40, 40},
    BunBottom{210, 150, 70};
// The rank shown on the score screen (content/movies/Score_done2.menu).
const SRgb Rank0{90, 90, 90}, Rank3{250, 230, 90};
const SProjection RankBox{80, 200};

} // namespace

TEST_F(CookgameSteps, MemorizePlayedRightShowsTheStepsThenFillsThePot)
{
    SStepsScript s;
    s.road(2, 5);
    s.line(1700, "tilt 0 0 -1");
    s.shot(1800, "task");
    s.tap(1820, 240, 300); // looked at: play starts
    s.shot(1840, "board");
    // Salt is shaken, Oil and the tomatoes poured: each tapped (it flies
    // over the pot), then one motion of the phone once it waits there.
    const struct
    {
        double X, Y, Z;
    } steps[] = {{-22, 8, 4}, {22, 10, 4}, {-20, -14, 1.5}};
    long frame = 1860;
    for (const auto& step : steps) {
        s.tap(frame, project(step.X, step.Y, step.Z));
        s.line(frame + 70, "tilt 0 0.6 -0.8");
        s.line(frame + 76, "tilt 0 0 -1");
        frame += 140;
    }
    s.shot(frame - 2, "poured");
    // The spoon is put up, then a swipe left to right stirs.
    s.tap(frame, project(18, -18, 1.5));
    s.swipe(frame + 50, 180, 250, 200);
    s.shot(frame + 200, "score");
    ASSERT_TRUE(run(s, frame + 210));

    // The task: a picture per step in the order of the flow, then empty slots.
    test::PngImage image = shot("task");
    const SRgb row[] = {Salt, Oil, Bowl, Spoon, EmptySlot};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(near(image, {44 + 49 * i + 22, 82}, row[i])) << "slot " << i + 1;

    // The kitchen in play: the condiments around the closed pot.
    image = shot("board");
    EXPECT_TRUE(near(image, project(-22, 8, 4), Salt));
    EXPECT_TRUE(near(image, project(-30, -8, 4), Pepper));
    EXPECT_TRUE(near(image, project(22, 10, 4), Oil));
    EXPECT_TRUE(near(image, project(-20, -14, 1.5), Bowl));
    EXPECT_TRUE(near(image, project(0, 0, 12), Pot));

    // Poured: the condiments are back at their places and the soup has risen
    // over the pot's rim. The stir, the last step, ends play: the score
    // screen shows rank 3.
    image = shot("poured");
    EXPECT_TRUE(near(image, project(-22, 8, 4), Salt));
    EXPECT_TRUE(near(image, project(22, 10, 4), Oil));
    EXPECT_TRUE(near(image, project(0, 0, 12), Soup));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
}

// The burger stacked by dragging each layer from its plate onto the bun: in
// the recipe's order, and with three layers out of it (judged bad three
// times). The demonstration veils the kitchen first.
struct SStack
{
    const char* Name;
    const char* Order[4];
    SRgb Layers[4];
    SRgb Rank;
};

class CookgameStack : public CookgameSteps, public ::testing::WithParamInterface<SStack>
{
};

TEST_P(CookgameStack, LayersLieOnTheBunInTheOrderDropped)
{
    const SStack& run_ = GetParam();
    const struct
    {
        const char* Name;
        double X, Y;
    } plates[] = {{"Patty", -22, 10}, {"Cheese", 22, 10}, {"Lettuce", -22, -10}, {"Tomato", 22, -10}};
    SStepsScript s;
    s.road(4, 3);
    s.shot(1720, "veiled");
    s.shot(2380, "plated");
    long frame = 2500;
    for (const char* name : run_.Order) {
        // The last layer ends play, so the stack is seen before it is dropped.
        if (name == run_.Order[3])
            s.shot(frame - 2, "stacked");
        for (const auto& plate : plates) {
            if (std::string(plate.Name) == name)
                s.drag(frame, project(plate.X, plate.Y, 2), project(0, 0, 12));
        }
        frame += 60;
    }
    s.shot(frame + 60, "score");
    ASSERT_TRUE(run(s, frame + 70));

    // Under the veil the kitchen shows 0.3 of its colour; the game's own
    // objects are not veiled.
    const test::PngImage veiled = shot("veiled");
    const test::PngImage plated = shot("plated");
    const SRgb wall = pixel(plated, 240, 20);
    EXPECT_TRUE(near(veiled, {240, 20}, {wall.R * 3 / 10, wall.G * 3 / 10, wall.B * 3 / 10}, 6));
    EXPECT_TRUE(near(veiled, project(0, -4.5, 3), BunBottom));
    EXPECT_TRUE(near(plated, project(-22, 10, 2), Patty));
    EXPECT_TRUE(near(plated, project(22, -10, 2), Tomato));

    // The stack from the bottom: the bun, then the layers 2 cm each; then
    // the score screen with the rank.
    const test::PngImage image = shot("stacked");
    EXPECT_TRUE(near(image, project(0, -4.5, 3), BunBottom));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(image, project(0, -4.5, 5 + 2 * i), run_.Layers[i])) << "layer " << i;
    EXPECT_TRUE(near(shot("score"), RankBox, run_.Rank));
}

INSTANTIATE_TEST_SUITE_P(
    Burger, CookgameStack,
    ::testing::Values(SStack{"InOrder",
                             {"Patty", "Cheese", "Lettuce", "Tomato"},
                             {Patty, Cheese, Lettuce, Tomato},
                             Rank3},
                      SStack{"ThreeWrong",
                             {"Cheese", "Lettuce", "Patty", "Tomato"},
                             {Cheese, Lettuce, Patty, Tomato},
                             Rank0}),
    [](const ::testing::TestParamInfo<SStack>& info) { return std::string(info.param.Name); });

namespace
{

//! A point of the station "WorkTop" (y up, in cm) seen by
//! "C_WorkTopNear-camera" once the intro has brought it in.
SProjection projectNear(double x, double y, double z)
{
    const double station[3] = {-30.0, 92.0, -62.0};
    const double eye[3] = {-30.0, 140.0, -20.0};
    const double p[3] = {station[0] + x, station[1] + y, station[2] + z};
    const double d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    // Looking along (0, -48, -42): right is +x.
    const double lf = std::sqrt(48.0 * 48.0 + 42.0 * 42.0);
    const double f[3] = {0.0, -48.0 / lf, -42.0 / lf};
    const double u[3] = {0.0, -f[2], f[1]};
    const double xc = d[0];
    const double yc = d[1] * u[1] + d[2] * u[2];
    const double zc = d[1] * f[1] + d[2] * f[2];
    const double halfHeight = std::tan(30.0 * M_PI / 180.0) / (4.0 / 3.0);
    return {static_cast<int>(std::lround((xc / zc / (halfHeight * 1.5) + 1.0) * 240.0)),
            static_cast<int>(std::lround((1.0 - yc / zc / halfHeight) * 160.0))};
}

// content/scenes/EggBreak/Egg.scene: the small bowl, the big bowl and the
// swing circle (centre 6, -2 on the board, radius 10, the far half).
const SRgb SmallBowl{60, 110, 200}, BigBowl{240, 150, 40};
SProjection onSwingCircle(double angle)
{
    return projectNear(6.0 + 10.0 * std::cos(angle), 0.0, -2.0 - 10.0 * std::sin(angle));
}

} // namespace

// Meringue (Level_1): five eggs, each tapped out of the small bowl, swung
// back to a full backswing and struck at the big bowl's rim, then opened
// with two fingers spread: five GREATs and rank 3.
TEST_F(CookgameSteps, EggsOpenedAtTheFirstContactRankThree)
{
    SStepsScript s;
    s.road(1, 3);
    long frame = 1720;
    s.shot(frame - 2, "board");
    for (int egg = 0; egg < 5; ++egg) {
        s.tap(frame, projectNear(-14, 3, 2));
        const SProjection back = onSwingCircle(1.80), rim = onSwingCircle(2.5);
        s.touch(frame + 30, "began", back.X, back.Y);
        for (int i = 1; i < 5; ++i)
            s.touch(frame + 30 + i, "moved", back.X, back.Y);
        s.touch(frame + 35, "moved", rim.X, rim.Y);
        s.touch(frame + 37, "ended", rim.X, rim.Y);
        const SProjection bowl = projectNear(-1, 5, -8);
        const long open = frame + 70;
        s.line(open, "touch 1 began " + std::to_string(bowl.X - 10) + " " + std::to_string(bowl.Y));
        s.line(open, "touch 2 began " + std::to_string(bowl.X + 10) + " " + std::to_string(bowl.Y));
        for (int i = 1; i <= 4; ++i) {
            s.line(open + i, "touch 1 moved " + std::to_string(bowl.X - 10 - 5 * i) + " " +
                                 std::to_string(bowl.Y));
            s.line(open + i, "touch 2 moved " + std::to_string(bowl.X + 10 + 5 * i) + " " +
                                 std::to_string(bowl.Y));
        }
        s.line(open + 6,
               "touch 1 ended " + std::to_string(bowl.X - 30) + " " + std::to_string(bowl.Y));
        s.line(open + 6,
               "touch 2 ended " + std::to_string(bowl.X + 30) + " " + std::to_string(bowl.Y));
        frame += 130;
    }
    s.shot(frame + 100, "score");
    ASSERT_TRUE(run(s, frame + 110));

    const test::PngImage image = shot("board");
    EXPECT_TRUE(near(image, projectNear(-14, 1.5, 7.5), SmallBowl)); // its front, below the glow
    EXPECT_TRUE(near(image, projectNear(-1, 5, -6), BigBowl));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedRank("Meringue"), 3);
}

// Smoothie (Level_1): the blender stands on the board (its station turned
// z up); a downward swipe over it drops the food in and puts the lid on.
TEST_F(CookgameSteps, MixingStartsAndASwipeDownDropsTheFood)
{
    SStepsScript s;
    s.road(1, 4);
    s.shot(1716, "waiting");
    s.touch(1720, "began", 240, 90);
    for (int i = 1; i <= 6; ++i)
        s.touch(1720 + i, "moved", 240, 90 + 25 * i);
    s.touch(1727, "ended", 240, 240);
    s.shot(1800, "dropped");
    ASSERT_TRUE(run(s, 1802));

    // content/scenes/Mixing/Blender.scene: the base, and the lid once the
    // food is in.
    const SRgb Base{60, 60, 70}, Lid{40, 40, 40};
    EXPECT_TRUE(near(shot("waiting"), project(0, -8, 3), Base));
    const test::PngImage image = shot("dropped");
    EXPECT_TRUE(near(image, project(0, -8, 3), Base));
    EXPECT_TRUE(near(image, project(0, 0, 27.5), Lid));
    EXPECT_FALSE(near(shot("waiting"), project(0, 0, 27.5), Lid));
}
