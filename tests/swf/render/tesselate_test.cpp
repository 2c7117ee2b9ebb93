/*
 * Feeds outlines to the tessellator's free functions and compares the trapezoids and line strips
 * it gives back. Recorder keeps both kinds of callback, plus a string of letters that holds their
 * order. The tessellator keeps state between begin_shape and end_shape, so run makes the calls in
 * the order they need; tests of curves and odd numbers make them by hand. Expected trapezoids are
 * exact, while curves are checked by their distance from the polyline.
 */
#include "swf/render/tesselate.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace swfplayer;
using namespace swfplayer::tesselate;

namespace
{

struct Trap
{
    int style;
    float top_y, bottom_y, left_top_x, left_bottom_x, right_top_x, right_bottom_x;
    bool operator==(const Trap& o) const
    {
        return style == o.style && top_y == o.top_y && bottom_y == o.bottom_y &&
               left_top_x == o.left_top_x && left_bottom_x == o.left_bottom_x &&
               right_top_x == o.right_top_x && right_bottom_x == o.right_bottom_x;
    }
};

// Found by the test library when a comparison of traps fails, so that the report shows numbers.
std::ostream& operator<<(std::ostream& os, const Trap& t)
{
    return os << "{" << t.style << ": y " << t.top_y << ".." << t.bottom_y << " left "
              << t.left_top_x << ".." << t.left_bottom_x << " right " << t.right_top_x << ".."
              << t.right_bottom_x << "}";
}

class Recorder : public trapezoid_accepter
{
public:
    void accept_trapezoid(int style, const trapezoid& tr) override
    {
        events.push_back('T');
        traps.push_back({style, tr.top_y, tr.bottom_y, tr.left_top_x, tr.left_bottom_x,
                         tr.right_top_x, tr.right_bottom_x});
    }
    void accept_line_strip(int style, const point* points, int count) override
    {
        events.push_back('L');
        strip_styles.push_back(style);
        strips.emplace_back(points, points + count);
    }
    std::vector<Trap> traps;
    std::vector<int> strip_styles;
    std::vector<std::vector<point>> strips;
    std::string events;
};

struct OutlinePath
{
    int left, right, line;
    std::vector<point> points; // start, then line ends
};

// Each path needs at least one point, since the first is read unchecked. The pen's start comes
// from begin_path, so a path of n points adds n - 1 segments.
void run(Recorder& r, const std::vector<OutlinePath>& paths, float tolerance = 1.0f)
{
    begin_shape(&r, tolerance);
    for (const OutlinePath& p : paths) {
        begin_path(p.left, p.right, p.line, p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); ++i)
            add_line_segment(p.points[i].x, p.points[i].y);
        end_path();
    }
    end_shape();
}

// Clockwise as seen on screen (y down): right along the top, down the right.
std::vector<point> square(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

struct SweepCase
{
    const char* name;
    std::vector<OutlinePath> paths;
    std::vector<Trap> expected;
};

} // namespace

TEST(Tesselate, SweepCasesGiveTheExpectedTrapezoids)
{
    // A trapezoid reads style, top, bottom, then the left edge's x at top and bottom and the right
    // edge's. With the hole, corners at y 3 and 7 cut the square of height 10 into three bands,
    // and the middle band splits into x 0 to 3 and 7 to 10. For the crossing edges, which meet at
    // (5, 5), each end is ordered by x on its own: the left edge takes 0 and 0, the right 10 and
    // 10.
    const std::vector<SweepCase> cases = {
        {"right style, left mode", {{-1, 0, -1, square(0, 0, 10, 10)}}, {{0, 0, 10, 0, 0, 10, 10}}},
        {"left style, right mode", {{0, -1, -1, square(0, 0, 10, 10)}}, {{0, 0, 10, 0, 0, 10, 10}}},
        {"adjacent squares cancel their shared edge",
         {{-1, 0, -1, square(0, 0, 10, 10)}, {-1, 0, -1, square(10, 0, 20, 10)}},
         {{0, 0, 10, 0, 0, 20, 20}}},
        {"square with a hole",
         {{-1, 0, -1, square(0, 0, 10, 10)}, {-1, 0, -1, {{3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}}}},
         {{0, 0, 3, 0, 0, 10, 10},
          {0, 3, 7, 0, 0, 3, 3},
          {0, 3, 7, 7, 7, 10, 10},
          {0, 7, 10, 0, 0, 10, 10}}},
        {"lines only make no trapezoid", {{-1, -1, 0, square(0, 0, 10, 10)}}, {}},
        {"crossing edges are straightened",
         {{-1, 0, -1, {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 0}}}},
         {{0, 0, 10, 0, 0, 10, 10}}},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        run(r, c.paths);
        EXPECT_EQ(r.traps, c.expected);
    }
}

TEST(Tesselate, LineStripsComeBeforeTrapezoidsAndNeedTwoPoints)
{
    Recorder r;
    run(r, {{-1, 0, 2, square(0, 0, 10, 10)},
            {-1, -1, 1, {{5, 5}}},
            {-1, -1, 3, {{0, 0}, {4, 4}}},
            {-1, 0, -1, square(20, 0, 30, 10)}});
    // The third path's strip precedes the first path's trapezoid, so fills wait until the strips
    // are out. The path of one point leaves no strip, which is why style 1 is not in the list.
    EXPECT_EQ(r.events.substr(0, 3), "LLT");
    EXPECT_EQ(r.events.find('L', 2), std::string::npos);
    EXPECT_EQ(r.strip_styles, (std::vector<int>{2, 3}));
    ASSERT_EQ(r.strips[0].size(), 5u);
    EXPECT_EQ(r.strips[0][4].x, 0);
    EXPECT_EQ(r.strips[1].size(), 2u);
}

TEST(Tesselate, ToleranceThatIsNotPositiveBecomesOne)
{
    // NaN fails each comparison, so a plain test for zero or less would let it through.
    for (float tolerance : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Recorder r;
        begin_shape(&r, tolerance);
        begin_path(-1, -1, 0, 0, 0);
        add_curve_segment(20, 20, 40, 0);
        end_path();
        end_shape();
        ASSERT_EQ(r.strips.size(), 1u);
        // The curve strays 10 from its chord and each halving divides that by four: 10, 2.5,
        // 0.625. Two halvings bring it under a tolerance of 1, giving four pieces and five points.
        EXPECT_EQ(r.strips[0].size(), 5u) << tolerance;
    }
}

TEST(Tesselate, CurvesAreFlattenedWithinTolerance)
{
    struct CurveCase
    {
        point p0, c, a;
        float tolerance;
        std::vector<point> expected; // empty: only check the error bound
    };
    // The second case has its control point on the start, so the points lie on a line but are
    // spaced as the curve's parameter moves: 40/16 = 2.5 at a quarter, 10 at half. In the third
    // the control point is the end, which is taken as one straight segment.
    const std::vector<CurveCase> cases = {
        {{0, 0}, {20, 20}, {40, 0}, 1, {{10, 7.5f}, {20, 10}, {30, 7.5f}, {40, 0}}},
        {{0, 0}, {0, 0}, {40, 0}, 1, {{2.5f, 0}, {10, 0}, {22.5f, 0}, {40, 0}}},
        {{0, 0}, {40, 0}, {40, 0}, 1, {{40, 0}}},
        {{0, 0}, {500, -300}, {1000, 700}, 0.5f, {}},
        {{-200, 50}, {3000, 4000}, {10, -900}, 2, {}},
        {{5, 5}, {-700, 60}, {80, 80}, 0.1f, {}},
    };
    for (const CurveCase& c : cases) {
        Recorder r;
        begin_shape(&r, c.tolerance);
        begin_path(-1, -1, 0, c.p0.x, c.p0.y);
        add_curve_segment(c.c.x, c.c.y, c.a.x, c.a.y);
        end_path();
        end_shape();
        ASSERT_EQ(r.strips.size(), 1u);
        const std::vector<point>& pts = r.strips[0];
        if (!c.expected.empty()) {
            ASSERT_EQ(pts.size(), c.expected.size() + 1);
            for (size_t i = 0; i < c.expected.size(); ++i) {
                EXPECT_FLOAT_EQ(pts[i + 1].x, c.expected[i].x);
                EXPECT_FLOAT_EQ(pts[i + 1].y, c.expected[i].y);
            }
        }
        // Every point of the curve lies within the tolerance of the polyline.
        for (int s = 0; s <= 400; ++s) {
            const float t = s / 400.0f;
            const float u = 1 - t;
            const float x = u * u * c.p0.x + 2 * u * t * c.c.x + t * t * c.a.x;
            const float y = u * u * c.p0.y + 2 * u * t * c.c.y + t * t * c.a.y;
            float best = 1e30f;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const float dx = pts[i + 1].x - pts[i].x;
                const float dy = pts[i + 1].y - pts[i].y;
                const float len2 = dx * dx + dy * dy;
                // k is where the curve point falls along the segment, 0 at its start and 1 at its
                // end; the clamp below keeps the nearest place on the segment itself. A segment of
                // no length would divide by zero, so it uses its start.
                float k = len2 > 0 ? ((x - pts[i].x) * dx + (y - pts[i].y) * dy) / len2 : 0;
                k = std::fmax(0.0f, std::fmin(1.0f, k));
                best = std::fmin(best, std::hypot(x - pts[i].x - k * dx, y - pts[i].y - k * dy));
            }
            EXPECT_LE(best, c.tolerance * 1.01f) << "t " << t;
        }
    }
}

TEST(Tesselate, NonFiniteCoordinatesAreRefusedAndFlatteningEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Recorder r;
    begin_shape(&r, 1e-30f);
    begin_path(-1, 0, 0, 0, 0);
    add_line_segment(10, 0);
    // This curve has its bad number in the control point, the next one in the end point; either is
    // enough to leave the curve out.
    add_curve_segment(inf, 5, 10, 10);
    add_curve_segment(20, 5, nan, 10);
    add_line_segment(10, 10);
    // A tolerance this fine would subdivide forever without the depth cap.
    add_curve_segment(5, 20, 0, 10);
    add_line_segment(0, 0);
    end_path();
    begin_path(-1, 0, 0, nan, 0);
    add_line_segment(50, 50);
    end_path();
    end_shape();
    ASSERT_EQ(r.strips.size(), 1u);
    for (const point& p : r.strips[0])
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The start, three line ends and at most 2 to the 16th curve points.
    EXPECT_LE(r.strips[0].size(), 4u + (1u << 16));
    EXPECT_FALSE(r.traps.empty());
    // The path that began at NaN would have reached x = 50, so this also shows that it was left
    // out.
    for (const Trap& t : r.traps)
        EXPECT_LE(t.right_bottom_x, 10.0f);
}

TEST(Tesselate, ZeroHeightBandsProduceNothing)
{
    Recorder r;
    run(r, {{-1, 0, -1, {{0, 5}, {10, 5}, {0, 5}}}});
    EXPECT_TRUE(r.traps.empty());
}
