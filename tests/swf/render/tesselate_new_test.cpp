/*
 * Drives the tessellator's free functions and compares what they report with exact lines of text.
 * The functions hold the open shape between calls, so a test opens it with begin_shape, feeds
 * paths and closes it with end_shape. RecordingAccepter turns each callback into a string, so that
 * order, style, counts and points are checked by one comparison. The last test goes through
 * shape_character_def, which feeds the tessellator from its own list of paths.
 */
#include "swf/render/tesselate_new.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "swf/movie/shape_character_def.h"

using namespace swfplayer;

namespace
{

//! Writes one line per call it receives.
class RecordingAccepter : public tesselate_new::mesh_accepter
{
public:
    void begin_triangles(int style, int count) override
    {
        Calls.push_back("begin " + std::to_string(style) + " " + std::to_string(count));
    }
    void accept_triangles(const point* points, int count) override
    {
        Calls.push_back("triangles " + text(points, count));
        Points += count;
    }
    void end_triangles() override { Calls.push_back("end"); }
    void accept_line_strip(int style, const point* points, int count) override
    {
        Calls.push_back("line " + std::to_string(style) + " " + text(points, count));
    }
    void finish_shape() override { Calls.push_back("finish"); }

    static std::string text(const point* points, int count)
    {
        // A stream prints whole floats without a decimal point, so a corner reads 10,0 in the
        // expected strings.
        std::ostringstream out;
        for (int i = 0; i < count; ++i)
            out << (i ? " " : "") << points[i].x << "," << points[i].y;
        return out.str();
    }

    std::vector<std::string> Calls;
    int Points = 0;
};

// The start pair is read without a check, so a path needs at least two floats. A side or line of
// -1 stands for no style there.
struct Path
{
    int Left, Right, Line;
    std::vector<float> Points; // x, y pairs; the first is the start
};

std::vector<std::string> tessellate(const std::vector<Path>& paths, float tolerance = 1)
{
    RecordingAccepter a;
    tesselate_new::begin_shape(&a, tolerance);
    for (const Path& p : paths) {
        tesselate_new::begin_path(p.Left, p.Right, p.Line, p.Points[0], p.Points[1]);
        // The control point equals the end point, which makes each curve a straight line that is
        // reported with no points between. A lone trailing number is left out by the i + 1 test.
        for (size_t i = 2; i + 1 < p.Points.size(); i += 2)
            tesselate_new::add_curve_segment(p.Points[i], p.Points[i + 1], p.Points[i],
                                             p.Points[i + 1]);
        tesselate_new::end_path();
    }
    tesselate_new::end_shape();
    return a.Calls;
}

} // namespace

TEST(PathTessellator, ShapesBecomeLoopsAndTriangles)
{
    struct Case
    {
        const char* Name;
        std::vector<Path> Paths;
        std::vector<std::string> Calls;
    };
    // Both trace the same square, with y growing downwards: down goes down the left side first,
    // across along the top first. A loop with its style on the left is turned round, so both lists
    // reach the triangulator in one direction and give the same six points.
    const std::vector<float> down{0, 0, 0, 10, 10, 10, 10, 0, 0, 0};
    const std::vector<float> across{0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const std::vector<Case> cases = {
        {"left fill is reversed",
         {{0, -1, -1, down}},
         {"begin 0 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish"}},
        {"both sides: the left loop reversed",
         {{0, 1, -1, down}},
         {"begin 0 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish"}},
        {"both sides: the right loop as it runs",
         {{0, 1, -1, across}},
         {"begin 1 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish"}},
        {"two open halves are joined",
         {{-1, 0, -1, {0, 0, 10, 0, 10, 10}}, {-1, 0, -1, {10, 10, 0, 10, 0, 0}}},
         {"begin 0 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish"}},
        {"an open path is no loop", {{-1, 0, -1, {0, 0, 10, 0, 10, 10}}}, {"finish"}},
        {"a line of one point draws nothing", {{-1, -1, 2, {5, 5}}}, {"finish"}},
        {"lines come as their paths end",
         {{-1, -1, 2, {5, 5, 6, 6}}, {-1, -1, 0, {1, 1, 2, 2}}},
         {"line 2 5,5 6,6", "line 0 1,1 2,2", "finish"}},
        {"a start that is not finite leaves the path out",
         {{-1, -1, 0, {NAN, 0, 1, 1}}, {-1, -1, 0, {0, 0, INFINITY, 1, 2, 2}}},
         {"line 0 0,0 2,2", "finish"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Calls, tessellate(c.Paths)) << c.Name;
}

// Outer square and hole have 4 + 4 corners; joining the hole to the outside by a cut adds two, and
// a polygon of 10 corners splits into 8 triangles. One begin with 8, rather than two begins, shows
// that the loops were taken together.
TEST(PathTessellator, HoleOfTheSameStyleIsTriangulatedInOneCall)
{
    const std::vector<std::string> calls =
        tessellate({{-1, 0, -1, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}},
                    {0, -1, -1, {3, 3, 7, 3, 7, 7, 3, 7, 3, 3}}});
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("begin 0 8", calls[0]);
    EXPECT_EQ("finish", calls[3]);
}

TEST(PathTessellator, CurvesAreFlattenedWithinBounds)
{
    RecordingAccepter a;
    tesselate_new::begin_shape(&a, 1);
    tesselate_new::begin_path(-1, -1, 0, 0, 0);
    tesselate_new::add_curve_segment(50, 100, 100, 0);
    tesselate_new::end_path();
    tesselate_new::end_shape();
    ASSERT_EQ(2u, a.Calls.size());
    // Each point is written with one comma and the style with none, so commas count points.
    const size_t points = std::count(a.Calls[0].begin(), a.Calls[0].end(), ',');
    EXPECT_GT(points, 4u);
    EXPECT_NE(std::string::npos, a.Calls[0].find(" 100,0"));

    // A huge curve at a tiny tolerance stops after 16 halvings.
    RecordingAccepter huge;
    tesselate_new::begin_shape(&huge, 1e-30f);
    tesselate_new::begin_path(-1, -1, 0, 0, 0);
    tesselate_new::add_curve_segment(1e38f, 1e38f, -1e38f, 1e38f);
    tesselate_new::end_path();
    tesselate_new::end_shape();
    ASSERT_EQ(2u, huge.Calls.size());
    // Sixteen halvings give at most 65536 pieces, and the start adds one point.
    EXPECT_LE(std::count(huge.Calls[0].begin(), huge.Calls[0].end(), ','), 65537);
}

TEST(PathTessellator, CallsOutOfOrderDoNothing)
{
    RecordingAccepter a;
    tesselate_new::begin_path(-1, -1, 0, 0, 0);
    tesselate_new::add_curve_segment(1, 1, 1, 1);
    tesselate_new::end_path();
    tesselate_new::end_shape();
    EXPECT_TRUE(a.Calls.empty());

    tesselate_new::begin_shape(&a, 1);
    tesselate_new::add_curve_segment(1, 1, 1, 1); // no path yet
    tesselate_new::begin_path(-1, -1, 0, 0, 0);
    tesselate_new::add_curve_segment(2, 2, 2, 2);
    tesselate_new::end_path();
    // The second end_path finds no open path, so the line is reported once.
    tesselate_new::end_path();
    tesselate_new::end_shape();
    EXPECT_EQ((std::vector<std::string>{"line 0 0,0 2,2", "finish"}), a.Calls);
}

TEST(PathTessellator, ShapesFeedItTheirPaths)
{
    shape_character_def shape;
    // The one fill numbered 1 comes out as style 0, and fills or lines of 0 give no calls: shape
    // styles count from one, the tessellator's from zero.
    path square(0, 0, 1, 0, 0);
    square.edges.push_back(edge(0, 10, 0, 10));
    square.edges.push_back(edge(10, 10, 10, 10));
    square.edges.push_back(edge(10, 0, 10, 0));
    square.edges.push_back(edge(0, 0, 0, 0));
    shape.paths.push_back(square);
    path separator;
    // The flag on an empty path closes the shape in hand and opens another, hence one finish
    // before the second square and one after.
    separator.new_shape = true;
    shape.paths.push_back(separator);
    shape.paths.push_back(square);
    RecordingAccepter a;
    shape.tesselate_new(1, &a);
    EXPECT_EQ((std::vector<std::string>{
                  "begin 0 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish",
                  "begin 0 2", "triangles 0,10 0,0 10,0 10,10 0,10 10,0", "end", "finish"}),
              a.Calls);
}
