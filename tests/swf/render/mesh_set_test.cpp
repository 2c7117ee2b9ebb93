/*
 * Checks how mesh_set turns tessellated output into strips, and when shape_character_def builds,
 * reuses, saves and reloads such sets. ScriptedShape hands over ready-made trapezoids, so the
 * expected strips can be worked out by hand, while square() goes through display(), which
 * tessellates and caches. tolerances() then shows which sets the cache holds, coarsest first in
 * the cases here.
 */
#include "swf/render/mesh_set.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "swf/base/bq_file.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/shape_character_def.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

//! Feeds the accepter fixed trapezoids and line strips.
class ScriptedShape : public tesselate::tesselating_shape
{
public:
    struct Trap
    {
        // Counted from 0, unlike a path's fill1: fill1 = 7 ends up in mesh slot 6.
        int style;
        tesselate::trapezoid tr;
    };
    ScriptedShape() = default;
    // The trapezoids are built in place: assigning them into an empty vector
    // draws a false null-copy warning from the optimiser.
    explicit ScriptedShape(std::vector<Trap> traps) : Traps(std::move(traps)) {}
    void tesselate(float, tesselate::trapezoid_accepter* accepter) const override
    {
        // The tolerance is ignored. Listed order is kept, since joining a trapezoid to the one
        // before it depends on it.
        for (const auto& line : Lines)
            accepter->accept_line_strip(line.first, line.second.data(),
                                        static_cast<int>(line.second.size()));
        for (const Trap& t : Traps)
            accepter->accept_trapezoid(t.style, t.tr);
    }
    std::vector<std::pair<int, std::vector<point>>> Lines;
    std::vector<Trap> Traps;
};

std::vector<float> strip_of(const mesh_set& set, int style)
{
    // The style must have a mesh: slots of unused styles hold null.
    const array<float>& s = set.get_layer(0).meshes[style]->triangle_strip;
    return std::vector<float>(s.begin(), s.end());
}

//! A 100 × 100 twip square filled with style 1 (1-based).
shape_character_def* square()
{
    shape_character_def* s = SWF_NEW shape_character_def;
    s->fill_styles.resize(1);
    path p(0, 0, 0, 1, 0);
    // Both points of each edge are equal, which makes the curve a straight line.
    p.edges.push_back(edge(100, 0, 100, 0));
    p.edges.push_back(edge(100, 100, 100, 100));
    p.edges.push_back(edge(0, 100, 0, 100));
    p.edges.push_back(edge(0, 0, 0, 0));
    s->paths.push_back(p);
    s->bound.x_max = 100;
    s->bound.y_max = 100;
    return s;
}

std::vector<float> tolerances(const shape_character_def& s)
{
    std::vector<float> out;
    for (mesh_set* m : s.get_cached_meshes())
        out.push_back(m->get_error_tolerance());
    return out;
}

} // namespace

TEST(MeshSet, StackedTrapezoidsMakeOneStrip)
{
    // A trapezoid lists top y, bottom y, left x at top and bottom, then right x at top and bottom.
    // The second one's top edge, (0, 10) to (10, 10), is the first one's bottom edge, so just its
    // two lower corners are added.
    const ScriptedShape shape({{0, {0, 10, 0, 0, 10, 10}}, {0, {10, 20, 0, 1, 10, 11}}});
    mesh_set set(&shape, 1);
    EXPECT_EQ(strip_of(set, 0), (std::vector<float>{0, 0, 10, 0, 0, 10, 10, 10, 1, 20, 11, 20}));
}

TEST(MeshSet, PointedTopsAndApartStripsAreJoinedByRepeats)
{
    // A triangle pointing up, then a square far away of the same style.
    const ScriptedShape shape({{2, {0, 10, 5, 0, 5, 10}}, {2, {0, 10, 50, 50, 60, 60}}});
    mesh_set set(&shape, 1);
    // The tip (5, 0) counts as two corners. To reach the square, the last point (10, 10) and the
    // next first point (50, 0) are repeated; the triangles in between have no area and draw
    // nothing.
    EXPECT_EQ(strip_of(set, 2), (std::vector<float>{5,  0, 5,  0, 0,  10, 10, 10, 10, 10,
                                                    50, 0, 50, 0, 60, 0,  50, 10, 60, 10}));
    EXPECT_EQ(set.get_layer(0).meshes.size(), 3);
    EXPECT_EQ(set.get_layer(0).meshes[0], nullptr);
}

TEST(MeshSet, LinesWithoutFillsGiveOneLayerOfStrips)
{
    ScriptedShape lines;
    lines.Lines = {{0, {{0, 0}, {5, 5}}}, {1, {{1, 1}, {2, 2}, {3, 3}}}};
    mesh_set set(&lines, 1);
    ASSERT_EQ(set.get_layer_count(), 1);
    EXPECT_EQ(set.get_layer(0).meshes.size(), 0);
    ASSERT_EQ(set.get_layer(0).line_strips.size(), 2);
    EXPECT_EQ(set.get_layer(0).line_strips[1]->coords.size(), 6);

    ScriptedShape nothing;
    // Even a shape without output gets one layer, so get_layer(0) stays valid.
    mesh_set empty(&nothing, 1);
    ASSERT_EQ(empty.get_layer_count(), 1);
    EXPECT_EQ(empty.get_layer(0).line_strips.size(), 0);
}

TEST(MeshSet, ShapesCacheOneSetPerToleranceBand)
{
    smart_ptr<shape_character_def> s = square();
    // tolerance = 20 / scale for pixel scale 1.
    auto show = [&](float tolerance) {
        matrix m;
        m.m[0][0] = m.m[1][1] = 20 / tolerance;
        s->display(m, cxform::identity, 1, s->fill_styles, s->line_styles);
    };
    show(20);
    // A set is built at three quarters of the tolerance asked for: 20 gives 15, and 15 gives
    // 11.25. The set of 15 does not serve a request for 15, but still serves 45, three times its
    // own; 45.1 needs a new one.
    EXPECT_EQ(tolerances(*s), (std::vector<float>{15}));
    show(15);
    EXPECT_EQ(tolerances(*s), (std::vector<float>{15, 11.25f}));
    show(45);
    EXPECT_EQ(tolerances(*s).size(), 2u);
    show(45.1f);
    ASSERT_EQ(tolerances(*s).size(), 3u);
    EXPECT_NEAR(tolerances(*s)[0], 33.825f, 1e-3);
    // The set of 15 serves 30 and the set of 11.25 serves 12; 11 is finer than both.
    show(30);
    show(12);
    EXPECT_EQ(tolerances(*s).size(), 3u);
    show(11);
    EXPECT_EQ(tolerances(*s).size(), 4u);
}

TEST(MeshSet, NoScaleOrABadToleranceBuildsNothing)
{
    smart_ptr<shape_character_def> s = square();
    matrix flat;
    flat.m[0][0] = flat.m[1][1] = 0;
    s->display(flat, cxform::identity, 1, s->fill_styles, s->line_styles);
    // Dividing by these scales would give an infinite, negative, zero or NaN tolerance.
    for (float pixel_scale : {0.0f, -1.0f, INFINITY, NAN})
        s->display(matrix::identity, cxform::identity, pixel_scale, s->fill_styles, s->line_styles);
    EXPECT_TRUE(s->get_cached_meshes().empty());
}

TEST(MeshSet, StylesOutsideTheArraysAreSkipped)
{
    smart_ptr<shape_character_def> s = square();
    s->paths[0].fill1 = 7; // beyond the one fill style
    s->paths[0].line = 3;  // no line styles at all
    s->display(matrix::identity, cxform::identity, 1, s->fill_styles, s->line_styles);
    ASSERT_EQ(s->get_cached_meshes().size(), 1u);
    EXPECT_EQ(s->get_cached_meshes()[0]->get_layer(0).meshes.size(), 7);
}

namespace
{

// Write callback: data is the target vector, and the full count is returned to report a complete
// write.
int append(const void* source, int bytes, void* data)
{
    const uint8_t* p = static_cast<const uint8_t*>(source);
    static_cast<std::vector<uint8_t>*>(data)->insert(
        static_cast<std::vector<uint8_t>*>(data)->end(), p, p + bytes);
    return bytes;
}

} // namespace

TEST(MeshSet, CacheDataReadsBackAndStopsAtTheEnd)
{
    smart_ptr<shape_character_def> s = square();
    s->line_styles.resize(1);
    s->paths[0].line = 1;
    s->display(matrix::identity, cxform::identity, 1, s->fill_styles, s->line_styles);
    // Scale 3 asks for about 6.67, too fine for the set of 15, so a second set is cached; index 1
    // below relies on it.
    s->display(matrix::identity, cxform::identity, 3, s->fill_styles, s->line_styles);
    std::vector<uint8_t> bytes;
    {
        bq_file out(&bytes, nullptr, append, nullptr, nullptr, nullptr, nullptr, nullptr);
        s->output_cached_data(&out, cache_options());
    }
    smart_ptr<shape_character_def> copy = SWF_NEW shape_character_def;
    {
        test::MemoryBqFile in(bytes);
        copy->input_cached_data(in.file());
    }
    ASSERT_EQ(tolerances(*copy), tolerances(*s));
    const mesh_set::layer& a = s->get_cached_meshes()[1]->get_layer(0);
    const mesh_set::layer& b = copy->get_cached_meshes()[1]->get_layer(0);
    EXPECT_EQ(b.meshes[0]->triangle_strip.size(), a.meshes[0]->triangle_strip.size());
    ASSERT_EQ(b.line_strips.size(), 1);
    EXPECT_EQ(b.line_strips[0]->coords.size(), a.line_strips[0]->coords.size());

    // Cut short, with counts claiming far more: only what arrives is kept.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 30);
    cut[4 + 4 + 4] = 0xFF; // a huge mesh slot count
    test::MemoryBqFile in(cut);
    copy->input_cached_data(in.file());
    // The copy held two sets before this read, so the old ones must be dropped, not added to.
    EXPECT_LE(copy->get_cached_meshes().size(), 1u);
}
