/*
 * Plays movies that hold a morph shape and checks how its start and end outlines and styles are
 * blended at a ratio, in drawn pixels and in the definition's own fields. MorphOnScreen reads
 * pixels, while Morph fetches the definition of character 1 and displays it through a placed
 * instance. Instances share that definition, and display() leaves the blend for the instance's
 * ratio in its paths, styles and bound. So a test calls show() first and then reads the fields,
 * which describe the last ratio shown.
 */
#include "swf/movie/morph2_character_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/sprite_instance.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MorphShape.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/PlaceObject.h"

using namespace swfplayer;
using test::SPixel;
using tools::swf::MorphShape;
using tools::swf::MovieWriter;
using tools::swf::PlaceObject;
using tools::swf::Rect;

namespace
{

const SPixel MorphRed{255, 0, 0, 255};
const SPixel MorphBlue{0, 0, 255, 255};

//! A red square of 0..100 px turning into a blue one of 100..200 px.
MorphShape squares(uint16_t tagType = 46)
{
    MorphShape m(tagType);
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    // Coordinates are twips, 20 to the pixel, so 2000 is 100 px, in the order x min, x max, y min,
    // y max. The fill is set on the start outline alone; the end outline supplies positions.
    m.Start.setFill0(f).rectangle({0, 2000, 0, 2000});
    m.End.rectangle({2000, 4000, 2000, 4000});
    return m;
}

//! The morph placed at depth 1 as "a" with the ratio, and at depth 2 as "b"
//! with the second ratio when given.
MovieWriter placed(const MorphShape& m, uint16_t ratio, int second = -1)
{
    MovieWriter movie(Rect::pixels(320, 480));
    const uint16_t id = movie.defineMorphShape(m);
    auto place = [&](uint16_t depth, uint16_t r, const char* name) {
        PlaceObject p;
        p.Depth = depth;
        p.CharacterId = id;
        // The ratio is 16 bits wide: 0 is the start, 65535 the end and 32768 about half way.
        p.Ratio = r;
        p.Name = std::string(name);
        movie.place(p);
    };
    place(1, ratio, "a");
    if (second >= 0)
        place(2, static_cast<uint16_t>(second), "b");
    movie.showFrame();
    return movie;
}

class MorphOnScreen : public test::MovieDrawTest
{
};

class Morph : public ::testing::Test, protected test::MovieRunner
{
protected:
    //! Plays the movie and answers the morph of character id 1.
    morph2_character_def* load(const MovieWriter& movie)
    {
        play(movie.bytes());
        movie_definition* def = Movie->get_root_movie()->get_movie_definition();
        // The writer gives the first character it defines id 1, so the movie must define its morph
        // before anything else; the casts do not check the kind.
        character_def* ch = static_cast<movie_definition_sub*>(def)->get_character_def(1);
        return static_cast<morph2_character_def*>(ch);
    }
    character* instance(const char* name)
    {
        return static_cast<sprite_instance*>(Movie->get_root_movie())
            ->get_display_list()
            .get_character_by_name(name);
    }
    //! Draws the instance at the ratio.
    void show(morph2_character_def* morph, float ratio, const char* name = "a")
    {
        character* ch = instance(name);
        ASSERT_NE(ch, nullptr);
        // The ratio stays on the instance, and a later Movie->display() draws it at this value
        // again.
        ch->set_ratio(ratio);
        morph->display(ch);
    }
    test::RecordingRenderHandler Handler;
};

} // namespace

TEST_F(MorphOnScreen, RatiosZeroAndOneShowTheStartAndTheEnd)
{
    ASSERT_NE(show(placed(squares(), 0).bytes()), nullptr);
    EXPECT_EQ(readPixel(50, 50), MorphRed);
    EXPECT_EQ(readPixel(150, 150), Background);

    ASSERT_NE(show(placed(squares(84), 65535).bytes()), nullptr);
    EXPECT_EQ(readPixel(150, 150), MorphBlue);
    EXPECT_EQ(readPixel(50, 50), Background);

    ASSERT_NE(show(placed(squares(), 32768).bytes()), nullptr);
    const SPixel half = readPixel(100, 100); // 50..150 px, between the colours
    EXPECT_NEAR(half.R, 128, 2);
    EXPECT_NEAR(half.B, 128, 2);
    // Inside the start square but outside the half-way one, so the outline has moved and not just
    // the colour.
    EXPECT_EQ(readPixel(40, 40), Background);
}

TEST_F(Morph, EndpointsTakeTheStartAndEndStyles)
{
    MorphShape m = squares();
    // No path uses this line style; its blended width and colour are what is checked. The middle
    // of 20 and 61 is 40.5, where rounding gives 41 and cutting off would give 40.
    m.lineStyle(20, {0, 255, 0}, 61, {0, 0, 0, 0});
    morph2_character_def* morph = load(placed(m, 0));
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(1, morph->fill_styles.size());
    ASSERT_EQ(1, morph->line_styles.size());

    show(morph, 0);
    EXPECT_EQ(rgba(255, 0, 0, 255), morph->fill_styles[0].color);
    EXPECT_EQ(20, morph->line_styles[0].width);
    EXPECT_FLOAT_EQ(0, morph->paths[0].ax);

    show(morph, 1);
    EXPECT_EQ(rgba(0, 0, 255, 255), morph->fill_styles[0].color);
    EXPECT_EQ(61, morph->line_styles[0].width);
    EXPECT_EQ(rgba(0, 0, 0, 0), morph->line_styles[0].color);
    EXPECT_FLOAT_EQ(2000, morph->paths[0].ax);
    // Whichever way round the rectangle is drawn, its second edge ends at the far corner, (4000,
    // 4000).
    EXPECT_FLOAT_EQ(4000, morph->paths[0].edges[1].ay);
    EXPECT_FLOAT_EQ(2000, morph->bound.x_min);

    show(morph, 0.5f);
    EXPECT_EQ(41, morph->line_styles[0].width) << "20 + 20.5, rounded";
}

// The counts fit one set of meshes, kept for the ratio drawn last: repeating that ratio reuses the
// set, and another ratio replaces it.
TEST_F(Morph, MeshSetsAreBuiltOncePerRatio)
{
    morph2_character_def* morph = load(placed(squares(), 0, 65535));
    ASSERT_NE(morph, nullptr);
    Movie->display();
    const int first = morph->get_mesh_builds();
    EXPECT_EQ(2, first) << "two instances at two ratios";
    show(morph, 0.25f);
    show(morph, 0.25f);
    EXPECT_EQ(first + 1, morph->get_mesh_builds());
    Movie->display(); // "a" is still at 0.25, "b" at 1
    Movie->display();
    // After the two show() calls the set is for 0.25. The first display reuses it for "a" and
    // builds for "b"; the second builds for both. That is 1 + 1 + 2 = 4 above first.
    EXPECT_EQ(first + 4, morph->get_mesh_builds()) << "the instances rebuild in turn";
}

TEST_F(Morph, EndOutlineIsOneRunOfEdges)
{
    // Two start paths of three edges against one end path of six.
    MorphShape m;
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    m.Start.setFill0(f).moveTo(0, 0).lineTo(100, 0).lineTo(100, 100).lineTo(0, 100);
    m.Start.moveTo(1000, 0).lineTo(1100, 0).lineTo(1100, 100).lineTo(1000, 100);
    // End edges are numbered through the whole outline. The first start path takes the first
    // three, (200, 1000), (200, 1200) and (0, 1200), and the second goes on with the fourth.
    m.End.moveTo(0, 1000).lineTo(200, 1000).lineTo(200, 1200).lineTo(0, 1200);
    m.End.lineTo(0, 1400).lineTo(200, 1400).lineTo(200, 1600);
    morph2_character_def* morph = load(placed(m, 0));
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(2, morph->paths.size());
    show(morph, 0.5f);
    // The path starts at (1000, 0) and the end path at (0, 1000), so half way is (500, 500).
    EXPECT_FLOAT_EQ(500, morph->paths[1].ax) << "towards the only end path's start";
    EXPECT_FLOAT_EQ(500, morph->paths[1].ay);
    // Its first edge meets the end outline's fourth: (0, 1400).
    EXPECT_FLOAT_EQ(550, morph->paths[1].edges[0].ax);
    EXPECT_FLOAT_EQ(700, morph->paths[1].edges[0].ay);
}

TEST_F(Morph, ShortEndOutlineKeepsTheStartValues)
{
    MorphShape m;
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    m.Start.setFill0(f).moveTo(0, 0).lineTo(100, 0).lineTo(100, 100);
    m.Start.moveTo(1000, 0).lineTo(1100, 0);
    m.End.moveTo(0, 1000).lineTo(200, 1000);
    morph2_character_def* morph = load(placed(m, 0));
    ASSERT_NE(morph, nullptr);
    show(morph, 1);
    EXPECT_FLOAT_EQ(200, morph->paths[0].edges[0].ax);
    EXPECT_FLOAT_EQ(100, morph->paths[0].edges[1].ax) << "past the end outline";
    // The single end edge went to the first path, so this path has none left and keeps its own
    // start point too, where the test above moved it towards the end path.
    EXPECT_FLOAT_EQ(1000, morph->paths[1].ax);
    EXPECT_FLOAT_EQ(1100, morph->paths[1].edges[0].ax);
}

TEST_F(Morph, FillSidesAreExchanged)
{
    MorphShape m;
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    // Fill indices count from 1 and 0 means no fill. The loaded path carries the tag's side 0
    // value in fill1 and its side 1 value in fill0.
    m.Start.setFill0(f).setFill1(0).rectangle({0, 100, 0, 100});
    m.End.rectangle({0, 200, 0, 200});
    morph2_character_def* morph = load(placed(m, 0));
    ASSERT_NE(morph, nullptr);
    show(morph, 0);
    EXPECT_EQ(0, morph->paths[0].fill0);
    EXPECT_EQ(1, morph->paths[0].fill1);
}

TEST_F(Morph, FillKindsReadTheirFieldsAndNothingMore)
{
    struct Case
    {
        const char* Name;
        MorphShape::Fill Fill;
        int Gradients;
    };
    std::vector<Case> cases;
    MorphShape::Fill gradient;
    gradient.Type = 0x12;
    for (int i = 0; i < 0x12; ++i)
        gradient.Stops.push_back({{uint8_t(i * 14), {255, 0, 0}}, {uint8_t(i * 14), {0, 255, 0}}});
    cases.push_back({"radial gradient of 0x12 records", gradient, 0x12});
    for (uint8_t type : {0x40, 0x41, 0x42, 0x43}) {
        MorphShape::Fill bitmap;
        bitmap.Type = type;
        bitmap.BitmapId = 7;
        bitmap.StartMatrix = tools::swf::Matrix::scale(20, 20);
        bitmap.EndMatrix = tools::swf::Matrix::scale(40, 40, 100, 0);
        cases.push_back({"bitmap", bitmap, 0});
    }
    for (const Case& c : cases) {
        MorphShape m;
        const int f = m.fill(c.Fill);
        // The line styles follow the fill in the tag. A fill read one byte short or long would
        // shift them, so the width and colour checks below also show that the fill's length was
        // right.
        m.lineStyle(40, {1, 2, 3}, 60, {4, 5, 6});
        m.Start.setFill0(f).setLine(1).rectangle({0, 100, 0, 100});
        m.End.rectangle({0, 200, 0, 200});
        morph2_character_def* morph = load(placed(m, 0));
        ASSERT_NE(morph, nullptr) << c.Name;
        EXPECT_EQ(c.Fill.Type, morph->get_start()->fill_styles[0].type) << c.Name;
        EXPECT_EQ(c.Gradients, morph->get_end()->fill_styles[0].gradients.size()) << c.Name;
        ASSERT_EQ(1, morph->get_end()->line_styles.size()) << c.Name;
        EXPECT_EQ(60, morph->get_end()->line_styles[0].width) << c.Name;
        EXPECT_EQ(rgba(4, 5, 6, 255), morph->get_end()->line_styles[0].color) << c.Name;
        ASSERT_EQ(1, morph->paths.size()) << c.Name;
        EXPECT_EQ(4, morph->paths[0].edges.size()) << c.Name;
        // The text after << is evaluated on failure alone, when the log has a front entry to show.
        EXPECT_TRUE(Files.log().empty()) << c.Name << ": " << Files.log().front();
    }
}

TEST_F(Morph, LinesWithAFillAreOpaqueWhite)
{
    MorphShape m(84);
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    MorphShape::Line line;
    line.StartWidth = 20;
    line.EndWidth = 40;
    line.StartColor = {1, 2, 3, 4};
    line.Join = 2;
    // With a fill style on the line, StartColor does not reach the definition: the colour read
    // back is opaque white at both ratios.
    line.FillStyle = MorphShape::Fill();
    m.line(line);
    m.Start.setFill0(f).setLine(1).rectangle({0, 100, 0, 100});
    m.End.rectangle({0, 200, 0, 200});
    morph2_character_def* morph = load(placed(m, 0));
    ASSERT_NE(morph, nullptr);
    for (float t : {0.0f, 1.0f}) {
        show(morph, t);
        EXPECT_EQ(rgba(255, 255, 255, 255), morph->line_styles[0].color) << t;
    }
    EXPECT_EQ(40, morph->line_styles[0].width);
    EXPECT_EQ(4, morph->paths[0].edges.size());
}

TEST_F(Morph, CountsBeyondTheTagStopTheReading)
{
    MorphShape m = squares();
    tools::swf::BitWriter body;
    body.u16(1);
    m.write(body);
    std::vector<uint8_t> bytes = body.take();
    // The fill count sits after the id, two one-square bounds and the offset.
    tools::swf::BitWriter probe;
    // Bounds are packed to the bits their values need, so their length is measured by writing the
    // same two rectangles.
    probe.rect(m.Start.bounds()).rect(m.End.bounds());
    const size_t at = 2 + probe.size() + 4;
    ASSERT_EQ(1, bytes[at]);
    // In the tag format 0xFF announces a 16-bit count, low byte first: 0xFF, 0x7F is 0x7FFF, the
    // 32767 of the log message.
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFF;
    bytes[at + 2] = 0x7F;
    MovieWriter movie;
    movie.tag(tools::swf::ET_DEFINE_MORPH_SHAPE, bytes);
    // Uses up id 1, which the raw tag body carries, so the writer does not hand it out again.
    movie.reserveId();
    movie.place(1, 1, {}, "a").showFrame();
    morph2_character_def* morph = load(movie);
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(1,
              Files.logged("morph2_character_def::read: 32767 fill styles do not fit the tag\n"));
    EXPECT_EQ(0, morph->paths.size());
    show(morph, 0.5f);
}

TEST_F(Morph, NoScaleOrNoParentBuildsNothing)
{
    morph2_character_def* morph = load(placed(squares(), 0));
    ASSERT_NE(morph, nullptr);
    character* ch = instance("a");
    matrix flat;
    flat.m[0][0] = flat.m[1][1] = 0;
    ch->set_matrix(flat);
    morph->display(ch);
    morph->display(ch);
    // Zero covers the loading too: play() builds no meshes by itself, and with a zero scale
    // neither does display().
    EXPECT_EQ(0, morph->get_mesh_builds());

    smart_ptr<character> orphan = morph->create_character_instance(nullptr, 1);
    morph->display(orphan.get_ptr());
    EXPECT_EQ(0, morph->get_mesh_builds());
}
