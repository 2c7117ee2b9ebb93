/*
 * Tests shape definitions from two sides: paths built by hand for hit tests and copying, and tag
 * bodies written bit by bit for the reader. The small writer helpers append to one BitWriter in
 * the order the reader expects: bounds, fill styles, line styles, the two index widths, then shape
 * records and an end record. ReadShape wraps such a body in a tag, reads it and keeps the
 * resulting shape and failure flag for the checks.
 */
#include "swf/movie/shape_character_def.h"

#include <vector>

#include <gtest/gtest.h>

#include "swf/base/bq_file.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/stream.h"
#include "swf/render/mesh_set.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/BitWriter.h"

using namespace swfplayer;

namespace
{

// An edge takes its control point first and its anchor second; equal points make a straight side.
// The last edge returns to 0, 0, so the square is closed.
path square_path(int fill0)
{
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
    // Ends at 200, 200 without going back to 0, 0. The tested point 100, 100 lies exactly on the
    // diagonal that would close it and is expected to hit, as a point on the left edge does.
    path open(0, 0, 1, 0, 0);
    open.edges.push_back(edge(200, 0, 200, 0));
    open.edges.push_back(edge(200, 200, 200, 200));
    // The middle of the curve is at y 0.25 * 200 - 0.5 * 200 + 0.25 * 200 = 0. At x 10 the curve
    // is at y 162, so the point 10, 20 lies above it and misses.
    path curve(0, 200, 1, 0, 0);
    curve.edges.push_back(edge(100, -200, 200, 200)); // arch up to y 0
    curve.edges.push_back(edge(0, 200, 0, 200));
    // No fill but a line: expected to hit inside the outline, unlike the path with fill0 -1.
    path line_only = square_path(0);
    line_only.line = 1;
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
        // Wider than the square, so the miss at x 200 is decided by the crossing test and not by
        // the bound.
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
    // Displaying b while it has no paths still caches one mesh. a is never displayed, so the count
    // of 1 after the assignment is b's own cache, while paths and bound come from a.
    b.display(matrix::identity, cxform::identity, 1, a.fill_styles, a.line_styles);
    ASSERT_EQ(b.get_cached_meshes().size(), 1u);
    b = a;
    EXPECT_EQ(b.get_cached_meshes().size(), 1u);
    EXPECT_EQ(b.paths.size(), 1);
    EXPECT_EQ(b.bound.x_max, 200);
}

namespace
{

using tools::swf::BitWriter;

//! Reads a shape record body as the given tag type, without a definition.
struct ReadShape
{
    ReadShape(int tag_type, const std::vector<uint8_t>& body)
    {
        file = test::MovieFiles::open(BitWriter().tag(uint16_t(tag_type), body, true).take());
        stream in(file);
        // The tag has to be open before read(), which stops at the tag's end.
        in.open_tag();
        shape.read(&in, tag_type, true, nullptr);
        // Copied to a member because the stream is local to this constructor.
        failed = in.has_failed();
        in.close_tag();
    }
    ~ReadShape() { delete file; }
    bq_file* file;
    shape_character_def shape;
    bool failed = false;
};

//! Bounds, then the style arrays written by the caller.
BitWriter& header(BitWriter& w)
{
    return w.rect({0, 200, 0, 200});
}

BitWriter& solid_fills(BitWriter& w, int count)
{
    // Fill i is solid with red i, so a test can tell which style it got: index 254 has red 254. No
    // alpha is written; the reader supplies 255.
    for (int i = 0; i < count; ++i)
        w.u8(0).u8(uint8_t(i)).u8(0).u8(0);
    return w;
}

BitWriter& end_record(BitWriter& w)
{
    return w.ub(1, 0).ub(5, 0).align();
}

} // namespace

TEST(ShapeCharacterDef, StyleCountsFollowTheTagVersion)
{
    {
        BitWriter w;
        // In tag type 2 the byte 0xFF is itself the count, 255.
        header(w).u8(0xFF);
        solid_fills(w, 255).u8(0).ub(4, 0).ub(4, 0);
        ReadShape r(2, end_record(w).take());
        EXPECT_EQ(r.shape.fill_styles.size(), 255);
        EXPECT_EQ(r.shape.fill_styles[254].color, rgba(254, 0, 0, 255));
    }
    {
        BitWriter w;
        // In tag type 22 the byte 0xFF announces a 16-bit count instead: 3 fills here, 2 lines
        // below.
        header(w).u8(0xFF).u16(3);
        solid_fills(w, 3).u8(0xFF).u16(2);
        for (int i = 0; i < 2; ++i)
            w.u16(40).u8(1).u8(2).u8(3);
        w.ub(4, 0).ub(4, 0);
        ReadShape r(22, end_record(w).take());
        EXPECT_EQ(r.shape.fill_styles.size(), 3);
        ASSERT_EQ(r.shape.line_styles.size(), 2);
        EXPECT_EQ(r.shape.line_styles[1].width, 40);
        EXPECT_FALSE(r.failed);
    }
}

TEST(ShapeCharacterDef, RecordsBuildPathsWithOffsetStyles)
{
    BitWriter w;
    header(w).u8(2);
    solid_fills(w, 2).u8(0).ub(4, 2).ub(4, 0);
    // Move to (10, 20) with fill 0 = 1; a second move with no edge between.
    w.ub(1, 0).ub(5, 0x03).ub(5, 6).sb(6, 5).sb(6, 5).ub(2, 1);
    w.ub(1, 0).ub(5, 0x01).ub(5, 6).sb(6, 10).sb(6, 20);
    // A straight edge of 0, 0, then a general one, then a vertical one.
    w.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 1).sb(2, 0).sb(2, 0);
    // The 4-bit size field holds the width less 2, so 3 means the 5-bit values written here. The
    // pen goes from 10, 20 to 20, 15, and the vertical edge of 7 then takes it to 20, 22.
    w.ub(1, 1).ub(1, 1).ub(4, 3).ub(1, 1).sb(5, 10).sb(5, -5);
    w.ub(1, 1).ub(1, 1).ub(4, 3).ub(1, 0).ub(1, 1).sb(5, 7);
    // The line-style flag reads nothing with no line bits; fill 0 = 0 stays 0.
    w.ub(1, 0).ub(5, 0x0A).ub(2, 0);
    // A curve.
    w.ub(1, 1).ub(1, 0).ub(4, 3).sb(5, 4).sb(5, 0).sb(5, 0).sb(5, 4);
    // New styles after edges, no move: one more fill, then fill 1 = 1 of it.
    w.ub(1, 0).ub(5, 0x10).align().u8(1);
    // The new styles bring their own index widths: fill indices now take 1 bit, so the next record
    // writes fill 1 in one bit.
    solid_fills(w, 1).u8(0).ub(4, 1).ub(4, 0);
    w.ub(1, 0).ub(5, 0x04).ub(1, 1);
    w.ub(1, 1).ub(1, 1).ub(4, 3).ub(1, 0).ub(1, 0).sb(5, 9);
    ReadShape r(22, end_record(w).take());
    ASSERT_EQ(r.shape.paths.size(), 4);
    const path& first = r.shape.paths[0];
    EXPECT_EQ(first.ax, 10);
    EXPECT_EQ(first.ay, 20);
    EXPECT_EQ(first.fill0, 1);
    ASSERT_EQ(first.edges.size(), 3);
    EXPECT_EQ(first.edges[0].ax, 10); // the zero-length edge is kept
    EXPECT_EQ(first.edges[2].ay, 22);
    const path& second = r.shape.paths[1];
    EXPECT_EQ(second.fill0, 0);
    ASSERT_EQ(second.edges.size(), 1);
    // Offsets add up from the pen at 20, 22: control point 24, 22, then anchor 24, 26.
    EXPECT_EQ(second.edges[0].cx, 24);
    EXPECT_EQ(second.edges[0].ay, 26);
    // The new styles leave a marker path of their own, which makes four paths rather than three.
    EXPECT_TRUE(r.shape.paths[2].new_shape);
    const path& last = r.shape.paths[3];
    EXPECT_EQ(last.fill0, -1);
    EXPECT_EQ(last.fill1, 3); // 1 + the two fills before the new styles
    // The previous path's start (20, 22), not the pen at (24, 26).
    EXPECT_EQ(last.ax, 20);
    EXPECT_EQ(last.ay, 22);
    EXPECT_EQ(r.shape.fill_styles.size(), 3);
}

TEST(ShapeCharacterDef, ReadingStopsAtTheTagsEnd)
{
    {
        // 200 fill styles claimed in a tag of a few bytes: nothing allocated.
        BitWriter w;
        header(w).u8(0xFF).u16(200).u8(0);
        ReadShape r(22, w.take());
        EXPECT_EQ(r.shape.fill_styles.size(), 0);
        EXPECT_EQ(r.shape.paths.size(), 0);
    }
    {
        // Edge records without an end: the reader stops where the tag does.
        BitWriter w;
        header(w).u8(1);
        solid_fills(w, 1).u8(0).ub(4, 1).ub(4, 0);
        // An edge takes 13 bits, so 20 of them take 260 and end in the middle of a byte. The
        // padding after them must not turn into an edge 21.
        for (int i = 0; i < 20; ++i)
            w.ub(1, 1).ub(1, 1).ub(4, 3).ub(1, 0).ub(1, 0).sb(5, 9);
        ReadShape r(22, w.take());
        EXPECT_TRUE(r.failed);
        ASSERT_EQ(r.shape.paths.size(), 1);
        EXPECT_LE(r.shape.paths[0].edges.size(), 20);
    }
}
