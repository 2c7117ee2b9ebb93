/*
 * Checks hit tests, edge storage and assignment of shape definitions, using paths built by hand.
 * The hit cases run through one table, with a new shape per case, and try points inside, outside
 * and exactly on an edge. A shape's bound is a separate stored value that the tests fill in
 * themselves, since adding paths does not set it.
 */
#include "swf/shape_character_def.h"

#include <vector>

#include <gtest/gtest.h>

#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/mesh_set.h"

using namespace swfplayer;

namespace
{

path square_path(int fill0)
{
    // An edge holds its control point, then its end point; equal pairs make a straight line. The
    // last edge returns to the start, so the square is closed.
    path p(0, 0, fill0, 0, 0);
    p.edges.push_back(edge(200, 0, 200, 0));
    p.edges.push_back(edge(200, 200, 200, 200));
    p.edges.push_back(edge(0, 200, 0, 200));
    p.edges.push_back(edge(0, 0, 0, 0));
    return p;
}

} // namespace

TEST(ShapeCharacterDef, HitTestsFollowTheCrossingRule)
{
    struct Case
    {
        const char* name;
        std::vector<path> paths;
        float x, y;
        bool hit;
    };
    path open(0, 0, 1, 0, 0);
    open.edges.push_back(edge(200, 0, 200, 0));
    open.edges.push_back(edge(200, 200, 200, 200));
    path curve(0, 200, 1, 0, 0);
    curve.edges.push_back(edge(100, -200, 200, 200)); // arch up to y 0
    curve.edges.push_back(edge(0, 200, 0, 200));
    path line_only = square_path(0);
    line_only.line = 1;
    // For the square the hit area is 0 <= x < 200 and 0 < y <= 200, so a point on a side shared by
    // two such squares belongs to one of them. At y 20 the arch starts near x 68, which leaves x
    // 10 outside.
    const std::vector<Case> cases = {
        {"inside", {square_path(1)}, 100, 100, true},
        {"left edge", {square_path(1)}, 0, 100, true},
        {"bottom edge", {square_path(1)}, 100, 200, true},
        {"right edge", {square_path(1)}, 200, 100, false},
        {"top edge", {square_path(1)}, 100, 0, false},
        {"open path", {open}, 100, 100, true},
        {"fill0 -1 never hits", {square_path(-1)}, 100, 100, false},
        {"line only", {line_only}, 100, 100, true},
        {"under the arch", {curve}, 100, 150, true},
        {"beside the arch", {curve}, 10, 20, false},
        {"outside the bound", {square_path(1)}, 250, 100, false},
    };
    for (const Case& c : cases) {
        shape_character_def s;
        for (const path& p : c.paths)
            s.paths.push_back(p);
        // 220 lies beyond the square's right side, so the miss at x 200 comes from the path and
        // not from the bound.
        s.bound.x_max = 220;
        s.bound.y_max = 200;
        if (c.x > 220) {
            // The path reaches beyond its stored bound: still no hit.
            s.paths[0].edges[0].ax = s.paths[0].edges[0].cx = 300;
        }
        EXPECT_EQ(s.point_test_local(c.x, c.y), c.hit) << c.name;
    }
}

TEST(ShapeCharacterDef, EdgesStoreNonFiniteValuesAsZero)
{
    const edge e(NAN, INFINITY, -INFINITY, 3);
    EXPECT_EQ(e.cx, 0);
    EXPECT_EQ(e.cy, 0);
    EXPECT_EQ(e.ax, 0);
    EXPECT_EQ(e.ay, 3);
    shape_character_def s;
    EXPECT_EQ(s.bound.x_max, 0);
    EXPECT_EQ(s.bound.y_min, 0);
}

TEST(ShapeCharacterDef, CopyKeepsTheDestinationsCache)
{
    shape_character_def a;
    a.paths.push_back(square_path(1));
    a.fill_styles.resize(1);
    a.bound.x_max = 200;
    a.bound.y_max = 200;
    shape_character_def b;
    b.display(matrix::identity, cxform::identity, 1, a.fill_styles, a.line_styles);
    ASSERT_EQ(b.get_cached_meshes().size(), 1u);
    // a was never displayed, so the mesh set still counted after the assignment is b's own.
    b = a;
    EXPECT_EQ(b.get_cached_meshes().size(), 1u);
    EXPECT_EQ(b.paths.size(), 1);
    EXPECT_EQ(b.bound.x_max, 200);
}
