/*
 * Tests polygon clipping into triangle strips by comparing areas with an independent reference.
 * convex_intersection() cuts one polygon by the edges of the other, polygon_area() measures that,
 * and strips_area() adds up what the clipper returned. Further cases cover empty, oversized and
 * non-finite input, where the answer is an empty result. The clipper works in an area of limited
 * size, so gpc_reset() comes before each clip.
 */
#include "swf/render/gpc.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace swfplayer;

namespace
{

typedef std::vector<gpc_vertex> Poly;

// Twice the signed area of o, a, b: positive when b lies to the left of the line from o to a.
// Widening to double before subtracting keeps float rounding out of the reference.
double cross(const gpc_vertex& o, const gpc_vertex& a, const gpc_vertex& b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double polygon_area(const Poly& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const gpc_vertex& u = p[i];
        const gpc_vertex& v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    // The absolute value makes the direction irrelevant, and an empty polygon gives 0.
    return std::fabs(a) / 2;
}

//! The subject cut by a convex clip, one clip edge at a time.
Poly convex_intersection(Poly subject, Poly clip)
{
    // Inside must mean left of each edge. Swapping two vertices reverses a triangle but not a
    // longer polygon, so the clip passed here must have three vertices.
    if (cross(clip[0], clip[1], clip[2]) < 0)
        std::swap(clip[1], clip[2]);
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const gpc_vertex a = clip[i];
        const gpc_vertex b = clip[(i + 1) % clip.size()];
        Poly out;
        for (size_t j = 0; j < subject.size(); ++j) {
            const gpc_vertex p = subject[j];
            const gpc_vertex q = subject[(j + 1) % subject.size()];
            const double cp = cross(a, b, p);
            const double cq = cross(a, b, q);
            // Points exactly on the edge are kept, so shapes that merely touch leave a remainder
            // of zero area and not an error.
            if (cp >= 0)
                out.push_back(p);
            if ((cp >= 0) != (cq >= 0)) {
                // The two values differ in sign here, so the divisor cannot be zero. With cp 30
                // and cq -10, t is 0.75, three quarters of the way from p to q.
                const double t = cp / (cp - cq);
                out.push_back({float(p.x + t * (q.x - p.x)), float(p.y + t * (q.y - p.y))});
            }
        }
        subject = out;
    }
    return subject;
}

double strips_area(const gpc_tristrip& r)
{
    double a = 0;
    for (int s = 0; s < r.num_strips; ++s)
        for (int k = 2; k < r.strip[s].num_vertices; ++k)
            a += std::fabs(cross(r.strip[s].vertex[k - 2], r.strip[s].vertex[k - 1],
                                 r.strip[s].vertex[k])) /
                 2;
    return a;
}

// Takes the polygons by value, so the vertex lists point at local copies and the caller's data
// stays as it was.
gpc_tristrip clip_triangles(gpc_op op, Poly a, Poly b)
{
    gpc_vertex_list la = {int(a.size()), a.data()};
    gpc_vertex_list lb = {int(b.size()), b.data()};
    gpc_polygon pa = {1, nullptr, &la};
    gpc_polygon pb = {1, nullptr, &lb};
    gpc_tristrip result;
    gpc_reset();
    gpc_tristrip_clip(op, &pa, &pb, &result);
    // The clip must hand back the input lists with their vertex counts unchanged.
    EXPECT_EQ(la.num_vertices, int(a.size()));
    EXPECT_EQ(lb.num_vertices, int(b.size()));
    return result;
}

struct Case
{
    const char* name;
    Poly a;
    Poly b;
};

} // namespace

TEST(GpcClip, IntersectionAreasMatchAConvexClip)
{
    const std::vector<Case> cases = {
        {"disjoint", {{0, 0}, {10, 0}, {0, 10}}, {{20, 20}, {30, 20}, {20, 30}}},
        {"identical", {{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}},
        {"sharing an edge", {{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {0, 10}, {10, 10}}},
        {"sharing a vertex", {{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {20, 0}, {15, 10}}},
        {"overlapping", {{0, 0}, {10, 0}, {0, 10}}, {{2, 2}, {12, 2}, {2, 12}}},
        {"star of david", {{0, 0}, {20, 0}, {10, 17}}, {{0, 11}, {20, 11}, {10, -6}}},
        {"one inside the other", {{0, 0}, {100, 0}, {0, 100}}, {{10, 10}, {20, 10}, {10, 20}}},
        {"flat top", {{0, 5}, {10, 5}, {5, 15}}, {{0, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the overlapping pair the common part is a right triangle with legs of 6, so 18.
        // Pairs that are apart or only touch give 0.
        const double expected = polygon_area(convex_intersection(c.a, c.b));
        const gpc_tristrip r = clip_triangles(GPC_INT, c.a, c.b);
        EXPECT_NEAR(strips_area(r), expected, 1e-3);
    }
}

TEST(GpcClip, RandomTrianglePairsClipToTheirCommonArea)
{
    // The fixed seed repeats the same pairs on each run, so a reported pair number can be found
    // again.
    std::mt19937 random(18);
    std::uniform_real_distribution<float> coordinate(-200, 200);
    for (int i = 0; i < 500; ++i) {
        Poly a(3);
        Poly b(3);
        for (auto* p : {&a, &b})
            for (gpc_vertex& v : *p)
                v = {std::round(coordinate(random)), std::round(coordinate(random))};
        // On whole coordinates this product is a whole number, so below 1 means the points lie on
        // one line.
        if (std::fabs(cross(a[0], a[1], a[2])) < 1 || std::fabs(cross(b[0], b[1], b[2])) < 1)
            continue;
        const double expected = polygon_area(convex_intersection(a, b));
        const gpc_tristrip r = clip_triangles(GPC_INT, a, b);
        // The tolerance grows with the area: 0.01 for a tiny overlap, 1.01 for one of 10000.
        ASSERT_NEAR(strips_area(r), expected, 1e-2 + expected * 1e-4) << "pair " << i;
    }
    // The working area keeps a wide margin over what triangle pairs need.
    EXPECT_LT(gpc_high_water() * 4, 16384u);
}

TEST(GpcClip, EmptyPolygonsFollowTheOperation)
{
    Poly t = {{0, 0}, {10, 0}, {0, 10}};
    gpc_vertex_list lt = {3, t.data()};
    gpc_polygon subject = {1, nullptr, &lt};
    gpc_polygon empty = {0, nullptr, nullptr};
    gpc_tristrip r;
    gpc_reset();
    gpc_tristrip_clip(GPC_INT, &subject, &empty, &r);
    // Nothing is common with an empty polygon, while the difference below keeps the whole subject,
    // 10 * 10 / 2 = 50.
    EXPECT_EQ(r.num_strips, 0);
    EXPECT_EQ(r.strip, nullptr);
    gpc_reset();
    gpc_tristrip_clip(GPC_DIFF, &subject, &empty, &r);
    EXPECT_NEAR(strips_area(r), 50, 1e-6);
}

TEST(GpcClip, OtherOperationsCoverTheirAreas)
{
    const Poly a = {{0, 0}, {10, 0}, {0, 10}};
    const Poly b = {{2, 2}, {12, 2}, {2, 12}};
    const double common = polygon_area(convex_intersection(a, b));
    // Each triangle covers 50 and they share 18, so union gives 82, difference 32 and exclusive-or
    // 64.
    EXPECT_NEAR(strips_area(clip_triangles(GPC_UNION, a, b)), 100 - common, 1e-3);
    EXPECT_NEAR(strips_area(clip_triangles(GPC_DIFF, a, b)), 50 - common, 1e-3);
    EXPECT_NEAR(strips_area(clip_triangles(GPC_XOR, a, b)), 100 - 2 * common, 1e-3);
}

TEST(GpcClip, AClipThatOverrunsTheAreaComesBackEmpty)
{
    // A zig-zag of many vertices needs far more room than the area has.
    Poly big;
    for (int i = 0; i < 400; ++i)
        big.push_back({float(i), float(i % 2 ? 100 : 0)});
    // These two points close the zig-zag over the top, above its highest peaks at 100.
    big.push_back({399, 200});
    big.push_back({0, 200});
    Poly t = {{0, 0}, {400, 0}, {0, 300}};
    gpc_vertex_list lb = {int(big.size()), big.data()};
    gpc_vertex_list lt = {3, t.data()};
    gpc_polygon subject = {1, nullptr, &lb};
    gpc_polygon clip = {1, nullptr, &lt};
    gpc_tristrip r;
    gpc_reset();
    gpc_tristrip_clip(GPC_INT, &subject, &clip, &r);
    EXPECT_EQ(r.num_strips, 0);
    // The input must come back unchanged even though the clip gave up.
    EXPECT_EQ(lb.num_vertices, int(big.size()));
}

TEST(GpcClip, NonFiniteInputGivesNothing)
{
    const float inf = INFINITY;
    const gpc_tristrip r =
        clip_triangles(GPC_INT, {{0, 0}, {inf, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}});
    // One infinite coordinate is enough to give up on the whole clip, though the other polygon is
    // sound.
    EXPECT_EQ(r.num_strips, 0);
}
