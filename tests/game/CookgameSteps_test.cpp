// The ordered-steps games played as a person would: cookgame headless with a
// save folder that has seen every tutorial, the menus' road to the game menu
// of Tomato Soup (Level_2) or Burger (Level_4), Go, then taps, tilts, swipes
// and drags on the objects' projected centres, and screenshots whose pixels
// are checked against the sample content's colours.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/CookgameRun.h"

namespace
{

using SRgb = test::SRgb;
using SProjection = test::SScreenPoint;

SProjection project(double x, double y, double z)
{
    return test::projectOnWorkTopZ(x, y, z);
}

//! The road script with points projected from the game's frame.
struct SStepsScript : test::RoadScript
{
    //! The score screen's OK pressed with a second finger on empty space,
    //! both pressed and lifted in the same frames.
    void okBesideAStrayFinger(long frame)
    {
        touch(frame, "began", 240, 262);
        line(frame, "touch 2 began 100 60");
        touch(frame + 10, "ended", 240, 262);
        line(frame + 10, "touch 2 ended 100 60");
    }
};

class CookgameSteps : public test::CookgameRun
{
protected:
    //! Its roads start on a save that has seen every tutorial.
    CookgameSteps() { TutorialsSeen = true; }

    bool run(const SStepsScript& script, long frames)
    {
        return CookgameRun::run(COOKGAME_EXE, script, frames);
    }
    //! The recipe's career rank as the save store keeps it; -1 without one.
    int storedRank(const char* recipe) const
    {
        sqlite3* db = nullptr;
        int rank = -1;
        const std::string path = Dir + "/cookgame/record.db";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // The recipe table is named after the application's version.
            sqlite3_stmt* table = nullptr;
            std::string name;
            if (sqlite3_prepare_v2(db,
                                   "select name from sqlite_master where type = 'table' and "
                                   "name like 'recipe\\_%' escape '\\';",
                                   -1, &table, nullptr) == SQLITE_OK &&
                sqlite3_step(table) == SQLITE_ROW)
                name = reinterpret_cast<const char*>(sqlite3_column_text(table, 0));
            sqlite3_finalize(table);
            sqlite3_stmt* query = nullptr;
            const std::string sql = "select rankCookTour from \"" + name + "\" where name = ?;";
            if (!name.empty() &&
                sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(query, 1, recipe, -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_step(query) == SQLITE_ROW)
                rank = sqlite3_column_int(query, 0);
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        return rank;
    }
};

// The sample content's colours (content/scenes/Memorize, VerticalOrder).
const SRgb Salt{235, 235, 235}, Pepper{70, 60, 50}, Oil{230, 200, 40}, Bowl{230, 60, 40},
    Spoon{150, 100, 50}, Pot{50, 80, 170}, Soup{210, 90, 50}, EmptySlot{90, 90, 90};
const SRgb Patty{110, 60, 30}, Cheese{250, 210, 40}, Lettuce{90, 180, 60}, Tomato{220, 40, 40},
    BunBottom{210, 150, 70};
// The apple slices (120, 200, 60) are seen from above, their tops lit by
// the kitchen's ambient light alone.
const SRgb AppleTop{52, 86, 28}, Shadow{90, 90, 90}, Cross{230, 30, 30};
using test::Rank0;
using test::Rank3;
using test::RankBox;
// The end banner beside it: time up.
const SRgb TimeUp{140, 110, 30};
const SProjection EndBanner{400, 200}; // right of the banner's words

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
    // Level_2 to its end: the game menu, a GREAT in play, the final result.
    s.shot(1170, "menu");
    s.shot(1960, "badge");
    s.tap(frame + 220, 240, 262); // OK
    s.shot(frame + 490, "result");
    ASSERT_TRUE(run(s, frame + 500));
    EXPECT_TRUE(near(shot("menu"), test::RecipeIconAt,
                     test::paintedPixel("Recipe_TomatoSoup.tga", 32, 32)));
    EXPECT_TRUE(near(shot("badge"), test::BadgeStrip, test::GreatBadge));
    EXPECT_TRUE(near(shot("result"), test::ResultRankBox, Rank3));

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
    EXPECT_EQ(storedRank("TomatoSoup"), 3);
}

TEST_F(CookgameSteps, MemorizePlayedWrongRunsOutOfTimeWithRankZero)
{
    SStepsScript s;
    s.road(2, 5);
    s.line(1700, "tilt 0 0 -1");
    s.tap(1820, 240, 300); // looked at: play starts
    // The pepper, which the recipe does not ask for, shaken over the pot:
    // judged wrong. Nothing more is done until the minute is over.
    s.tap(1860, project(-30, -8, 4));
    s.line(1930, "tilt 0 0.6 -0.8");
    s.line(1936, "tilt 0 0 -1");
    s.shot(1990, "wrong");
    const long end = 1830 + 60 * 60 + 150;
    s.shot(end, "score");
    // OK answers its own finger beside a stray one, and the final result
    // asks whether to try the failed recipe again.
    s.okBesideAStrayFinger(end + 20);
    s.shot(end + 300, "result");
    ASSERT_TRUE(run(s, end + 310));

    // The pepper is back at its place; the soup has not risen.
    const test::PngImage image = shot("wrong");
    EXPECT_TRUE(near(image, project(-30, -8, 4), Pepper));
    EXPECT_TRUE(near(image, project(0, 0, 12), Pot));
    const test::PngImage score = shot("score");
    EXPECT_TRUE(near(score, RankBox, Rank0));
    EXPECT_TRUE(near(score, EndBanner, TimeUp));
    EXPECT_EQ(storedRank("TomatoSoup"), 0);
    const test::PngImage result = shot("result");
    EXPECT_FALSE(near(result, EndBanner, TimeUp)) << "the score screen is gone";
    EXPECT_TRUE(near(result, {155, 222}, {65, 130, 65})) << "the final result asks to try again";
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
    int StoredRank;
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
    } plates[] = {
        {"Patty", -22, 10}, {"Cheese", 22, 10}, {"Lettuce", -22, -10}, {"Tomato", 22, -10}};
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
    EXPECT_EQ(storedRank("Burger"), run_.StoredRank);
    // The kitchen has every clip the game plays ("move" after the
    // demonstration).
    EXPECT_EQ(outputLine("has no clip"), "");
}

INSTANTIATE_TEST_SUITE_P(Burger, CookgameStack,
                         ::testing::Values(SStack{"InOrder",
                                                  {"Patty", "Cheese", "Lettuce", "Tomato"},
                                                  {Patty, Cheese, Lettuce, Tomato},
                                                  Rank3,
                                                  3},
                                           SStack{"ThreeWrong",
                                                  {"Cheese", "Lettuce", "Patty", "Tomato"},
                                                  {Cheese, Lettuce, Patty, Tomato},
                                                  Rank0,
                                                  0}),
                         [](const ::testing::TestParamInfo<SStack>& info) {
                             return std::string(info.param.Name);
                         });

// The apple pie filled by carrying slices from the bowl onto the pie: four
// apart fill it (each judged great, the cream moves onto it, rank 3); two
// dropped beside it and nothing more leave it empty until the minute is
// over (rank 0, time up).
namespace
{

//! Takes a slice from the apple bowl, carries it to (x, y) and lifts the
//! finger there; with drop, a short touch on it then lets it fall.
long carrySlice(SStepsScript& s, long frame, double x, double y, bool drop,
                const char* carrying = nullptr)
{
    s.tap(frame, project(-35, 0, 1.5));
    // It rises for half a second, then follows the finger on its top.
    s.touch(frame + 45, "began", project(x, y, 5).X, project(x, y, 5).Y);
    if (carrying)
        s.shot(frame + 48, carrying);
    s.touch(frame + 50, "ended", project(x, y, 5).X, project(x, y, 5).Y);
    if (drop)
        s.tap(frame + 75, project(x, y, 4.5));
    return frame + 120;
}

} // namespace

TEST_F(CookgameSteps, ApplePieFilledWithFourSlicesApartRanksThree)
{
    SStepsScript s;
    s.road(4, 4);
    const double spots[4][2] = {{-4, -4}, {4, -4}, {-4, 4}, {4, 4}};
    long frame = 1900;
    for (int i = 0; i < 4; ++i)
        frame = carrySlice(s, frame, spots[i][0], spots[i][1], true, i == 0 ? "carrying" : nullptr);
    s.shot(frame + 30, "filled");
    s.shot(frame + 250, "score");
    ASSERT_TRUE(run(s, frame + 260));

    // Carried: the red cross above the slice, its shadow on the pie.
    test::PngImage image = shot("carrying");
    EXPECT_TRUE(near(image, project(-4, -4, 5), AppleTop));
    EXPECT_TRUE(near(image, project(-4, -4, 6.15), Cross));
    EXPECT_TRUE(near(image, project(-4 + 3.2, -4, 2.05), Shadow));
    image = shot("filled");
    for (const auto& spot : spots)
        EXPECT_TRUE(near(image, project(spot[0], spot[1], 3), AppleTop))
            << spot[0] << ", " << spot[1];
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedRank("ApplePie"), 3);
}

TEST_F(CookgameSteps, ApplePieWithSlicesBesideItRunsOutOfTimeWithRankZero)
{
    SStepsScript s;
    s.road(4, 4);
    long frame = 1900;
    frame = carrySlice(s, frame, 22, 8, false);
    frame = carrySlice(s, frame, 22, -8, false);
    s.shot(frame, "missed");
    const long end = 1830 + 60 * 60 + 150;
    s.shot(end, "score");
    // OK answers its own finger beside a stray one, and the final result
    // asks whether to try the failed recipe again.
    s.okBesideAStrayFinger(end + 20);
    s.shot(end + 300, "result");
    ASSERT_TRUE(run(s, end + 310));

    // The missed slices are gone.
    const test::PngImage image = shot("missed");
    EXPECT_FALSE(near(image, project(22, 8, 1), AppleTop));
    EXPECT_FALSE(near(image, project(22, -8, 1), AppleTop));
    const test::PngImage score = shot("score");
    EXPECT_TRUE(near(score, RankBox, Rank0));
    EXPECT_TRUE(near(score, EndBanner, TimeUp));
    EXPECT_EQ(storedRank("ApplePie"), 0);
}

// The lemonade poured glass by glass: the jug lifted, each glass filled by a
// tilt held until its line, tilted back and swiped away while the next flies
// in. Three to the line are judged great (rank 3); one run over and one left
// low are two bad (rank 0).
namespace
{

// The sample lemonade's colours (content/scenes/Pouring), drawn unlit.
const SRgb GlassBody{200, 230, 240}, Lemon{250, 230, 60}, Line{40, 40, 40};

//! Pours into the glass at the origin: a sudden tilt starts the stream,
//! held for `held` frames it fills the glass, tilted back it stops; a swipe
//! to the left sends the glass away. Returns the frame the next glass has
//! arrived by.
long pourGlass(SStepsScript& s, long frame, long held, const char* streaming = nullptr,
               const char* poured = nullptr)
{
    s.line(frame, "tilt 0 0.5 -0.8");
    if (streaming)
        s.shot(frame + 25, streaming);
    s.line(frame + held, "tilt 0 -1 -0.8");
    if (poured)
        s.shot(frame + held + 12, poured);
    s.swipe(frame + held + 40, 330, 160, -200);
    return frame + held + 120;
}

} // namespace

TEST_F(CookgameSteps, LemonadePouredToTheLineInThreeGlassesRanksThree)
{
    SStepsScript s;
    s.road(4, 5);
    s.line(1700, "tilt 0 0 -1");
    s.shot(1880, "waiting");
    s.tap(1900, project(12, 0, 4)); // the jug
    long frame = 1960;
    frame = pourGlass(s, frame, 58, "stream", "poured");
    frame = pourGlass(s, frame, 58);
    frame = pourGlass(s, frame, 58);
    s.shot(frame + 200, "score");
    ASSERT_TRUE(run(s, frame + 210));

    // The glasses waiting behind the first, nothing in it yet.
    test::PngImage image = shot("waiting");
    EXPECT_TRUE(near(image, project(-16, 14, 4), GlassBody));
    EXPECT_TRUE(near(image, project(-28, 14, 4), GlassBody));
    EXPECT_TRUE(near(image, project(0, -3, 2), GlassBody));
    // The stream falling into it from the lifted jug.
    EXPECT_TRUE(near(shot("stream"), project(0, 0, 16), Lemon));
    // Poured: lemonade up to the line, the glass's own colour above it.
    image = shot("poured");
    EXPECT_TRUE(near(image, project(0, -3, 2), Lemon));
    EXPECT_TRUE(near(image, project(0, -3, 4), Lemon));
    EXPECT_TRUE(near(image, project(0, -3, 7.5), GlassBody));
    // The swipe hint: a small orange arrow lying on the board before the
    // full glass (content/scenes/Interface_item_3D/Arrows/Arr_r_to_l), the
    // glasses behind clear of it.
    const test::SScreenPoint from = project(-10, -10, 3), to = project(12, -10, 3);
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const SRgb p = pixel(image, x, y);
            if (!(p.R > 200 && p.G > 50 && p.G < 130 && p.B < 90))
                continue;
            const bool before = x >= from.X - 6 && x <= to.X + 6 && std::abs(y - from.Y) <= 12;
            ++(before ? inside : outside);
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_LT(inside, 1200) << "small";
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(near(image, project(-16, 14, 4), GlassBody));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank3));
    EXPECT_EQ(storedRank("Lemonade"), 3);
}

TEST_F(CookgameSteps, LemonadeRunOverAndLeftLowRanksZero)
{
    SStepsScript s;
    s.road(4, 5);
    s.line(1700, "tilt 0 0 -1");
    s.tap(1900, project(12, 0, 4));
    long frame = 1960;
    // Held past the brim: it runs over, bubbles, and the pour ends itself.
    frame = pourGlass(s, frame, 150, nullptr, "overflow");
    frame = pourGlass(s, frame, 20);
    frame = pourGlass(s, frame, 58);
    s.shot(frame + 200, "score");
    ASSERT_TRUE(run(s, frame + 210));

    EXPECT_TRUE(near(shot("overflow"), project(0, -3, 7.5), Lemon));
    EXPECT_TRUE(near(shot("score"), RankBox, Rank0));
    EXPECT_EQ(storedRank("Lemonade"), 0);
}
