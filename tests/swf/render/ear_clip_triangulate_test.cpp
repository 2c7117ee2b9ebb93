/*
 * Tests ear_clip_triangulate, which turns rings of x, y floats into a flat list of triangles with
 * six floats each. The helpers convert plain vectors to the library's arrays, then measure the
 * result by signed area and by point coverage. Direction carries meaning throughout: outer rings
 * run one way, holes the other, and the triangles come out with positive area.
 */
#include "swf/render/ear_clip_triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace swfplayer;

namespace
{

typedef std::vector<std::vector<float>> rings;

std::vector<float> triangulate(const rings& input)
{
    std::vector<array<float>> paths(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        for (float f : input[i])
            paths[i].push_back(f);
    array<float> result;
    // An empty input is passed as a null pointer with a count of zero.
    ear_clip_triangulate::compute(&result, static_cast<int>(paths.size()),
                                  paths.empty() ? nullptr : paths.data());
    return std::vector<float>(result.begin(), result.begin() + result.size());
}

// Signed area of the triangle whose six floats start at i. For (0,10), (0,0), (10,0) it is (0 *
// -10 - -10 * 10) / 2 = 50; the reverse order would give -50.
double area(const std::vector<float>& t, size_t i)
{
    return ((t[i + 2] - t[i]) * double(t[i + 5] - t[i + 1]) -
            (t[i + 3] - t[i + 1]) * double(t[i + 4] - t[i])) /
           2;
}

double total_area(const std::vector<float>& t)
{
    double sum = 0;
    for (size_t i = 0; i + 5 < t.size(); i += 6)
        sum += area(t, i);
    return sum;
}

//! Whether the point lies strictly inside some triangle.
bool covered(const std::vector<float>& t, float x, float y)
{
    for (size_t i = 0; i + 5 < t.size(); i += 6) {
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const size_t a = i + 2 * k, b = i + 2 * ((k + 1) % 3);
            // The point must lie to the left of each edge, which works only for triangles of
            // positive area. A point on an edge counts as outside.
            inside = (t[b] - t[a]) * (y - t[a + 1]) - (t[b + 1] - t[a + 1]) * (x - t[a]) > 0;
        }
        if (inside)
            return true;
    }
    return false;
}

const std::vector<float> Square{0, 0, 10, 0, 10, 10, 0, 10};
// Runs against the direction of Square, so its signed area is -16 and the two together give 84.
const std::vector<float> Hole{3, 3, 3, 7, 7, 7, 7, 3};

} // namespace

TEST(EarClip, SquareAndTriangleGiveTheirTrianglesInOrder)
{
    EXPECT_EQ((std::vector<float>{0, 10, 0, 0, 10, 0, 10, 10, 0, 10, 10, 0}),
              triangulate({Square}));
    EXPECT_EQ((std::vector<float>{0, 10, 0, 0, 10, 0}), triangulate({{0, 0, 10, 0, 0, 10}}));
    EXPECT_TRUE(triangulate({{0, 10, 10, 10, 10, 0, 0, 0}}).empty()) << "the wrong direction";
}

TEST(EarClip, PolygonsCoverTheirArea)
{
    struct Case
    {
        const char* Name;
        rings Input;
        size_t Triangles;
        double Area;
    };
    const std::vector<Case> cases = {
        {"straight-angle vertex", {{0, 0, 5, 0, 10, 0, 10, 10, 0, 10}}, 3, 100},
        {"square with a hole", {Square, Hole}, 8, 84},
        {"hole first", {Hole, Square}, 8, 84},
        {"L shape", {{0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10}}, 4, 75},
        {"two disjoint squares", {Square, {20, 0, 30, 0, 30, 10, 20, 10}}, 4, 200},
        {"ring touching itself",
         {{0, 0, 10, 0, 10, 10, 20, 10, 20, 20, 10, 20, 10, 10, 0, 10}},
         4,
         200},
        {"empty ring among others", {{}, Square, {}}, 2, 100},
        {"odd trailing float", {{0, 0, 10, 0, 10, 10, 0, 10, 5}}, 2, 100},
        {"ring that is not finite",
         {{0, 0, std::numeric_limits<float>::infinity(), 0, 1, 1}, Square},
         2,
         100},
        {"ring with NaN", {Square, {3, 3, std::nanf(""), 7, 7, 7, 7, 3}}, 2, 100},
        {"two points", {{0, 0, 10, 0}}, 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<float> t = triangulate(c.Input);
        // A simple ring of n vertices gives n - 2 triangles. Bridging the hole repeats two
        // vertices, so 4 + 4 + 2 = 10 give 8.
        EXPECT_EQ(c.Triangles * 6, t.size()) << c.Name;
        EXPECT_DOUBLE_EQ(c.Area, total_area(t)) << c.Name;
        for (size_t i = 0; i + 5 < t.size(); i += 6)
            EXPECT_GE(area(t, i), 0) << c.Name;
    }
}

TEST(EarClip, HoleIsLeftOpenAndBridgedToTheNearestCornerOnItsLeft)
{
    const std::vector<float> t = triangulate({Square, Hole});
    EXPECT_FALSE(covered(t, 5, 5));
    EXPECT_TRUE(covered(t, 1, 5));
    bool bridge = false;
    for (size_t i = 0; i + 5 < t.size(); i += 6) {
        // The bridge from (3,3) to (0,10) is a triangle edge, so some triangle must have both
        // points among its corners.
        bool a = false, b = false;
        for (int k = 0; k < 3; ++k) {
            a = a || (t[i + 2 * k] == 3 && t[i + 2 * k + 1] == 3);
            b = b || (t[i + 2 * k] == 0 && t[i + 2 * k + 1] == 10);
        }
        bridge = bridge || (a && b);
    }
    EXPECT_TRUE(bridge);
}

TEST(EarClip, HoleInTheOuterDirectionOverlaps)
{
    const std::vector<float> t = triangulate({Square, {3, 3, 7, 3, 7, 7, 3, 7}});
    // The inner ring is not cut out when it runs the same way as the outer one, so the area
    // differs from 100 - 16.
    EXPECT_NE(84, total_area(t));
}

TEST(EarClip, ExtremeCoordinatesStayInTheGrid)
{
    // The sides are 6e38 long, more than a float can hold, so a plain float subtraction would
    // overflow to infinity.
    const std::vector<float> t = triangulate({{-3e38f, -3e38f, 3e38f, -3e38f, 3e38f, 3e38f}});
    EXPECT_EQ(6u, t.size());
    // All three points lie on one line, so there is no triangle to give.
    const std::vector<float> flat = triangulate({{0, 0, 1e30f, 0, 2e30f, 0}});
    EXPECT_TRUE(flat.empty());
}

TEST(EarClip, DebugHaltStopsAfterTheStepAndShowsTheLinks)
{
    array<float> path;
    for (float f : Square)
        path.push_back(f);
    array<float> result;
    array<float> debug;
    ear_clip_triangulate::compute(&result, 1, &path, 1, &debug);
    // One step cuts one ear: a single triangle of 6 floats, leaving 3 of the 4 vertices.
    EXPECT_EQ(6, result.size());
    // Three vertices left, two segments each.
    EXPECT_EQ(3 * 2 * 4, debug.size());
}
